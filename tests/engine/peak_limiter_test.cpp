// The limiter on the mixed sound: stacked voices stay under -3 dBFS, quiet sound passes as it
// is, and after a loud moment the level comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sdl_mixer/peak_limiter.h"

namespace {

using engine::audio::PeakLimiter;

constexpr int kRate = 44100;
constexpr float kCeiling = 0.708f;

// `seconds` of stereo sine at `amplitude` of full scale (clamped as the mixer clamps its sum).
std::vector<std::int16_t> sine(float amplitude, double hz, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    std::vector<std::int16_t> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979 * hz * i / kRate);
        const auto s = static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
        out[2 * i] = s;
        out[2 * i + 1] = s;
    }
    return out;
}

int peak(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    int p = 0;
    for (std::size_t i = from; i < s.size(); ++i) p = std::max(p, std::abs(int{s[i]}));
    return p;
}

TEST(PeakLimiterTest, StackedVoicesStayUnderTheCeiling) {
    for (const float amplitude : {0.75f, 0.95f, 1.0f}) {
        SCOPED_TRACE(amplitude);
        PeakLimiter limiter(kCeiling, kRate);
        auto loud = sine(amplitude, 440.0, 0.5);
        limiter.process(loud.data(), loud.size(), 2);
        EXPECT_LE(peak(loud), static_cast<int>(kCeiling * 32767.f) + 1);
    }
}

TEST(PeakLimiterTest, QuietSoundPassesUnchanged) {
    PeakLimiter limiter(kCeiling, kRate);
    const auto quiet = sine(0.5f, 330.0, 0.5);
    auto limited = quiet;
    limiter.process(limited.data(), limited.size(), 2);
    EXPECT_EQ(limited, quiet);
}

TEST(PeakLimiterTest, LevelComesBackAfterALoudMoment) {
    PeakLimiter limiter(kCeiling, kRate, 0.25f);
    auto loud = sine(1.0f, 440.0, 0.2);
    limiter.process(loud.data(), loud.size(), 2);
    EXPECT_LT(limiter.gain(), 0.75f);
    auto after = sine(0.5f, 330.0, 2.0);
    limiter.process(after.data(), after.size(), 2);
    EXPECT_GT(limiter.gain(), 0.99f) << "two seconds later the mix is back to full level";
    EXPECT_GT(peak(after, after.size() / 2), static_cast<int>(0.49f * 32767.f));
}

}  // namespace
