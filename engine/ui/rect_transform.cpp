/*
 * Turns anchors, pivot, position and size into rectangles. layoutRect() climbs the parents
 * recursively to a canvas, or falls back to the whole screen where the chain breaks, and applies
 * rectIn() on the way back down. canvasRect() then adds the objects' scales, and screenRect()
 * multiplies by the canvas's scale factor. Nothing is cached, so a changed field shows in the next
 * call and each call walks up the tree again.
 */
#include "engine/ui/rect_transform.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

void RectTransform::reflect(content::Fields<RectTransform>& f) {
    f.field("anchorMin", &RectTransform::anchorMin);
    f.field("anchorMax", &RectTransform::anchorMax);
    f.field("pivot", &RectTransform::pivot);
    f.field("anchoredPosition", &RectTransform::anchoredPosition);
    f.field("sizeDelta", &RectTransform::sizeDelta);
}

Vec2 RectTransform::offsetMin() const {
    return anchoredPosition - sizeDelta * pivot;
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition + sizeDelta * (Vec2(1.f) - pivot);
}

void RectTransform::setOffsetMin(Vec2 value) {
    const Vec2 change = value - offsetMin();
    sizeDelta -= change;
    // Shifting by the part beyond the pivot holds the upper-right corner still. With size 100,
    // pivot 0.5 and position 0, moving the low offset from -50 to -30 gives size 80 and position
    // 10, so the high offset stays 50.
    anchoredPosition += change * (Vec2(1.f) - pivot);
}

void RectTransform::setOffsetMax(Vec2 value) {
    const Vec2 change = value - offsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    const Vec2 parentSize = parent.size();
    const Vec2 lowAnchor = parent.min + parentSize * anchorMin;
    const Vec2 highAnchor = parent.min + parentSize * anchorMax;
    // In a parent 400 wide, anchors at 0 and 1 with a sizeDelta of -20 give a width of 380;
    // centred, it runs from 10 to 390.
    const Vec2 size = (highAnchor - lowAnchor) + sizeDelta;
    const Vec2 pivotAt = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition;
    const Vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

namespace {

// The UI elements from `self` up to (not including) its canvas, innermost first.
template <class F>
void forEachScaledElement(const GameObject& self, F f) {
    // The canvas test comes first, so a scale on the canvas object itself is left out.
    for (const GameObject* o = &self; o != nullptr && o->getComponent<Canvas>() == nullptr;
         o = o->parent()) {
        const auto* rt = o->getComponent<RectTransform>();
        // Stops where layoutRect() also stops looking for a UI parent, so scales and layout cover
        // the same ancestors.
        if (rt == nullptr) return;
        const Vec3 s = o->transform().localScale();
        if (s.x != 1.f || s.y != 1.f) f(*rt, Vec2(s.x, s.y));
    }
}

}  // namespace

UiRect RectTransform::canvasRect() const {
    UiRect r = layoutRect();
    forEachScaledElement(gameObject(), [&r](const RectTransform& rt, Vec2 scale) {
        // The pivot comes from the unscaled layout rectangle. Going innermost first, each parent
        // scales a result that already holds its descendants' scales.
        const UiRect own = rt.layoutRect();
        const Vec2 pivotAt = own.min + own.size() * rt.pivot;
        const Vec2 a = pivotAt + (r.min - pivotAt) * scale;
        const Vec2 b = pivotAt + (r.max - pivotAt) * scale;
        // A negative scale swaps the corners, so they are sorted again to keep min below max.
        r = {glm::min(a, b), glm::max(a, b)};
    });
    return r;
}

Vec2 RectTransform::drawnScale() const {
    Vec2 product(1.f);
    forEachScaledElement(
        gameObject(), [&product](const RectTransform&, Vec2 scale) { product *= glm::abs(scale); });
    return product;
}

UiRect RectTransform::layoutRect() const {
    GameObject& self = gameObject();
    // An object that is itself a canvas takes the canvas's rectangle, whatever its anchors and
    // size say.
    if (const Canvas* own = self.getComponent<Canvas>()) return own->rect();
    GameObject* parent = self.parent();
    if (parent != nullptr) {
        if (const Canvas* c = parent->getComponent<Canvas>()) return rectIn(c->rect());
        if (const auto* p = parent->getComponent<RectTransform>()) return rectIn(p->layoutRect());
    }
    // Not under a canvas: the whole screen at one unit per pixel.
    const Engine& e = engine();
    return rectIn({Vec2(0.f), Vec2(static_cast<float>(e.screenWidth()),
                                   static_cast<float>(e.screenHeight()))});
}

UiRect RectTransform::screenRect() const {
    const UiRect r = canvasRect();
    const Canvas* c = canvas();
    const float scale = c != nullptr ? c->scaleFactor() : 1.f;
    return {r.min * scale, r.max * scale};
}

Canvas* RectTransform::canvas() const {
    return gameObject().getComponentInParent<Canvas>();
}

}  // namespace engine
