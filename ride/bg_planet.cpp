/*
 * Swings an object endlessly by one of three motions: moving down and up, turning one way and
 * back, or growing and shrinking. Each instance draws its kind in start from two static counters
 * shared by the class, and update then advances that motion once per frame. The flags bg and sm
 * say which half of the swing is running, and the two "holds" tests decide when to hand over to
 * the other half.
 */
#include "ride/bg_planet.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/math.h"

namespace {

constexpr float kPulseStep = 0.005f;
constexpr float kPulseMax = 1.f;
constexpr float kPulseMin = 0.8f;
constexpr float kRockDegrees = 0.5f;
constexpr float kRockRate = 0.03f;
constexpr float kRockHigh = 0.02f;
constexpr float kRockLow = -0.05f;
constexpr float kBobRate = 0.004f;
constexpr float kBobHigh = 0.002f;
constexpr float kBobLow = -0.002f;

}  // namespace

void Bg_Planet::reflect(engine::content::Fields<Bg_Planet>&) {}

void Bg_Planet::start() {
    bg = true;
    // Earlier starts leave pre equal to ch, so the body runs once and the loop ends: 0 gives 1, 1
    // gives 2, 2 gives 3, and 3 gives 4, which wraps to 1.
    while (pre == ch) {
        ch = pre + 1;
        if (ch > Pulse) ch = Bob;
    }
    pre = ch;
    c = ch;
}

void Bg_Planet::update() {
    planetAction(c);
}

void Bg_Planet::planetAction(std::int32_t kind) {
    const float dt = engine().time().deltaTime;
    // At the upper bound this test fails, the flags flip and the second half already steps in the
    // same call. While bg is false the first half stays off even though its bound holds again,
    // which stops the motion from jittering at the limit.
    if (firstHalfHolds(kind) && bg) {
        firstHalfStep(kind, dt);
    } else {
        sm = true;
        bg = false;
    }
    if (secondHalfHolds(kind) && sm) {
        secondHalfStep(kind, dt);
        return;
    }
    // Reached during the first half too, where it leaves the flags as they are. At the lower bound
    // it ends the second half, and the first half resumes on the next call.
    sm = false;
    bg = true;
}

bool Bg_Planet::firstHalfHolds(std::int32_t kind) const {
    switch (kind) {
        case Pulse:
            // The bound is tested before the step, so the scale can end up to one kPulseStep
            // beyond it.
            return transform().localScale().x <= kPulseMax;
        case Rock:
            return num < kRockHigh;
        case Bob:
            return num < kBobHigh;
        default:
            return false;
    }
}

bool Bg_Planet::secondHalfHolds(std::int32_t kind) const {
    switch (kind) {
        case Pulse:
            return transform().localScale().x >= kPulseMin;
        case Rock:
            return num > kRockLow;
        case Bob:
            return num > kBobLow;
        default:
            return false;
    }
}

void Bg_Planet::firstHalfStep(std::int32_t kind, float dt) {
    engine::Transform& t = transform();
    switch (kind) {
        case Pulse: {
            engine::Vec3 s = t.localScale();
            t.setLocalScale({s.x + kPulseStep, s.y + kPulseStep, s.z});
            break;
        }
        case Rock:
            t.setLocalRotation(t.localRotation() * engine::rotationAboutViewAxis(-kRockDegrees));
            // num is the clock of the swing, not its angle. From 0 it reaches 0.02 in about 0.67
            // seconds, and later swings between -0.05 and 0.02 take about 2.3 seconds each.
            num += kRockRate * dt;
            break;
        case Bob: {
            engine::Vec3 p = t.position();
            t.setPosition({p.x, p.y - dt, 0.f});
            // Going from -0.002 to 0.002 at 0.004 per second takes one second, so a full swing
            // covers about one unit of height.
            num += kBobRate * dt;
            break;
        }
        default:
            break;
    }
}

void Bg_Planet::secondHalfStep(std::int32_t kind, float dt) {
    engine::Transform& t = transform();
    switch (kind) {
        case Pulse: {
            engine::Vec3 s = t.localScale();
            t.setLocalScale({s.x - kPulseStep, s.y - kPulseStep, s.z});
            break;
        }
        case Rock:
            t.setLocalRotation(t.localRotation() * engine::rotationAboutViewAxis(kRockDegrees));
            num -= kRockRate * dt;
            break;
        case Bob: {
            engine::Vec3 p = t.position();
            t.setPosition({p.x, p.y + dt, p.z});
            num -= kBobRate * dt;
            break;
        }
        default:
            break;
    }
}
