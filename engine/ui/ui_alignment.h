#pragma once
// Where children sit inside a layout's free space, and text inside its rectangle.
#include <string_view>

#include "engine/content/field_codec.h"
#include "engine/math.h"

namespace engine {

enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// The alignment as fractions of the free space: x 0 left .. 1 right, y 0 bottom .. 1 top.
Vec2 alignmentFraction(UiAlignment alignment);
// "MiddleCenter" and so on; false for an unknown name.
bool parseAlignment(std::string_view name, UiAlignment& out);

namespace content {
// Authored as the alignment's name, e.g. "MiddleCenter".
template <>
struct FieldCodec<UiAlignment> : PlainCopy {
    static const char* typeName() { return "alignment"; }
    static bool read(const nlohmann::json& j, UiAlignment& out, FieldContext& ctx);
};
}  // namespace content

}  // namespace engine
