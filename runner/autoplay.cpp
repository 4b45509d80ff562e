/*
 * Turns what is on screen into queued pointer events, frame by frame. beforeFrame() asks the
 * navigation first; while that is in charge, letGo() frees both fingers and pushes the timers on.
 * Otherwise secondHand() runs pointer 1 on its own clock, and a state machine takes the first
 * finger from Idle to HoldAhead, Play or PressBehind and back whenever until_ runs out. Both
 * fingers use startPlay(), continuePlay() and release(), each with its own Hand, and share the
 * record of what was played with. Choices are drawn from gen_ through uniform(), so adding or
 * reordering a draw changes the rest of the run for a given seed.
 */
#include "runner/autoplay.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "train/plat_form.h"

namespace {

constexpr std::uint64_t kSeedSalt = 0x9E3779B97F4A7C15ull;

// Without a camera the point falls back to the screen origin, and the callers' clamps still keep
// the pointer on screen.
engine::Vec2 toScreen(const engine::Engine& e, engine::Vec2 world) {
    const engine::Camera* cam = e.mainCamera();
    return cam != nullptr ? cam->worldToScreen(world) : engine::Vec2{0.f, 0.f};
}

}  // namespace

// The salt keeps this sequence apart from that of the same generator type seeded with the bare
// seed.
Autoplay::Autoplay(std::uint64_t seed) : gen_(seed ^ kSeedSalt) {}

double Autoplay::uniform(double a, double b) {
    // 53 random bits: the same numbers from every standard library.
    const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
    // unit is at least 0 and below 1, so a draw of 0.5 between 2 and 5 gives 3.5.
    return a + (b - a) * unit;
}

engine::Vec2 Autoplay::aheadPoint(engine::Engine& e) {
    const float w = static_cast<float>(e.screenWidth());
    const float h = static_cast<float>(e.screenHeight());
    float x = 0.75f * w;
    if (const engine::GameObject* first = e.findWithTag("body")) {
        const engine::Vec3 p = first->transform().position();
        // On a screen 1000 wide, a body at 400 and a fraction of 0.3 give 700; the clamp below
        // keeps the result within 50 to 980.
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
        // The point lies 1.5 world units behind the rearmost body. If that is off screen, the
        // clamp moves it to one pixel inside the edge.
        x = toScreen(e, {rear - 1.5f, 0.f}).x;
    }
    return {std::clamp(x, 1.f, w - 1.f), 0.45f * h};
}

// Remembers the place in at_, because up() releases there; moves while holding update at_ as well.
void Autoplay::down(engine::Engine& e, engine::Vec2 at) {
    at_ = at;
    e.input().queue({engine::PointerPhase::Down, 0, at});
}

void Autoplay::up(engine::Engine& e) {
    e.input().queue({engine::PointerPhase::Up, 0, at_});
}

bool Autoplay::anyUntried(engine::Engine& e) const {
    for (const PlayTarget& t : findPlayTargets(e)) {
        // A target's object may be gone, so the reference is checked before its kind is looked up.
        if (const engine::GameObject* o = t.object.get(); o && !playedWith_.count(kindName(*o))) {
            return true;
        }
    }
    return false;
}

bool Autoplay::startPlay(engine::Engine& e, double now, Hand& hand) {
    std::vector<PlayTarget> targets = findPlayTargets(e);
    if (targets.empty()) return false;
    // A child tries what it has not played with yet first, whatever kind of play it is.
    std::vector<PlayTarget> untried;
    for (const PlayTarget& t : targets) {
        if (const engine::GameObject* o = t.object.get(); o && !playedWith_.count(kindName(*o)))
            untried.push_back(t);
    }
    if (!untried.empty()) targets = std::move(untried);
    std::vector<const PlayTarget*> byKind[3];
    // byKind points into targets, so targets must not change from here on. The chosen entry is
    // copied into the hand and outlives both.
    for (const PlayTarget& t : targets) byKind[static_cast<int>(t.kind)].push_back(&t);
    // A child tries what it has not played with yet first.
    auto pick = [&](const std::vector<const PlayTarget*>& from) {
        std::vector<const PlayTarget*> fresh;
        for (const PlayTarget* t : from) {
            if (const engine::GameObject* o = t->object.get();
                o && !playedWith_.count(kindName(*o)))
                fresh.push_back(t);
        }
        const std::vector<const PlayTarget*>& pool = fresh.empty() ? from : fresh;
        const auto n = static_cast<double>(pool.size());
        // With three entries the floor gives 0, 1 or 2; the min guards the index should rounding
        // ever yield n itself. The pool must not be empty, which the callers check.
        const auto k = static_cast<std::size_t>(std::min(n - 1.0, std::floor(uniform(0.0, n))));
        return *pool[k];
    };
    const auto& drags = byKind[static_cast<int>(PlayTarget::Kind::Drag)];
    const auto& presses = byKind[static_cast<int>(PlayTarget::Kind::Press)];
    const auto& taps = byKind[static_cast<int>(PlayTarget::Kind::Tap)];
    // Every draw is made whatever is on screen, so that later draws do not hang on it.
    const double d = uniform(0.0, 1.0);
    const double p = uniform(0.0, 1.0);
    PlayTarget& play = hand.target;
    if (!drags.empty() && d < kDragChance) {
        play = pick(drags);
    } else if (!presses.empty() && (p < kPressChance || taps.empty())) {
        play = pick(presses);
    } else if (!taps.empty()) {
        play = pick(taps);
    } else {
        // Reached only when drags are all there is: with no taps, any press target would have been
        // taken above.
        play = pick(!drags.empty() ? drags : presses);
    }
    hand.start = now;
    switch (play.kind) {
        case PlayTarget::Kind::Tap:
            hand.until = now + kTapSeconds;
            break;
        case PlayTarget::Kind::Press:
            hand.until = now + uniform(kPressMin, kPressMax);
            break;
        case PlayTarget::Kind::Drag: {
            hand.until = now + kDragSeconds;
            hand.from = play.screen;
            // Pixels per world unit: a screen 1000 high with orthographicSize 5 gives 100, so the
            // drag ends 250 pixels to one side and 100 along y. The fallback of 50 also avoids
            // dividing by zero.
            const float ppu = e.mainCamera() != nullptr && e.mainCamera()->orthographicSize > 0.f
                                  ? static_cast<float>(e.screenHeight()) /
                                        (2.f * e.mainCamera()->orthographicSize)
                                  : 50.f;
            const float side = uniform(0.0, 1.0) < 0.5 ? -1.f : 1.f;
            hand.to = hand.from + engine::Vec2(side * kDragReach * ppu, 0.4f * kDragReach * ppu);
            break;
        }
    }
    ++plays_[static_cast<int>(play.kind)];
    // Counted when the play begins, so the other hand already sees this kind as tried while the
    // finger is still down.
    if (const engine::GameObject* o = play.object.get()) ++playedWith_[kindName(*o)];
    hand.busy = true;
    hand.at = play.screen;
    e.input().queue({engine::PointerPhase::Down, hand.pointer, hand.at});
    return true;
}

void Autoplay::continuePlay(engine::Engine& e, double now, Hand& hand) {
    // Taps and presses stay where they began. A drag moves in a straight line over kDragSeconds,
    // half way after 0.45 s.
    if (hand.target.kind != PlayTarget::Kind::Drag) return;
    const double f = std::clamp((now - hand.start) / kDragSeconds, 0.0, 1.0);
    hand.at = hand.from + (hand.to - hand.from) * static_cast<float>(f);
    e.input().queue({engine::PointerPhase::Move, hand.pointer, hand.at});
}

void Autoplay::release(engine::Engine& e, Hand& hand) {
    // An idle hand queues nothing, which lets letGo() call this without knowing whether the hand
    // is in use.
    if (!hand.busy) return;
    e.input().queue({engine::PointerPhase::Up, hand.pointer, hand.at});
    hand.busy = false;
}

void Autoplay::secondHand(engine::Engine& e, double now) {
    // While the first finger drives, the other hand taps, presses or drags what comes by.
    if (other_.busy) {
        if (now >= other_.until) {
            release(e, other_);
            // The rest also keeps this release and the next press of pointer 1 out of the same
            // frame.
            otherNext_ = now + uniform(kOtherRestMin, kOtherRestMax);
        } else {
            continuePlay(e, now, other_);
        }
        return;
    }
    if (now < otherNext_) return;
    if (!startPlay(e, now, other_)) otherNext_ = now + kOtherRetry;
}

void Autoplay::letGo(engine::Engine& e, double now) {
    // In Play the first finger belongs to first_ and is released where that hand is; in the
    // holding phases it was pressed by down(), so up() releases it.
    if (phase_ == Phase::Play) {
        release(e, first_);
    } else if (phase_ != Phase::Idle) {
        up(e);
    }
    release(e, other_);
    phase_ = Phase::Idle;
    // Navigation frames repeat this call, so driving begins kFirstIdle after the last of them. The
    // second hand waits 0.5 + 0.8 = 1.3 s.
    until_ = now + kFirstIdle;
    otherNext_ = now + kFirstIdle + kOtherRestMin;
    behindNext_ = false;
    playNext_ = false;
}

void Autoplay::beforeFrame(engine::Engine& e, double now) {
    if (navigation_.beforeFrame(e, now, PlatForm::trainArrived)) {
        // Not driving: held fingers let go, and driving starts afresh in the next ride.
        letGo(e, now);
        return;
    }
    secondHand(e, now);
    // Until the phase runs out, only a drag or the wandering hold sends anything for the first
    // finger.
    if (now < until_) {
        if (phase_ == Phase::Play) continuePlay(e, now, first_);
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
            if (playNext_) {
                // Cleared before the attempt, so when there is nothing to play with, the finger
                // goes on to an ordinary hold instead of trying again.
                playNext_ = false;
                if (startPlay(e, now, first_)) {
                    phase_ = Phase::Play;
                    until_ = first_.until;
                    break;
                }
            }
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
            // Something on screen not yet played with is always worth a try.
            {
                // Rolled before anyUntried() is asked, so the number of draws does not depend on
                // what is on screen. With nothing untried, a quarter of the holds lead to a press
                // behind, and half of the remaining three quarters, 37.5%, to play.
                const bool roll = uniform(0.0, 1.0) < kPlayChance;
                playNext_ = !behindNext_ && (roll || anyUntried(e));
            }
            // A planned press or play follows after the short kGap; otherwise the finger rests for
            // 0.3 to 1.5 s.
            until_ = now + (behindNext_ || playNext_ ? kGap : uniform(kIdleMin, kIdleMax));
            break;
        case Phase::Play:
            release(e, first_);
            phase_ = Phase::Idle;
            // Both flags are false by now, so the next phase after the gap is a hold ahead.
            until_ = now + kGap;
            break;
        case Phase::PressBehind:
            up(e);
            phase_ = Phase::Idle;
            until_ = now + uniform(kIdleMin, kIdleMax);
            break;
    }
}
