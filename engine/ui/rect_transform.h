#pragma once
// The rectangle of a UI element, laid out inside its parent's rectangle.
//
// Anchors and the pivot are fractions of the parent's rectangle, (0, 0) at its lower left and
// (1, 1) at its upper right. The anchors mark a reference rectangle in the parent; sizeDelta is
// how much larger than that rectangle this one is, and anchoredPosition moves the pivot away from
// the matching point of the reference rectangle. offsetMin and offsetMax are the same numbers seen
// as the distances of the lower-left and upper-right corners from their anchors.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

class Canvas;

// An axis-aligned rectangle, origin at the lower left.
struct UiRect {
    Vec2 min{0.f};
    Vec2 max{0.f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

class RectTransform : public Component {
  public:
    // The size a new UI element gets.
    static constexpr float kDefaultSize = 100.f;

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.f, 0.f};
    Vec2 sizeDelta{kDefaultSize, kDefaultSize};

    static void reflect(content::Fields<RectTransform>& f);

    // Corner offsets from the anchors. Setting one keeps the other corner where it is.
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void setOffsetMin(Vec2 value);
    void setOffsetMax(Vec2 value);

    // This rectangle placed inside `parent`.
    UiRect rectIn(const UiRect& parent) const;
    // In canvas units as laid out, before any scale: inside the parent element's layout
    // rectangle, or the canvas's when the parent is the canvas (or there is no UI parent).
    UiRect layoutRect() const;
    // In canvas units as drawn and hit: the layout rectangle scaled by the object's own scale
    // and its UI parents' (each about its own pivot), as an entry animation scales a panel.
    UiRect canvasRect() const;
    // The product of those scales (x and y).
    Vec2 drawnScale() const;
    // In screen pixels, origin at the lower-left corner.
    UiRect screenRect() const;
    // The canvas this element is drawn on, or nullptr.
    Canvas* canvas() const;
};

}  // namespace engine
