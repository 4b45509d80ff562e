// The scenery's own sounds: what a pipe, a hanging chute, a mountain and a patch of sky play as
// they release their items, and two tap sounds for the items (fruit and toys).
#include <algorithm>
#include <cmath>

#include "tools/synth/sounds.h"

namespace synth {
namespace {

constexpr float kPeak = 0.5f;  // -6 dBFS, as the other effects

// A sine whose frequency follows hz(t), its phase accumulated so that sweeps stay smooth.
template <class Hz>
auto sweep(Hz hz) {
    return [hz, phase = 0.0](double t) mutable {
        const float s = sine(phase);
        phase += hz(t) / kSampleRate;
        return s;
    };
}

}  // namespace

Buffer makeWhoosh() {
    // Air rushing down a pipe: noise through a low-pass that opens and closes, with a falling
    // whistle on top.
    Buffer out(0.7);
    Noise noise(31);
    LowPass lp(1800.0);
    out.add(0, 0.7, [noise, lp](double t) mutable {
        const float swell = static_cast<float>(std::sin(kPi * std::min(t / 0.7, 1.0)));
        return swell * lp(noise.next());
    });
    out.add(0, 0.6, [osc = sweep([](double t) {
                         return 1400.0 - 900.0 * t / 0.6;
                     })](double t) mutable { return 0.35f * gate(t, 0.6, 0.05, 0.3) * osc(t); });
    out.normalise(0.85f * kPeak);
    return out;
}

Buffer makeClonk() {
    // A wooden chute opening: three hollow knocks falling in pitch.
    Buffer out(0.6);
    const double pitches[] = {620.0, 520.0, 430.0};
    for (int i = 0; i < 3; ++i) {
        const double hz = pitches[i];
        out.add(i * 0.14, 0.3, [hz](double t) {
            return pluck(t, 0.001, 0.05) *
                   (sine(hz * t) + 0.5f * sine(2.76 * hz * t) + 0.2f * sine(5.4 * hz * t));
        });
    }
    out.normalise(0.9f * kPeak);
    return out;
}

Buffer makeRumble() {
    // Stones rolling down a slope: low filtered noise with a few soft thuds.
    Buffer out(1.1);
    Noise noise(53);
    LowPass lp(260.0);
    out.add(0, 1.1, [noise, lp](double t) mutable {
        return 2.5f * gate(t, 1.1, 0.15, 0.5) * lp(noise.next());
    });
    for (int i = 0; i < 4; ++i) {
        const double hz = 70.0 + 12.0 * i;
        out.add(0.12 + i * 0.21, 0.3,
                [hz](double t) { return 0.6f * pluck(t, 0.004, 0.07) * sine(hz * t); });
    }
    out.normalise(0.85f * kPeak);
    return out;
}

Buffer makePatter() {
    // A shower from the sky: quick high drops at irregular steps, falling in pitch.
    Buffer out(0.9);
    const double starts[] = {0.0, 0.07, 0.11, 0.2, 0.26, 0.37, 0.45, 0.52, 0.63, 0.7};
    for (int i = 0; i < 10; ++i) {
        const double base = 1900.0 - 90.0 * i + (i % 3) * 150.0;
        out.add(starts[i], 0.12,
                [osc = sweep([base](double t) { return base * (1.0 - 1.5 * t); })](
                    double t) mutable { return pluck(t, 0.001, 0.025) * osc(t); });
    }
    out.normalise(0.8f * kPeak);
    return out;
}

Buffer makePlink() {
    // A fruit picked: a bright pluck with a short upward bend.
    Buffer out(0.3);
    out.add(0, 0.3, [osc = sweep([](double t) {
                         return 880.0 + 440.0 * std::min(t / 0.03, 1.0);
                     })](double t) mutable { return pluck(t, 0.002, 0.07) * osc(t); });
    out.normalise(0.9f * kPeak);
    return out;
}

Buffer makeSqueak() {
    // A squeezed rubber toy: a nasal tone rising and falling.
    Buffer out(0.35);
    out.add(0, 0.35, [osc = sweep([](double t) {
                          return 700.0 + 500.0 * std::sin(kPi * std::min(t / 0.3, 1.0));
                      })](double t) mutable {
        const float s = osc(t);
        return gate(t, 0.3, 0.01, 0.08) * (s + 0.4f * s * s * s);
    });
    out.normalise(0.85f * kPeak);
    return out;
}

}  // namespace synth
