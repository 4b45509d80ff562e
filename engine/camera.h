#pragma once
// An orthographic camera. The main camera converts between screen pixels and world units.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

class Camera : public Component {
  public:
    float orthographicSize = 5.f;  // half the visible height in world units
    Color backgroundColor{0.55f, 0.8f, 0.95f, 1.f};

    // Width over height of the screen the camera draws to.
    float aspect() const;
    // Screen pixels (origin lower-left) to world units, at the camera's position.
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToScreen(Vec2 world) const;
    // Half the visible width in world units.
    float halfWidth() const { return aspect() * orthographicSize; }
};

}  // namespace engine
