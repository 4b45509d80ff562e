/*
 * Gives a label's preferred size, from the one measurer shared by all labels if it is set, and
 * otherwise from a rough estimate.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <utility>

#include "engine/content/registry.h"

namespace engine {
namespace {

Text::Measurer& measurer() {
    static Text::Measurer m;
    return m;
}

}  // namespace

void Text::reflect(content::Fields<Text>& f) {
    f.field("text", &Text::text);
    f.field("fontSize", &Text::fontSize);
    f.field("alignment", &Text::alignment);
    f.field<Color>("color", &Text::color);
    f.field<bool>("raycastTarget", &Text::raycastTarget);
}

void Text::setMeasurer(Measurer m) {
    measurer() = std::move(m);
}

Vec2 Text::preferredSize() const {
    if (measurer()) return measurer()(*this);
    // Counts UTF-8 lead bytes only, so each character counts once.
    const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
    });
    // The estimate takes the text as a single line: "Hello" at size 32 gives 5 * 32 * 0.55 = 88 by
    // 38.4.
    return {static_cast<float>(characters) * fontSize * 0.55f, fontSize * 1.2f};
}

}  // namespace engine
