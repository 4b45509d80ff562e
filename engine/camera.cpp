/*
 * Maps between screen pixels and world units through a 0 to 1 fraction of the screen on each axis.
 * The two conversions are inverses while the screen and the orthographic size are above zero.
 */
#include "engine/camera.h"

#include "engine/engine.h"

namespace engine {

float Camera::aspect() const {
    const Engine& e = engine();
    return e.screenHeight() > 0 ? static_cast<float>(e.screenWidth()) / e.screenHeight() : 1.f;
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
    const Engine& e = engine();
    const Vec3 p = transform().position();
    const float h = orthographicSize;
    const float w = halfWidth();
    // On a 1000 by 500 screen with size 5, halfWidth() is 10, so x = 750 gives 0.75 and lands 5
    // units right of the camera. A screen without width gives the camera's own x.
    const float nx = e.screenWidth() > 0 ? screen.x / e.screenWidth() : 0.5f;
    const float ny = e.screenHeight() > 0 ? screen.y / e.screenHeight() : 0.5f;
    return {p.x + (nx * 2.f - 1.f) * w, p.y + (ny * 2.f - 1.f) * h};
}

Vec2 Camera::worldToScreen(Vec2 world) const {
    const Engine& e = engine();
    const Vec3 p = transform().position();
    const float w = halfWidth();
    const float h = orthographicSize;
    const float nx = ((world.x - p.x) / w + 1.f) * 0.5f;
    const float ny = ((world.y - p.y) / h + 1.f) * 0.5f;
    return {nx * e.screenWidth(), ny * e.screenHeight()};
}

}  // namespace engine
