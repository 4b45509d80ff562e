#include "tools/synth/toy_sounds.h"

#include <cmath>

#include "tools/synth/sounds.h"

namespace synth {
namespace {

constexpr float kToyPeak = 0.5f;  // the effects' headroom (sounds.cpp)

// A voice whose frequency follows `hz(t)`, its phase accumulated so sweeps stay smooth.
template <class Hz, class Wave>
auto sweep(Hz hz, Wave wave) {
    return [hz, wave, phase = 0.0](double t) mutable {
        const float s = wave(phase);
        phase += hz(t) / kSampleRate;
        return s;
    };
}

}  // namespace

Buffer makeChime() {
    // A heavy weight swung on its chain: a low, round strike with slow inharmonic partials.
    Buffer out(1.2);
    const double partials[][3] = {
        {1.0, 1.0, 0.45}, {2.32, 0.45, 0.25}, {3.9, 0.25, 0.12}, {5.1, 0.12, 0.07}};
    out.add(0, 1.2, [&partials](double t) {
        float s = 0.f;
        for (const auto& p : partials)
            s += static_cast<float>(p[1]) * pluck(t, 0.002, p[2]) * sine(392.0 * p[0] * t);
        return s;
    });
    out.normalise(0.9f * kToyPeak);
    return out;
}

Buffer makeSproing() {
    // A coil let go: a bright twang whose pitch wobbles fast and slides down.
    Buffer out(0.6);
    out.add(0, 0.6,
            [osc = sweep(
                 [](double t) {
                     return 520.0 - 260.0 * t / 0.6 +
                            120.0 * std::exp(-t * 5.0) * std::sin(2 * kPi * 22.0 * t);
                 },
                 [](double p) { return 0.7f * triangle(p) + 0.3f * sine(2 * p); })](
                double t) mutable { return pluck(t, 0.002, 0.2) * osc(t); });
    out.normalise(kToyPeak);
    return out;
}

Buffer makeWhee() {
    // Something let go from on high: a slide whistle falling an octave and a half.
    Buffer out(0.7);
    out.add(0, 0.7,
            [osc = sweep([](double t) { return 1400.0 * std::pow(0.35, t / 0.7); },
                         [](double p) { return sine(p) + 0.08f * sine(3 * p); })](
                double t) mutable { return gate(t, 0.7, 0.02, 0.12) * osc(t); });
    out.normalise(0.85f * kToyPeak);
    return out;
}

Buffer makeQuack() {
    // A rubber duck squeezed: two quick nasal chirps, up and back down.
    Buffer out(0.35);
    for (int k = 0; k < 2; ++k) {
        out.add(0.16 * k, 0.16,
                [osc = sweep(
                     [k](double t) {
                         return (k == 0 ? 900.0 : 1050.0) + 700.0 * std::sin(kPi * t / 0.16);
                     },
                     [](double p) { return softSquare(p); })](double t) mutable {
                    return gate(t, 0.16, 0.008, 0.05) * osc(t);
                });
    }
    out.normalise(0.8f * kToyPeak);
    return out;
}

Buffer makeFlutter() {
    // Wings taking off: soft bursts of filtered noise, quickening, over a rising whistle.
    Buffer out(0.8);
    Noise noise(11);
    LowPass soft(2200.0);
    double at = 0.0;
    for (int beat = 0; beat < 9; ++beat) {
        const double length = 0.07;
        out.add(at, length, [noise, soft, length](double t) mutable {
            return 0.8f * gate(t, length, 0.005, 0.04) * soft(noise.next());
        });
        at += 0.095 - 0.005 * beat;
    }
    out.add(0, 0.8,
            [osc = sweep([](double t) { return 700.0 + 900.0 * t / 0.8; },
                         [](double p) { return sine(p); })](double t) mutable {
                return 0.2f * gate(t, 0.8, 0.1, 0.3) * osc(t);
            });
    out.normalise(0.8f * kToyPeak);
    return out;
}

Buffer makeClack() {
    // Wooden blocks knocking: two hollow knocks, the second a little higher.
    Buffer out(0.4);
    for (int k = 0; k < 2; ++k) {
        const double hz = k == 0 ? 820.0 : 1040.0;
        out.add(0.12 * k, 0.28, [hz](double t) {
            return pluck(t, 0.0008, 0.03) * (sine(hz * t) + 0.5f * sine(2.7 * hz * t));
        });
    }
    Noise noise(5);
    out.add(0, 0.006,
            [noise](double t) mutable { return 0.4f * pluck(t, 0.0003, 0.002) * noise.next(); });
    out.normalise(0.9f * kToyPeak);
    return out;
}

void appendToySounds(std::vector<Sound>& all) {
    all.push_back({"chime", false, makeChime()});
    all.push_back({"sproing", false, makeSproing()});
    all.push_back({"whee", false, makeWhee()});
    all.push_back({"quack", false, makeQuack()});
    all.push_back({"flutter", false, makeFlutter()});
    all.push_back({"clack", false, makeClack()});
}

}  // namespace synth
