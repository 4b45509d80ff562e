#include "runner/autoplay.h"

#include <algorithm>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "train/plat_form.h"

namespace {

constexpr std::uint64_t kSeedSalt = 0x9E3779B97F4A7C15ull;

engine::Vec2 toScreen(const engine::Engine& e, engine::Vec2 world) {
    const engine::Camera* cam = e.mainCamera();
    return cam != nullptr ? cam->worldToScreen(world) : engine::Vec2{0.f, 0.f};
}

}  // namespace

Autoplay::Autoplay(std::uint64_t seed) : gen_(seed ^ kSeedSalt) {}

double Autoplay::uniform(double a, double b) {
    // 53 random bits: the same numbers from every standard library.
    const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
    return a + (b - a) * unit;
}

engine::Vec2 Autoplay::aheadPoint(engine::Engine& e) {
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    float x = 0.75f * w;
    if (const engine::GameObject* first = e.findWithTag("body")) {
        const engine::Vec3 p = first->transform().position();
        x = toScreen(e, {p.x, p.y}).x + aheadFraction_ * w;
    }
    return {std::clamp(x, 0.05f * w, 0.98f * w), 0.55f * h};
}

engine::Vec2 Autoplay::behindPoint(engine::Engine& e) {
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    float x = 0.02f * w;
    const std::vector<engine::GameObject*> bodies = e.findAllWithTag("body");
    if (!bodies.empty()) {
        float rear = bodies.front()->transform().position().x;
        for (const engine::GameObject* b : bodies)
            rear = std::min(rear, b->transform().position().x);
        x = toScreen(e, {rear - 1.5f, 0.f}).x;
    }
    return {std::clamp(x, 1.f, w - 1.f), 0.45f * h};
}

void Autoplay::down(engine::Engine& e, engine::Vec2 at) {
    at_ = at;
    e.input().queue({engine::PointerPhase::Down, 0, at});
}

void Autoplay::up(engine::Engine& e) {
    e.input().queue({engine::PointerPhase::Up, 0, at_});
}

void Autoplay::beforeFrame(engine::Engine& e, double now) {
    if (navigation_.beforeFrame(e, now, PlatForm::trainArrived)) {
        // Not driving: a held finger lets go, and driving starts afresh in the next ride.
        if (phase_ != Phase::Idle) up(e);
        phase_ = Phase::Idle;
        until_ = now + kFirstIdle;
        behindNext_ = false;
        return;
    }
    if (now < until_) {
        if (phase_ == Phase::HoldAhead && now >= nextMove_) {
            // The finger stays ahead of the train as the view moves, wandering a little.
            nextMove_ = now + kMoveEvery;
            aheadFraction_ = static_cast<float>(std::clamp(aheadFraction_ + uniform(-0.03, 0.03),
                                                           double(kAheadMin), double(kAheadMax)));
            at_ = aheadPoint(e);
            e.input().queue({engine::PointerPhase::Move, 0, at_});
        }
        return;
    }
    // A release and the next press never share a frame: a polling drive would see both at once.
    switch (phase_) {
        case Phase::Idle:
            if (behindNext_) {
                behindNext_ = false;
                phase_ = Phase::PressBehind;
                down(e, behindPoint(e));
                until_ = now + uniform(kBehindMin, kBehindMax);
            } else {
                phase_ = Phase::HoldAhead;
                aheadFraction_ = static_cast<float>(uniform(kAheadMin, kAheadMax));
                down(e, aheadPoint(e));
                until_ = now + uniform(kHoldMin, kHoldMax);
                nextMove_ = now + kMoveEvery;
            }
            break;
        case Phase::HoldAhead:
            up(e);
            phase_ = Phase::Idle;
            behindNext_ = uniform(0.0, 1.0) < kBehindChance;
            until_ = now + (behindNext_ ? kGap : uniform(kIdleMin, kIdleMax));
            break;
        case Phase::PressBehind:
            up(e);
            phase_ = Phase::Idle;
            until_ = now + uniform(kIdleMin, kIdleMax);
            break;
    }
}
