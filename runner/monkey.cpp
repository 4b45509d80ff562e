/*
 * Feeds the engine random touches in spells that alternate with spells of guided play. beforeFrame
 * is called once a frame and chooses between the two; in a random spell startGesture puts fingers
 * down and stepGesture moves and lifts them in later frames. The finger table is the shared state:
 * it remembers who is down and where, so that each press gets its release.
 */
#include "runner/monkey.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/engine.h"
#include "engine/input.h"

namespace {

// Mixed into the seed because the guide gets the same one; the two generators then start from
// different states.
constexpr std::uint64_t kSeedSalt = 0xD1B54A32D192ED03ull;

// The second field of statm is the resident size in pages, hence the page size: 1000 pages of 4096
// bytes are 4096000. Returns -1 if it cannot be read.
long long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return -1;
    return resident * ::sysconf(_SC_PAGESIZE);
}

}  // namespace

// The guide draws from its own generator, so the monkey's draws never shift its presses.
Monkey::Monkey(std::uint64_t seed) : guide_(seed), gen_(seed ^ kSeedSalt) {}

// Dropping 11 of 64 bits leaves 53, as many as a double holds exactly, and the divisor is 2 to the
// 53rd, so `unit` is at least 0 and below 1.
double Monkey::uniform(double a, double b) {
    const double unit = static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
    return a + (b - a) * unit;
}

engine::Vec2 Monkey::randomPoint(const engine::Engine& e) {
    // Now and then right at an edge or a corner, where hit tests are most fragile.
    const float w = static_cast<float>(e.screenWidth()), h = static_cast<float>(e.screenHeight());
    // Each axis chooses for itself: on a width of 1920, one pick in twenty gives 0, one in twenty
    // gives 1919, and the rest fall anywhere between. A corner needs both axes to pick an edge.
    auto coordinate = [&](float size) {
        const double pick = uniform(0.0, 1.0);
        if (pick < 0.05) return 0.f;
        if (pick < 0.10) return size - 1.f;
        return static_cast<float>(uniform(0.0, size));
    };
    return {coordinate(w), coordinate(h)};
}

// Overwrites the whole finger with its end point equal to its start, so a caller that wants
// movement must set `to` after this call.
void Monkey::press(engine::Engine& e, int id, engine::Vec2 at, double upAt) {
    Finger& f = fingers_[static_cast<std::size_t>(id)];
    f = {true, at, at, upAt};
    e.input().queue({engine::PointerPhase::Down, id, at});
}

void Monkey::releaseAll(engine::Engine& e) {
    for (int id = 0; id < kFingers; ++id) {
        Finger& f = fingers_[static_cast<std::size_t>(id)];
        if (f.down) e.input().queue({engine::PointerPhase::Up, id, f.at});
        f.down = false;
    }
    gesture_ = Gesture::None;
}

void Monkey::startGesture(engine::Engine& e, double now) {
    // Half the gestures are taps, three in ten are drags and two in ten use several fingers.
    const double pick = uniform(0.0, 1.0);
    if (pick < 0.5) {
        gesture_ = Gesture::Tap;
        ++counts_.taps;
        press(e, 0, randomPoint(e), now + uniform(0.02, 0.3));
    } else if (pick < 0.8) {
        gesture_ = Gesture::Drag;
        ++counts_.drags;
        dragStart_ = now;
        press(e, 0, randomPoint(e), now + uniform(0.2, 2.0));
        fingers_[0].to = randomPoint(e);
    } else {
        gesture_ = Gesture::Multi;
        ++counts_.multiPresses;
        const int n = 2 + static_cast<int>(uniform(0.0, kFingers - 1.0));
        for (int id = 0; id < std::min(n, kFingers); ++id) {
            press(e, id, randomPoint(e), now + uniform(0.05, 2.5));
            fingers_[static_cast<std::size_t>(id)].to = randomPoint(e);
        }
    }
}

void Monkey::stepGesture(engine::Engine& e, double now) {
    bool anyDown = false;
    for (int id = 0; id < kFingers; ++id) {
        Finger& f = fingers_[static_cast<std::size_t>(id)];
        if (!f.down) continue;
        // The release is tested before any movement and uses the last reported position, so a
        // finger never moves and lifts in the same frame.
        if (now >= f.upAt) {
            e.input().queue({engine::PointerPhase::Up, id, f.at});
            f.down = false;
            continue;
        }
        anyDown = true;
        if (gesture_ != Gesture::Tap) {
            // Drags and held fingers slide towards their end point.
            const float step = static_cast<float>(
                std::clamp((now - dragStart_) / std::max(f.upAt - dragStart_, 1e-3), 0.0, 1.0));
            // A finger covers at most a fifth of the remaining way in a frame: 100 pixels away, it
            // moves 20 at most, then 16.
            const engine::Vec2 next = f.at + (f.to - f.at) * std::min(step, 0.2f);
            if (next != f.at) {
                f.at = next;
                e.input().queue({engine::PointerPhase::Move, id, f.at});
            }
        }
    }
    // The gesture ends only when the last finger is up, followed by a pause of up to 0.3 s.
    if (!anyDown && gesture_ != Gesture::None) {
        gesture_ = Gesture::None;
        nextGesture_ = now + uniform(0.0, 0.3);
    }
}

void Monkey::beforeFrame(engine::Engine& e, double now) {
    // Takes one sample as each game minute begins, the first at time 0, in either kind of spell.
    if (resident_.size() <= static_cast<std::size_t>(now / 60.0))
        resident_.push_back(residentBytes());

    if (now >= spellEnds_) {
        if (chaos_) {
            releaseAll(e);
            ++counts_.guidedSpells;
        } else {
            // The guide may be holding fingers; it starts afresh after the spell.
            guide_.letGo(e, now);
        }
        chaos_ = !chaos_;
        spellEnds_ =
            now + (chaos_ ? uniform(kChaosMin, kChaosMax) : uniform(kGuidedMin, kGuidedMax));
        nextGesture_ = now;
        if (chaos_) return;  // a release and the next press never share a frame
    }
    if (!chaos_) {
        guide_.beforeFrame(e, now);
        return;
    }
    if (gesture_ == Gesture::None) {
        if (now >= nextGesture_) startGesture(e, now);
    } else {
        stepGesture(e, now);
    }
}
