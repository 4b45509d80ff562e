/*
 * Converts between degrees and rotations about the view axis, reading an angle back by rotating a
 * unit axis and taking its direction in the view plane, and interpolates with a clamped factor.
 */
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat rotationAboutViewAxis(float degrees) {
    return glm::angleAxis(degrees * kDegToRad, Vec3(0.f, 0.f, 1.f));
}

float angleAboutViewAxis(const Quat& q) {
    // Angle of the rotated x axis in the view plane.
    const Vec3 x = q * Vec3(1.f, 0.f, 0.f);
    float deg = std::atan2(x.y, x.x) * kRadToDeg;
    // atan2 gives -180 to 180, so -90 becomes 270.
    if (deg < 0.f) deg += 360.f;
    // A tiny negative angle plus 360 can round to 360 itself, which must read as 0.
    if (deg >= 360.f) deg -= 360.f;
    return deg;
}

bool turnedAway(const Quat& q) {
    return (q * Vec3(0.f, 0.f, 1.f)).z < 0.f;
}

float drawnAngleAboutViewAxis(const Quat& q) {
    if (!turnedAway(q)) return angleAboutViewAxis(q);
    // A half turn about y sends x to (-1, 0, 0), which reads as 180; negated, it reads as 0.
    const Vec3 x = -(q * Vec3(1.f, 0.f, 0.f));
    float deg = std::atan2(x.y, x.x) * kRadToDeg;
    if (deg < 0.f) deg += 360.f;
    if (deg >= 360.f) deg -= 360.f;
    return deg;
}

Vec2 lerpClamped(Vec2 a, Vec2 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}

Vec3 lerpClamped(Vec3 a, Vec3 b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return a + (b - a) * t;
}

}  // namespace engine
