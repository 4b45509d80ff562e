/*
 * Converts between screen pixels and canvas units. rect() divides the engine's current screen size
 * by scaleFactor(), and both are worked out anew on each call, so a resized screen shows in the
 * next one.
 */
#include "engine/ui/canvas.h"

#include <cmath>

#include "engine/content/registry.h"
#include "engine/engine.h"

namespace engine {

void Canvas::reflect(content::Fields<Canvas>& f) {
    f.field("sortingOrder", &Canvas::sortingOrder);
    f.field("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
    f.field("referenceResolution", &Canvas::referenceResolution);
    f.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

float Canvas::scaleFactor() const {
    if (!scaleWithScreenSize || referenceResolution.x <= 0.f || referenceResolution.y <= 0.f) {
        return 1.f;
    }
    const Engine& e = engine();
    // log2 of zero is minus infinity, which would end up as a zero divisor in rect(); a factor of
    // 1 avoids that.
    if (e.screenWidth() <= 0 || e.screenHeight() <= 0) return 1.f;
    // Blend in log space so that doubling one side and halving the other cancel out.
    const float w = std::log2(static_cast<float>(e.screenWidth()) / referenceResolution.x);
    const float h = std::log2(static_cast<float>(e.screenHeight()) / referenceResolution.y);
    const float t = std::fmin(std::fmax(matchWidthOrHeight, 0.f), 1.f);
    // With a 1920 by 1080 reference, a 3840 by 1080 screen gives w = 1 and h = 0; t = 0.5 then
    // yields 2^0.5, about 1.41.
    return std::exp2(w + (h - w) * t);
}

UiRect Canvas::rect() const {
    const Engine& e = engine();
    const float s = scaleFactor();
    return {Vec2(0.f), Vec2(static_cast<float>(e.screenWidth()) / s,
                            static_cast<float>(e.screenHeight()) / s)};
}

}  // namespace engine
