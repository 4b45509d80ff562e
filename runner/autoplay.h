#pragma once
// A stand-in child for headless rides: holds the primary pointer ahead of the train for a few
// seconds at a time, lets go now and then, and now and then gives a brief press behind it, so
// that a ride reaches its end by itself. Between rides it finds its way through the screens
// (autoplay_navigation.h). Its draws come from a generator of its own, seeded from
// the run's seed: the same seed gives the same presses, and the game's own draws are the same
// as in a run without it.
#include <cstdint>
#include <random>

#include "engine/math.h"
#include "runner/autoplay_navigation.h"

namespace engine {
class Engine;
}

class Autoplay {
  public:
    explicit Autoplay(std::uint64_t seed);

    // Queues this frame's pointer input (through engine::Input::queue, like scripted input),
    // decided from the world as the previous frame left it. `now` is the frame's game time.
    void beforeFrame(engine::Engine& e, double now);

    enum class Phase { Idle, HoldAhead, PressBehind };
    Phase phase() const { return phase_; }
    const AutoplayNavigation& navigation() const { return navigation_; }

    // Durations in seconds of game time; the pointer's place as fractions of the screen width.
    static constexpr double kFirstIdle = 0.5;
    static constexpr double kHoldMin = 2.0, kHoldMax = 5.0;
    static constexpr double kIdleMin = 0.3, kIdleMax = 1.5;
    static constexpr double kGap = 0.1;  // between letting go and pressing behind
    static constexpr double kBehindMin = 0.15, kBehindMax = 0.4;
    static constexpr double kBehindChance = 0.25;  // after a hold, a brief press behind
    static constexpr double kMoveEvery = 0.5;      // the held finger wanders a little
    static constexpr float kAheadMin = 0.25f, kAheadMax = 0.45f;

  private:
    double uniform(double a, double b);
    // Screen points ahead of the first body and behind the rearmost one.
    engine::Vec2 aheadPoint(engine::Engine& e);
    engine::Vec2 behindPoint(engine::Engine& e);
    void down(engine::Engine& e, engine::Vec2 at);
    void up(engine::Engine& e);

    AutoplayNavigation navigation_;
    std::mt19937_64 gen_;
    Phase phase_ = Phase::Idle;
    double until_ = kFirstIdle;
    double nextMove_ = 0.0;
    bool behindNext_ = false;  // the idle spell ends with a press behind the train
    float aheadFraction_ = kAheadMin;
    engine::Vec2 at_{0.f};
};
