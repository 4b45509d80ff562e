#pragma once
// A nesting limit checked on JSON text before it is parsed: the parsed tree is later walked by
// recursion (reading objects and their children, quoting a bad value in a message), so a file of
// a few hundred thousand brackets would exhaust the stack.
#include <cstddef>
#include <string_view>

namespace engine {

// Far deeper than any content or input line needs, far shallower than the stack allows.
inline constexpr std::size_t kMaxJsonDepth = 64;

// The deepest nesting of arrays and objects in `text` (brackets inside strings do not count).
std::size_t jsonNestingDepth(std::string_view text);

}  // namespace engine
