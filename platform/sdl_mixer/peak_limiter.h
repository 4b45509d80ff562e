#pragma once
// Keeps the mixed sound under a ceiling. The mixer adds every voice together; a toddler's taps
// stack sounds on top of the music, so their peaks can meet. The limiter turns the whole mix
// down at once when a sample would pass the ceiling (no look-ahead: the gain drops within the
// sample) and lets it come back slowly, so quiet passages are untouched.
#include <cstddef>
#include <cstdint>

namespace engine::audio {

class PeakLimiter {
  public:
    // `ceiling` in full scale (0.708: -3 dBFS); `releaseSeconds`: how fast the gain recovers.
    explicit PeakLimiter(float ceiling = 0.708f, int sampleRate = 44100,
                         float releaseSeconds = 0.25f);

    // Interleaved signed 16-bit frames of `channels` samples, limited in place.
    void process(std::int16_t* samples, std::size_t sampleCount, int channels);

    float gain() const { return gain_; }

  private:
    float ceiling_;
    float release_;  // gain regained per frame, as a fraction of what is missing
    float gain_ = 1.f;
};

}  // namespace engine::audio
