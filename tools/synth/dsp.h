#pragma once
// Small building blocks for the generated sounds: a sample buffer that mixes voices in (with
// optional wrap-around, so loops stay seamless), oscillators, envelopes and seeded noise.
#include <cstdint>
#include <functional>
#include <vector>

namespace synth {

inline constexpr int kSampleRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

double midiToHz(int note);

class Buffer {
  public:
    explicit Buffer(double seconds, bool wrap = false);

    // Adds `voice` (seconds since its start -> sample) from `start` for `length` seconds. In a
    // wrapping buffer the tail that runs past the end continues at the start.
    void add(double start, double length, const std::function<float(double)>& voice);
    // Scales so the loudest sample has magnitude `peak`.
    void normalise(float peak);
    // Ramps the last `seconds` down to silence, so a one-shot never ends on a click.
    void fadeOut(double seconds);

    const std::vector<float>& samples() const { return samples_; }
    double seconds() const { return static_cast<double>(samples_.size()) / kSampleRate; }

  private:
    std::vector<float> samples_;
    bool wrap_;
};

// Waveforms of a phase in cycles (any real; one period per unit).
float sine(double phase);
float triangle(double phase);
// A softened square: odd harmonics 1, 3, 5, 7 with falling weights.
float softSquare(double phase);

// 0 -> 1 over `attack`, then exponential decay with time constant `decay` (seconds).
float pluck(double t, double attack, double decay);
// Linear attack and release around a flat sustain of `length` seconds in total.
float gate(double t, double length, double attack, double release);

// Deterministic white noise in [-1, 1].
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1u) {}
    float next();

  private:
    std::uint32_t state_;
};

// One-pole low-pass filter.
class LowPass {
  public:
    explicit LowPass(double cutoffHz);
    float operator()(float x);

  private:
    float a_;
    float y_ = 0.f;
};

}  // namespace synth
