#pragma once
// A monkey child for headless robustness runs (--monkey): spells of random taps, drags and
// multi-finger presses anywhere on the screen, with spells of the stand-in child (autoplay.h)
// between them, which drives and finds its way between scenes, so that a long run keeps
// reaching every scene of the build list. Seeded: the same seed gives the same presses. It
// also samples the process's resident memory once a minute of game time.
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math.h"
#include "runner/autoplay.h"

namespace engine {
class Engine;
}

class Monkey {
  public:
    explicit Monkey(std::uint64_t seed);

    // Queues this frame's pointer input; `now` is the frame's game time.
    void beforeFrame(engine::Engine& e, double now);
    // Lets go of every held finger (the run's end).
    void releaseAll(engine::Engine& e);

    struct Counts {
        long long taps = 0, drags = 0, multiPresses = 0, guidedSpells = 0;
    };
    const Counts& counts() const { return counts_; }
    // Resident memory in bytes, sampled at each whole minute of game time (the first at 0 s).
    const std::vector<long long>& residentByMinute() const { return resident_; }

    static constexpr int kFingers = 5;
    static constexpr double kChaosMin = 4.0, kChaosMax = 12.0;    // seconds of random presses
    static constexpr double kGuidedMin = 8.0, kGuidedMax = 25.0;  // seconds of the stand-in child

  private:
    enum class Gesture { None, Tap, Drag, Multi };
    struct Finger {
        bool down = false;
        engine::Vec2 at{0.f}, to{0.f};
        double upAt = 0.0;
    };

    double uniform(double a, double b);
    engine::Vec2 randomPoint(const engine::Engine& e);
    void press(engine::Engine& e, int id, engine::Vec2 at, double upAt);
    void startGesture(engine::Engine& e, double now);
    void stepGesture(engine::Engine& e, double now);

    Autoplay guide_;
    std::mt19937_64 gen_;
    bool chaos_ = true;
    double spellEnds_ = 0.0;
    Gesture gesture_ = Gesture::None;
    double nextGesture_ = 0.0;
    double dragStart_ = 0.0;
    std::array<Finger, kFingers> fingers_{};
    Counts counts_;
    std::vector<long long> resident_;
};
