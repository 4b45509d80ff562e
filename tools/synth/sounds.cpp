#include "tools/synth/sounds.h"

#include <cmath>

#include "tools/synth/toy_sounds.h"

namespace synth {
namespace {

// Headroom: the mixer adds voices together and clips the sum, and a toddler's taps stack sounds
// on top of the music. Effects peak at -6 dBFS and the music loops lower, so a few overlapping
// sounds still stay under full scale.
constexpr float kEffectPeak = 0.5f;
constexpr float kMusicPeak = 0.38f;

// A voice whose frequency follows `hz(t)`; the phase is accumulated so sweeps stay smooth.
template <class Hz, class Wave>
auto swept(Hz hz, Wave wave) {
    return [hz, wave, phase = 0.0](double t) mutable {
        const float s = wave(phase);
        phase += hz(t) / kSampleRate;
        return s;
    };
}

struct Note {
    double beat;   // start, in beats from the loop start
    double beats;  // length
    int midi;
};

// Lays notes out on a wrapping buffer at `bpm`, each voiced by `voice(hz, noteSeconds)`.
template <class Voice>
void sequence(Buffer& out, double bpm, const std::vector<Note>& notes, double tail, float gain,
              Voice voice) {
    const double beat = 60.0 / bpm;
    for (const Note& n : notes) {
        const double hz = midiToHz(n.midi);
        const double len = n.beats * beat;
        auto v = voice(hz, len);
        out.add(n.beat * beat, len + tail, [v, gain](double t) mutable { return gain * v(t); });
    }
}

// Marimba-like: a sine with a quickly fading fourth partial.
auto marimba(double hz, double len) {
    return [hz, len](double t) {
        const double decay = std::min(0.6, len + 0.15);
        return pluck(t, 0.004, decay) *
               (sine(hz * t) + 0.35f * sine(4 * hz * t) * pluck(t, 0.002, 0.05));
    };
}

// A bright, rounded lead for the ride.
auto lead(double hz, double len) {
    return [hz, len](double t) {
        const double vibrato = 0.003 * std::sin(2 * kPi * 5.5 * t);
        return gate(t, len + 0.05, 0.01, 0.08) * pluck(t, 0.01, 0.45) *
               softSquare(hz * t * (1.0 + vibrato));
    };
}

auto bass(double hz, double len) {
    return [hz, len](double t) {
        return gate(t, len * 0.85 + 0.03, 0.005, 0.03) * pluck(t, 0.005, 0.35) * triangle(hz * t);
    };
}

void addKickEnvelope(Buffer& out, double at, float gain) {
    // The kick's body: a falling sine under an exponential envelope.
    auto osc = swept([](double t) { return 48.0 + 120.0 * std::exp(-t * 30.0); },
                     [](double p) { return sine(p); });
    out.add(at, 0.2,
            [osc, gain](double t) mutable { return gain * pluck(t, 0.002, 0.07) * osc(t); });
}

void addHat(Buffer& out, double at, float gain, std::uint32_t seed) {
    Noise noise(seed);
    LowPass low(3000);
    out.add(at, 0.05, [noise, low, gain](double t) mutable {
        const float n = noise.next();
        return gain * pluck(t, 0.001, 0.012) * (n - low(n));  // keep the hiss, drop the body
    });
}

}  // namespace

Buffer makePop() {
    Buffer out(0.2);
    out.add(0, 0.2,
            [osc = swept([](double t) { return 260.0 + 760.0 * std::exp(-t * 28.0); },
                         [](double p) { return sine(p) + 0.15f * sine(2 * p); })](
                double t) mutable { return pluck(t, 0.002, 0.045) * osc(t); });
    Noise noise(7);
    out.add(0, 0.01,
            [noise](double t) mutable { return 0.3f * pluck(t, 0.0005, 0.002) * noise.next(); });
    out.normalise(kEffectPeak);
    return out;
}

Buffer makeSparkle() {
    Buffer out(1.0);
    const int notes[] = {84, 86, 88, 91, 93, 96, 98, 100, 103};  // C6 pentatonic, rising
    for (int i = 0; i < 9; ++i) {
        const double hz = midiToHz(notes[i]);
        out.add(i * 0.055, 1.0 - i * 0.055, [hz](double t) {
            const float shimmer = 1.f - 0.25f * (0.5f + 0.5f * sine(14 * t));
            return shimmer * pluck(t, 0.002, 0.18) *
                   (sine(hz * t) + 0.3f * sine(2.01 * hz * t) + 0.12f * sine(3.99 * hz * t));
        });
    }
    out.normalise(0.95f * kEffectPeak);
    return out;
}

Buffer makeJingle() {
    // The end-of-ride "ta-da": a quick rising arpeggio on the marimba, then a held major chord
    // with a little sparkle on top.
    constexpr double bpm = 240;
    Buffer out(2.0);
    const std::vector<Note> run = {{0, 1, 72}, {1, 1, 76}, {2, 1, 79}, {3, 1, 84}};
    sequence(out, bpm, run, 0.2, 0.6f, marimba);
    const std::vector<Note> chord = {{4, 3, 72}, {4, 3, 76}, {4, 3, 79}, {4, 3, 84}};
    sequence(out, bpm, chord, 0.6, 0.35f, [](double hz, double len) {
        return [hz, len](double t) {
            return gate(t, len, 0.01, 0.5) * pluck(t, 0.01, 0.9) *
                   (triangle(hz * t) + 0.2f * sine(2 * hz * t));
        };
    });
    const std::vector<Note> twinkle = {{4.5, 0.5, 96}, {5, 0.5, 100}, {5.5, 0.5, 103}};
    sequence(out, bpm, twinkle, 0.3, 0.25f, marimba);
    out.normalise(kEffectPeak);
    return out;
}

Buffer makeToot() {
    Buffer out(1.25);
    // A steam whistle sounds a chord; two blasts, a short one and a long one.
    const double chord[] = {midiToHz(74), midiToHz(78), midiToHz(81)};
    const double blasts[][2] = {{0.0, 0.32}, {0.42, 0.78}};
    std::uint32_t seed = 11;
    for (const auto& b : blasts) {
        for (double hz : chord) {
            out.add(b[0], b[1], [hz, len = b[1]](double t) {
                const double bend = 1.0 - 0.03 * std::exp(-t * 25.0);  // pitch settles in
                const double vib = 1.0 + 0.004 * std::sin(2 * kPi * 6.0 * t);
                const double p = hz * t * bend * vib;
                return gate(t, len, 0.03, 0.08) *
                       (sine(p) + 0.25f * sine(2 * p) + 0.1f * sine(3 * p));
            });
        }
        Noise noise(seed++);
        LowPass low(2500);
        out.add(b[0], b[1], [noise, low, len = b[1]](double t) mutable {
            return 0.35f * gate(t, len, 0.02, 0.1) * low(noise.next());
        });
    }
    out.normalise(kEffectPeak);
    return out;
}

Buffer makeChug() {
    // One second, four puffs; the buffer wraps so it can loop under a moving train.
    Buffer out(1.0, true);
    for (int i = 0; i < 4; ++i) {
        const float accent = (i % 2 == 0) ? 1.f : 0.65f;
        Noise noise(100 + i);
        LowPass low(1400);
        LowPass lower(180);
        out.add(i * 0.25, 0.24, [noise, low, lower, accent](double t) mutable {
            const float band = low(noise.next());
            return accent * pluck(t, 0.004, 0.05) * (band - lower(band));
        });
        out.add(i * 0.25, 0.15, [accent](double t) {
            return 0.5f * accent * pluck(t, 0.003, 0.04) * sine(75.0 * t);
        });
    }
    out.normalise(0.9f * kEffectPeak);
    return out;
}

Buffer makeBell() {
    Buffer out(1.5);
    // A crossing bell: three strikes, inharmonic partials that fade at different rates.
    const double partials[][3] = {{1.0, 1.0, 0.5},
                                  {2.0, 0.5, 0.3},
                                  {2.76, 0.45, 0.22},
                                  {4.07, 0.25, 0.14},
                                  {5.4, 0.15, 0.09}};
    for (int strike = 0; strike < 3; ++strike) {
        out.add(strike * 0.38, 1.5 - strike * 0.38, [&partials](double t) {
            float s = 0.f;
            for (const auto& p : partials) {
                s += static_cast<float>(p[1]) * pluck(t, 0.001, p[2]) * sine(1150.0 * p[0] * t);
            }
            return s;
        });
    }
    out.normalise(0.95f * kEffectPeak);
    return out;
}

Buffer makeRideMusic() {
    // 120 beats a minute, four bars of four: C, Am, F, G. Eight seconds that loop seamlessly.
    constexpr double bpm = 120;
    Buffer out(16 * 60.0 / bpm, true);
    const std::vector<Note> melody = {
        {0, 1, 76},      {1, 1, 79},  {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76},  {4, 1, 72},
        {5, 1, 76},      {6, 2, 74},  {8, 1, 77},   {9, 1, 81},     {10, 1, 79}, {11, 0.5, 77},
        {11.5, 0.5, 76}, {12, 1, 74}, {13, 1, 67},  {14, 2, 72},
    };
    sequence(out, bpm, melody, 0.4, 0.45f, lead);
    std::vector<Note> bassline;
    const int roots[] = {48, 45, 41, 43};
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) {
            bassline.push_back({bar * 4.0 + b, 1, roots[bar] + (b % 2 == 0 ? 0 : 7)});
        }
    }
    sequence(out, bpm, bassline, 0.1, 0.5f, bass);
    const double beat = 60.0 / bpm;
    for (int b = 0; b < 16; ++b) {
        if (b % 2 == 0) addKickEnvelope(out, b * beat, 0.55f);
        addHat(out, (b + 0.5) * beat, 0.18f, 500 + b);
    }
    out.normalise(kMusicPeak);
    return out;
}

Buffer makeHomeMusic() {
    // Gentler: 96 beats a minute, marimba over soft chords, F, Dm, Bb, C.
    constexpr double bpm = 96;
    Buffer out(16 * 60.0 / bpm, true);
    const std::vector<Note> melody = {
        {0, 0.5, 72}, {0.5, 0.5, 69}, {1, 1, 65},    {2, 1, 69},      {3, 1, 72},  {4, 1, 74},
        {5, 0.5, 72}, {5.5, 0.5, 69}, {6, 2, 74},    {8, 1, 70},      {9, 1, 74},  {10, 1, 77},
        {11, 1, 74},  {12, 1, 72},    {13, 0.5, 70}, {13.5, 0.5, 67}, {14, 2, 65},
    };
    sequence(out, bpm, melody, 0.6, 0.5f, marimba);
    const int chords[][3] = {{53, 57, 60}, {50, 53, 57}, {46, 50, 53}, {48, 52, 55}};
    for (int bar = 0; bar < 4; ++bar) {
        std::vector<Note> pad;
        for (int n : chords[bar]) pad.push_back({bar * 4.0, 4, n});
        sequence(out, bpm, pad, 0.0, 0.12f, [](double hz, double len) {
            return [hz, len](double t) { return gate(t, len, 0.4, 0.5) * triangle(hz * t); };
        });
    }
    out.normalise(0.85f * kMusicPeak);
    return out;
}

Buffer makeDropMusic() {
    // The selection screen's loop: water-drop plinks that glide up, over a soft pulse.
    constexpr double bpm = 110;
    Buffer out(16 * 60.0 / bpm, true);
    const int scale[] = {72, 74, 76, 79, 81, 84};
    const int pattern[] = {0, 2, 4, 2, 3, 1, 5, 3, 0, 4, 2, 5, 3, 1, 2, 0};
    std::vector<Note> drops;
    for (int i = 0; i < 16; ++i) drops.push_back({i * 1.0, 0.5, scale[pattern[i]]});
    sequence(out, bpm, drops, 0.3, 0.5f, [](double hz, double) {
        auto osc = swept([hz](double t) { return hz * (1.0 + 0.6 * (1.0 - std::exp(-t * 30.0))); },
                         [](double p) { return sine(p); });
        return [osc](double t) mutable { return pluck(t, 0.003, 0.12) * osc(t); };
    });
    const int roots[] = {48, 53, 55, 48};
    std::vector<Note> pulse;
    for (int bar = 0; bar < 4; ++bar) {
        for (int b = 0; b < 4; ++b) pulse.push_back({bar * 4.0 + b, 0.5, roots[bar]});
    }
    sequence(out, bpm, pulse, 0.2, 0.35f, bass);
    out.normalise(0.85f * kMusicPeak);
    return out;
}

Buffer makeLullaby() {
    // Bedtime: a slow music box in three-four, 72 beats a minute, eight bars in F that rock
    // between the tonic and its neighbours over a hushed pad. Twenty seconds that loop.
    constexpr double bpm = 72;
    Buffer out(24 * 60.0 / bpm, true);
    const std::vector<Note> melody = {
        {0, 2, 69},  {2, 1, 67},  {3, 2, 65},  {5, 1, 60},  {6, 2, 62},  {8, 1, 65},  {9, 3, 60},
        {12, 2, 69}, {14, 1, 70}, {15, 2, 72}, {17, 1, 69}, {18, 2, 67}, {20, 1, 64}, {21, 3, 65},
    };
    sequence(out, bpm, melody, 1.2, 0.5f, [](double hz, double) {
        // A music-box tine: a sine with a soft octave, ringing out slowly.
        return [hz](double t) {
            return pluck(t, 0.006, 0.9) * (sine(hz * t) + 0.25f * sine(2 * hz * t));
        };
    });
    const int chords[][3] = {{53, 57, 60}, {53, 57, 60}, {46, 50, 53}, {48, 52, 55},
                             {53, 57, 60}, {50, 53, 57}, {48, 52, 55}, {53, 57, 60}};
    for (int bar = 0; bar < 8; ++bar) {
        std::vector<Note> pad;
        for (int n : chords[bar]) pad.push_back({bar * 3.0, 3, n - 12});
        sequence(out, bpm, pad, 0.0, 0.08f, [](double hz, double len) {
            return [hz, len](double t) { return gate(t, len, 0.6, 0.8) * sine(hz * t); };
        });
    }
    out.normalise(0.85f * kMusicPeak);
    return out;
}

Buffer makeTweet() {
    // A bird: two quick chirps sweeping up and falling back.
    Buffer out(0.35);
    for (int i = 0; i < 2; ++i) {
        out.add(
            i * 0.16, 0.14,
            [osc = swept(
                 [](double t) { return 2600.0 + 1500.0 * std::sin(kPi * std::min(t / 0.12, 1.0)); },
                 [](double p) { return sine(p) + 0.1f * sine(2 * p); })](double t) mutable {
                return gate(t, 0.12, 0.008, 0.03) * osc(t);
            });
    }
    out.normalise(0.8f * kEffectPeak);
    return out;
}

Buffer makeBoing() {
    // A spring: a low tone whose pitch wobbles up and settles.
    Buffer out(0.45);
    out.add(0, 0.45,
            [osc = swept(
                 [](double t) {
                     return 180.0 + 220.0 * t / 0.45 +
                            60.0 * std::exp(-t * 6.0) * std::sin(2 * kPi * 14.0 * t);
                 },
                 [](double p) { return sine(p) + 0.2f * triangle(p); })](double t) mutable {
                return pluck(t, 0.004, 0.16) * osc(t);
            });
    out.normalise(kEffectPeak);
    return out;
}

Buffer makeBlub() {
    // Water: two bubbles rising in pitch.
    Buffer out(0.3);
    for (int i = 0; i < 2; ++i) {
        const double base = i == 0 ? 320.0 : 460.0;
        out.add(i * 0.11, 0.16,
                [osc = swept([base](double t) { return base * (1.0 + 3.0 * t / 0.16); },
                             [](double p) { return sine(p); })](double t) mutable {
                    return pluck(t, 0.003, 0.04) * osc(t);
                });
    }
    out.normalise(0.9f * kEffectPeak);
    return out;
}

Buffer makeSpaceMusic() {
    // The space ride's loop: 90 beats a minute, a twinkling arpeggio over slow, wide pads that
    // drift between Am, F, C and G, with a soft heartbeat of a bass. Sixteen beats loop.
    constexpr double bpm = 90;
    Buffer out(16 * 60.0 / bpm, true);
    const int chords[][4] = {
        {57, 60, 64, 69}, {53, 57, 60, 65}, {48, 55, 60, 64}, {55, 59, 62, 67}};
    std::vector<Note> sparkle;
    for (int bar = 0; bar < 4; ++bar) {
        const int order[] = {0, 2, 3, 1, 2, 3, 1, 2};
        for (int k = 0; k < 8; ++k) {
            sparkle.push_back({bar * 4.0 + k * 0.5, 0.5, chords[bar][order[k]] + 12});
        }
    }
    sequence(out, bpm, sparkle, 0.6, 0.32f, [](double hz, double) {
        return [hz](double t) {
            return pluck(t, 0.003, 0.35) *
                   (sine(hz * t) + 0.25f * sine(3.0 * hz * t) * pluck(t, 0.001, 0.06));
        };
    });
    for (int bar = 0; bar < 4; ++bar) {
        std::vector<Note> pad;
        for (int n : chords[bar]) pad.push_back({bar * 4.0, 4, n});
        sequence(out, bpm, pad, 0.3, 0.1f, [](double hz, double len) {
            return [hz, len](double t) {
                const double wobble = 1.0 + 0.004 * std::sin(2 * kPi * 0.7 * t);
                return gate(t, len, 0.8, 0.6) *
                       (triangle(hz * t * wobble) + 0.5f * sine(1.003 * hz * t));
            };
        });
    }
    const int roots[] = {45, 41, 36, 43};
    std::vector<Note> beat;
    for (int bar = 0; bar < 4; ++bar) {
        beat.push_back({bar * 4.0, 1, roots[bar]});
        beat.push_back({bar * 4.0 + 2.5, 0.5, roots[bar]});
    }
    sequence(out, bpm, beat, 0.2, 0.45f, bass);
    out.normalise(0.85f * kMusicPeak);
    return out;
}

Buffer makeBleep() {
    // A friendly little robot's answer to a tap: two quick rising chirps.
    Buffer out(0.4);
    for (int k = 0; k < 2; ++k) {
        const double base = k == 0 ? 660.0 : 990.0;
        out.add(k * 0.14, 0.24,
                [osc = swept([base](double t) { return base * (1.0 + 1.5 * t); },
                             [](double p) { return triangle(p); })](double t) mutable {
                    return pluck(t, 0.003, 0.07) * osc(t);
                });
    }
    out.normalise(kEffectPeak);
    return out;
}

std::vector<Sound> makeAllSounds() {
    std::vector<Sound> all;
    all.push_back({"pop", false, makePop()});
    all.push_back({"sparkle", false, makeSparkle()});
    all.push_back({"jingle", false, makeJingle()});
    all.push_back({"toot", false, makeToot()});
    all.push_back({"chug", true, makeChug()});
    all.push_back({"bell", false, makeBell()});
    all.push_back({"tweet", false, makeTweet()});
    all.push_back({"boing", false, makeBoing()});
    all.push_back({"blub", false, makeBlub()});
    all.push_back({"whoosh", false, makeWhoosh()});
    all.push_back({"clonk", false, makeClonk()});
    all.push_back({"rumble", false, makeRumble()});
    all.push_back({"patter", false, makePatter()});
    all.push_back({"plink", false, makePlink()});
    all.push_back({"squeak", false, makeSqueak()});
    all.push_back({"ride_music", true, makeRideMusic()});
    all.push_back({"home_music", true, makeHomeMusic()});
    all.push_back({"drop", true, makeDropMusic()});
    all.push_back({"space_music", true, makeSpaceMusic()});
    all.push_back({"bleep", false, makeBleep()});
    all.push_back({"lullaby", true, makeLullaby()});
    appendToySounds(all);
    for (Sound& s : all) {
        if (!s.loops) s.buffer.fadeOut(0.03);
    }
    return all;
}

}  // namespace synth
