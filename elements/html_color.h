#pragma once
// HTML colour codes as the elements' colour tables write them: "#RGB", "#RRGGBB" or
// "#RRGGBBAA" (hex digits in either case).
#include <string_view>

#include "engine/math.h"

// False, leaving `out` alone, for anything else.
bool parseHtmlColor(std::string_view code, engine::Color& out);
