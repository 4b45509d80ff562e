#pragma once
// At most a few voices of one clip at a time. A toddler's rapid taps start the same sound again
// and again; stacked copies of one clip add up to loud, clipped peaks. When a clip already sounds
// on `maxPerClip` voices, its oldest voice stops for the new one, so the newest tap is always
// heard. Voices that have ended are forgotten as new ones start.
#include <cstddef>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine::audio {

class VoiceLimit {
  public:
    static constexpr int kDefaultPerClip = 3;

    explicit VoiceLimit(int maxPerClip = kDefaultPerClip) : maxPerClip_(maxPerClip) {
        voices_.reserve(kVoiceRoom);
    }

    // Starts `clip` through `backend`, first stopping the clip's oldest voices beyond the limit.
    Voice play(AudioBackend& backend, const AudioClip& clip, bool loop, float volume);

    // Voices of `clip` started here that still sound.
    std::size_t sounding(const AudioBackend& backend, const AudioClip& clip) const;

    int maxPerClip() const { return maxPerClip_; }

  private:
    struct Started {
        const AudioClip* clip;
        Voice voice;
    };
    // One flat list, its room made once: the first sound of a clip needs no storage of its own.
    static constexpr std::size_t kVoiceRoom = 128;
    int maxPerClip_;
    std::vector<Started> voices_;  // oldest first
};

}  // namespace engine::audio
