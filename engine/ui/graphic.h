#pragma once
// Base of the UI elements that draw something inside their rectangle and can be hit by a pointer.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Graphic : public Component {
  public:
    Color color{1.f, 1.f, 1.f, 1.f};
    bool raycastTarget = true;  // takes pointer hits, so they do not reach what lies beneath

    // The size a layout gives this element when it controls its children's sizes.
    virtual Vec2 preferredSize() const { return Vec2(0.f); }
};

}  // namespace engine
