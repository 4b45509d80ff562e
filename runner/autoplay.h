#pragma once
// A stand-in child for headless rides: holds the primary pointer ahead of the train for a few
// seconds at a time, lets go now and then, and now and then gives a brief press behind it, so
// that a ride reaches its end by itself. It plays with what is on screen (play_targets.h): taps
// an element, presses and holds a pipe or tunnel, drags a weight; with its first finger between
// holds now and then, and with a second finger (pointer 1) every few seconds while it drives.
// Between rides it finds its way through the screens (autoplay_navigation.h). Its draws come from a
// generator of its own, seeded from the run's seed: the same seed gives the same presses, and the
// game's own draws are the same as in a run without it.
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "engine/math.h"
#include "runner/autoplay_navigation.h"
#include "runner/play_targets.h"

namespace engine {
class Engine;
}

class Autoplay {
  public:
    explicit Autoplay(std::uint64_t seed);

    // Queues this frame's pointer input (through engine::Input::queue, like scripted input),
    // decided from the world as the previous frame left it. `now` is the frame's game time.
    void beforeFrame(engine::Engine& e, double now);

    // Lets go of every finger it holds and starts afresh from the next frame (another player
    // takes over the screen for a while).
    void letGo(engine::Engine& e, double now);

    enum class Phase { Idle, HoldAhead, PressBehind, Play };
    Phase phase() const { return phase_; }
    const AutoplayNavigation& navigation() const { return navigation_; }
    // Plays with elements begun, by kind (tap, press, drag).
    int plays(PlayTarget::Kind kind) const { return plays_[static_cast<int>(kind)]; }
    // How often each kind of element (its template's name) was played with.
    const std::map<std::string, int>& playedWith() const { return playedWith_; }

    // Durations in seconds of game time; the pointer's place as fractions of the screen width.
    static constexpr double kFirstIdle = 0.5;
    static constexpr double kHoldMin = 2.0, kHoldMax = 5.0;
    static constexpr double kIdleMin = 0.3, kIdleMax = 1.5;
    static constexpr double kGap = 0.1;  // between letting go and pressing behind
    static constexpr double kBehindMin = 0.15, kBehindMax = 0.4;
    static constexpr double kBehindChance = 0.25;  // after a hold, a brief press behind
    static constexpr double kMoveEvery = 0.5;      // the held finger wanders a little
    static constexpr float kAheadMin = 0.25f, kAheadMax = 0.45f;
    static constexpr double kPlayChance = 0.5;  // after a hold, play with an element
    static constexpr double kTapSeconds = 0.08;
    static constexpr double kPressMin = 0.5, kPressMax = 1.2;
    static constexpr double kDragSeconds = 0.9;
    static constexpr double kDragChance = 0.6;   // a weight on screen is dragged this often
    static constexpr double kPressChance = 0.5;  // a pipe or tunnel on screen is pressed
    static constexpr float kDragReach = 2.5f;    // world units the dragged thing is pulled
    static constexpr double kOtherRestMin = 0.8, kOtherRestMax = 2.2;  // the second hand rests
    static constexpr double kOtherRetry = 0.25;  // nothing to play with: look again soon
    static constexpr int kOtherPointer = 1;

  private:
    double uniform(double a, double b);
    // Screen points ahead of the first body and behind the rearmost one.
    engine::Vec2 aheadPoint(engine::Engine& e);
    engine::Vec2 behindPoint(engine::Engine& e);
    void down(engine::Engine& e, engine::Vec2 at);
    void up(engine::Engine& e);
    // A finger playing with an element.
    struct Hand {
        explicit Hand(int id) : pointer(id) {}
        int pointer = 0;
        PlayTarget target;
        bool busy = false;
        double start = 0.0, until = 0.0;
        engine::Vec2 from{0.f}, to{0.f}, at{0.f};
    };
    // Begins playing with an element on screen; false when there is none.
    bool startPlay(engine::Engine& e, double now, Hand& hand);
    // A kind of element on screen the child has not played with yet.
    bool anyUntried(engine::Engine& e) const;
    void continuePlay(engine::Engine& e, double now, Hand& hand);
    void release(engine::Engine& e, Hand& hand);
    void secondHand(engine::Engine& e, double now);

    AutoplayNavigation navigation_;
    std::mt19937_64 gen_;
    Phase phase_ = Phase::Idle;
    double until_ = kFirstIdle;
    double nextMove_ = 0.0;
    bool behindNext_ = false;  // the idle spell ends with a press behind the train
    bool playNext_ = false;    // the idle spell ends with play
    Hand first_{0};
    Hand other_{kOtherPointer};
    double otherNext_ = kFirstIdle + kOtherRestMin;
    int plays_[3] = {0, 0, 0};
    std::map<std::string, int> playedWith_;
    float aheadFraction_ = kAheadMin;
    engine::Vec2 at_{0.f};
};
