#pragma once
// The engine's random numbers. One generator, fixed by a seed, serves every draw, so a seeded
// headless run is reproducible. Components that need a clock-seeded generator of their own
// ask for one here, which makes those seedable too.
#include <cstdint>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }

    void reseed(std::uint64_t seed);
    // Seeds the generators handed out by clockSeededGenerator() from the clock. Off unless asked
    // for: the game's runs, the window's too, draw them from their one seed, so that the seed
    // a trace names plays the ride again.
    void useClockForFreshGenerators(bool useClock) { clockForFresh_ = useClock; }

    // Integer in [a, b); returns a when b <= a.
    int range(int a, int b);
    // Float in [a, b], both ends included.
    float range(float a, float b);
    // Float in [0, 1].
    float value() { return range(0.f, 1.f); }

    // A new generator seeded from the clock, or from this generator when seeded runs are wanted.
    std::mt19937 clockSeededGenerator();

  private:
    std::mt19937_64 gen_;
    bool clockForFresh_ = false;
};

}  // namespace engine
