/*
 * Checks authored numbers against the ranges the physics accepts and words the complaint. Each
 * check goes through within(), so NaN and infinities are refused and a value exactly on the upper
 * limit is accepted. The result is text for the caller to report; nothing is clamped or corrected.
 */
#include "engine/physics/physics_limits.h"

#include <cmath>
#include <sstream>

namespace engine::physics_limits {
namespace {

// A default stream writes six significant digits, so the limits read as 100000 and 1e+06, without
// the trailing zeros std::to_string() would add.
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

std::string problem(const char* name, const std::string& why) {
    return std::string("field \"") + name + "\": " + why;
}

// The bound is symmetric and inclusive: with a limit of 100000, both -100000 and 100000 pass.
// Callers add their own test of the sign.
bool within(float v, float limit) {
    return std::isfinite(v) && std::abs(v) <= limit;
}

}  // namespace

std::string positiveLength(const char* name, float value) {
    if (!within(value, kMaxLength) || !(value > 0.f)) {
        return problem(
            name, "must be above 0 and at most " + number(kMaxLength) + ", got " + number(value));
    }
    return {};
}

std::string positiveSize(const char* name, Vec2 value) {
    // One bad side refuses the whole size, and the message shows both: [2, 0] fails because of its
    // second side.
    if (!within(value.x, kMaxLength) || !within(value.y, kMaxLength) || !(value.x > 0.f) ||
        !(value.y > 0.f)) {
        return problem(name, "both sides must be above 0 and at most " + number(kMaxLength) +
                                 ", got [" + number(value.x) + ", " + number(value.y) + "]");
    }
    return {};
}

std::string withinLength(const char* name, Vec2 value) {
    if (!within(value.x, kMaxLength) || !within(value.y, kMaxLength)) {
        return problem(name, "must lie within " + number(kMaxLength) + " of 0, got [" +
                                 number(value.x) + ", " + number(value.y) + "]");
    }
    return {};
}

std::string factor(const char* name, float value, bool mustBePositive) {
    // mustBePositive decides only the case of 0: it is refused when set and accepted otherwise,
    // while -0.1 fails either way.
    if (!within(value, kMaxFactor) || (mustBePositive ? !(value > 0.f) : value < 0.f)) {
        return problem(name,
                       std::string(mustBePositive ? "must be above 0" : "must not be negative") +
                           " and at most " + number(kMaxFactor) + ", got " + number(value));
    }
    return {};
}

std::string nonNegativeLength(const char* name, float value) {
    if (!within(value, kMaxLength) || value < 0.f) {
        return problem(name, "must not be negative and at most " + number(kMaxLength) + ", got " +
                                 number(value));
    }
    return {};
}

std::string signedFactor(const char* name, float value) {
    if (!within(value, kMaxFactor)) {
        return problem(name,
                       "must lie within " + number(kMaxFactor) + " of 0, got " + number(value));
    }
    return {};
}

// Only x and y are checked, as z has no part in the position of a 2D body.
std::string position(const char* name, Vec3 value) {
    if (!within(value.x, kMaxLength) || !within(value.y, kMaxLength)) {
        return problem(name, "a body must lie within " + number(kMaxLength) + " of 0, got [" +
                                 number(value.x) + ", " + number(value.y) + "]");
    }
    return {};
}

}  // namespace engine::physics_limits
