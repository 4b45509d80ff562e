/*
 * Limits interleaved 16-bit sound in place, with one gain for all channels of a frame, kept
 * between calls so that recovery runs on across buffers.
 */
#include "platform/sdl_mixer/peak_limiter.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

// With 44100 Hz and 0.25 s this is 1 - exp(-1/11025), about 0.00009 per frame: after 0.25 s some
// 63% of the missing gain is back.
PeakLimiter::PeakLimiter(float ceiling, int sampleRate, float releaseSeconds)
    : ceiling_(ceiling),
      release_(1.f - std::exp(-1.f / (std::max(1e-3f, releaseSeconds) *
                                      static_cast<float>(std::max(1, sampleRate))))) {}

void PeakLimiter::process(std::int16_t* samples, std::size_t sampleCount, int channels) {
    if (channels < 1) return;
    const float limit = ceiling_ * 32767.f;
    const auto frameSize = static_cast<std::size_t>(channels);
    for (std::size_t frame = 0; frame + frameSize <= sampleCount; frame += frameSize) {
        float peak = 0.f;
        for (std::size_t c = 0; c < frameSize; ++c) {
            peak = std::max(peak, std::fabs(static_cast<float>(samples[frame + c])));
        }
        gain_ += (1.f - gain_) * release_;
        // Checked after the recovery step, so the regained gain cannot pass the limit: at ceiling
        // 0.7, a peak of 32767 sets the gain to 0.7.
        if (peak * gain_ > limit) gain_ = limit / peak;
        for (std::size_t c = 0; c < frameSize; ++c) {
            samples[frame + c] = static_cast<std::int16_t>(
                std::lround(static_cast<float>(samples[frame + c]) * gain_));
        }
    }
}

}  // namespace engine::audio
