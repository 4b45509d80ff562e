#pragma once
// Vector, rotation and colour types shared by the engine and the game.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

// Rotation about the view (z) axis.
Quat rotationAboutViewAxis(float degrees);
// The rotation's angle about the view axis in degrees, normalised to [0, 360).
float angleAboutViewAxis(const Quat& q);
// Whether the rotation turns an object's face away from the viewer (half a turn about the up
// axis, as a house turned round): a flat picture then shows mirrored.
bool turnedAway(const Quat& q);
// The angle about the view axis a flat picture is drawn at: that of its mirrored x axis when
// turned away, so a half turn about the up axis reads as a mirror image, not upside down.
float drawnAngleAboutViewAxis(const Quat& q);

// Linear interpolation with the factor clamped to 0..1.
Vec2 lerpClamped(Vec2 a, Vec2 b, float t);
Vec3 lerpClamped(Vec3 a, Vec3 b, float t);

}  // namespace engine
