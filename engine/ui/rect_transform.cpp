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
    const Vec2 size = (highAnchor - lowAnchor) + sizeDelta;
    const Vec2 pivotAt = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition;
    const Vec2 min = pivotAt - size * pivot;
    return {min, min + size};
}

UiRect RectTransform::canvasRect() const {
    GameObject& self = gameObject();
    if (const Canvas* own = self.getComponent<Canvas>()) return own->rect();
    GameObject* parent = self.parent();
    if (parent != nullptr) {
        if (const Canvas* c = parent->getComponent<Canvas>()) return rectIn(c->rect());
        if (const auto* p = parent->getComponent<RectTransform>()) return rectIn(p->canvasRect());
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
