#pragma once
// The root of a UI tree, drawn over the scene in screen space. Its rectangle covers the screen;
// with scaleWithScreenSize the canvas keeps referenceResolution's proportions in canvas units and
// grows or shrinks with the screen.
#include "engine/component.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Canvas : public Component {
  public:
    int sortingOrder = 0;  // higher canvases are drawn later and hit first
    bool scaleWithScreenSize = false;
    Vec2 referenceResolution{1920.f, 1080.f};
    float matchWidthOrHeight = 0.f;  // 0 follows the width, 1 the height

    static void reflect(content::Fields<Canvas>& f);

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas's rectangle in canvas units, lower-left corner at the origin.
    UiRect rect() const;
};

}  // namespace engine
