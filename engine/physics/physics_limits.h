#pragma once
// What the physics accepts of authored numbers, checked when content loads: beyond these the
// physics library asserts (non-finite positions, inertia overflowing) or rides break silently
// (a zero-sized box, a negative mass).
#include <string>

#include "engine/math.h"

namespace engine::physics_limits {

// Metres; our rides span a few thousand, the library's precision ends long before 1e7.
inline constexpr float kMaxLength = 1.0e5f;
// Kilograms, density, friction and other factors.
inline constexpr float kMaxFactor = 1.0e6f;

// Empty when `value` is fine, else `field "<name>": <why>`.
std::string positiveLength(const char* name, float value);
std::string positiveSize(const char* name, Vec2 value);
std::string withinLength(const char* name, Vec2 value);
std::string factor(const char* name, float value, bool mustBePositive);
// A length that may be 0 (a spring's rest length), at most kMaxLength.
std::string nonNegativeLength(const char* name, float value);
// Within kMaxFactor of 0 either way (angles in degrees, motor speeds).
std::string signedFactor(const char* name, float value);
// Also for the position of an object that carries a body.
std::string position(const char* name, Vec3 value);

}  // namespace engine::physics_limits
