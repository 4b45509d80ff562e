#pragma once
// Places the active UI children of its element side by side, left to right, inside the
// element's rectangle less the padding, with `spacing` between neighbours.
//
// With childControlWidth/Height the layout sets the children's sizes: their preferred sizes, and
// with childForceExpand also an equal share of the free space. Without control the children keep
// their own sizes and childForceExpand only spreads their slots over the free space. What is left
// free is split by childAlignment.
#include "engine/component.h"
#include "engine/ui/ui_alignment.h"

namespace engine {

namespace content {
template <class T>
class Fields;
}

// Inner margins of a layout, in canvas units.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    static void reflect(content::Fields<RectOffset>& f);
    friend bool operator==(const RectOffset&, const RectOffset&) = default;
};

class HorizontalLayoutGroup : public Component {
  public:
    RectOffset padding;
    float spacing = 0.f;
    UiAlignment childAlignment = UiAlignment::MiddleCenter;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    static void reflect(content::Fields<HorizontalLayoutGroup>& f);

    // Sets the anchors, positions and (when controlled) sizes of the active children.
    // The UI system calls it before drawing and hit testing.
    void arrange();

    // Padding plus the children's preferred sizes and the spacing between them.
    Vec2 preferredSize() const;
};

// The size a layout gives an element it controls: the largest preferred size of its graphics
// and layout groups.
Vec2 preferredSizeOf(const GameObject& object);

}  // namespace engine
