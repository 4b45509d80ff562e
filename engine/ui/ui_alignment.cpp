/*
 * Translates alignments between their authored names, the enum and fractions of free space.
 * Reading a field goes through parseAlignment(), while layout code uses alignmentFraction().
 */
#include "engine/ui/ui_alignment.h"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace engine {
namespace {

constexpr std::array<std::pair<std::string_view, UiAlignment>, 9> kNames{{
    {"UpperLeft", UiAlignment::UpperLeft},
    {"UpperCenter", UiAlignment::UpperCenter},
    {"UpperRight", UiAlignment::UpperRight},
    {"MiddleLeft", UiAlignment::MiddleLeft},
    {"MiddleCenter", UiAlignment::MiddleCenter},
    {"MiddleRight", UiAlignment::MiddleRight},
    {"LowerLeft", UiAlignment::LowerLeft},
    {"LowerCenter", UiAlignment::LowerCenter},
    {"LowerRight", UiAlignment::LowerRight},
}};

}  // namespace

Vec2 alignmentFraction(UiAlignment alignment) {
    // Relies on the enum listing three columns per row from the top; reordering it would break
    // this. LowerCenter is 7, so column 1 and row 2 give (0.5, 0).
    const int k = static_cast<int>(alignment);
    const int column = k % 3;
    const int row = k / 3;  // 0 upper, 1 middle, 2 lower
    return {column * 0.5f, 1.f - row * 0.5f};
}

// The match is exact and case-sensitive, and out keeps its value when no name fits.
bool parseAlignment(std::string_view name, UiAlignment& out) {
    for (const auto& [n, a] : kNames) {
        if (n == name) {
            out = a;
            return true;
        }
    }
    return false;
}

namespace content {

bool FieldCodec<UiAlignment>::read(const nlohmann::json& j, UiAlignment& out, FieldContext& ctx) {
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    if (!j.is_string() || !parseAlignment(j.get<std::string>(), out)) {
        return ctx.fail("expected an alignment such as \"MiddleCenter\", got " + describeJson(j));
    }
    return true;
}

}  // namespace content
}  // namespace engine
