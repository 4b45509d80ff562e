/*
 * Turns voices, functions of the seconds since their own start, into samples. Buffer::add calls a
 * voice once per sample in time order and sums the results, so overlapping voices can exceed full
 * scale until normalise rescales the whole buffer. The waveforms, envelopes, noise and filter are
 * parts to build voices from. Noise and LowPass carry state from one call to the next, so their
 * results depend on that order.
 */
#include "tools/synth/dsp.h"

#include <algorithm>
#include <cmath>

namespace synth {

// Twelve notes double the frequency: 69 gives 440 Hz, 81 gives 880.
double midiToHz(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

Buffer::Buffer(double seconds, bool wrap)
    : samples_(static_cast<std::size_t>(std::llround(seconds * kSampleRate)), 0.f), wrap_(wrap) {}

void Buffer::add(double start, double length, const std::function<float(double)>& voice) {
    if (samples_.empty()) return;
    const auto n = static_cast<long long>(samples_.size());
    const long long first = std::llround(start * kSampleRate);
    const long long count = std::llround(length * kSampleRate);
    for (long long i = 0; i < count; ++i) {
        long long at = first + i;
        if (wrap_) {
            // With n = 100, position 105 lands on 5. A negative position stays negative under %
            // and is skipped below.
            at %= n;
        } else if (at >= n) {
            break;
        }
        if (at < 0) continue;
        samples_[static_cast<std::size_t>(at)] +=
            voice(static_cast<double>(i) / static_cast<double>(kSampleRate));
    }
}

void Buffer::normalise(float peak) {
    float loudest = 0.f;
    for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
    // Silence has no peak, and dividing by it would give no usable factor.
    if (loudest <= 0.f) return;
    const float k = peak / loudest;
    for (float& s : samples_) s *= k;
}

void Buffer::fadeOut(double seconds) {
    const auto n = std::min(samples_.size(), static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        // Counts back from the end, so the very last sample is multiplied by exactly 0.
        samples_[samples_.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(n);
    }
}

float sine(double phase) {
    return static_cast<float>(std::sin(2.0 * kPi * phase));
}

float triangle(double phase) {
    // floor keeps negative phases in range: -0.25 becomes 0.75, which yields 0.
    const double f = phase - std::floor(phase);
    return static_cast<float>(f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
}

float softSquare(double phase) {
    return 0.8f * sine(phase) + 0.22f * sine(3 * phase) + 0.09f * sine(5 * phase) +
           0.04f * sine(7 * phase);
}

float pluck(double t, double attack, double decay) {
    if (t < 0) return 0.f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / decay));
}

float gate(double t, double length, double attack, double release) {
    if (t < 0 || t >= length) return 0.f;
    if (t < attack) return static_cast<float>(t / attack);
    if (t > length - release) return static_cast<float>((length - t) / release);
    return 1.f;
}

// Zero would map to itself forever, which is why the constructor replaces a zero seed with 1.
float Noise::next() {
    // xorshift32: fixed sequence for a fixed seed.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.f - 1.f;
}

LowPass::LowPass(double cutoffHz)
    : a_(static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoffHz / kSampleRate))) {}

float LowPass::operator()(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

}  // namespace synth
