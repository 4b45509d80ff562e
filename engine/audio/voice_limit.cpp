/*
 * Caps how many voices of one clip sound together, using a per-clip list of the voices started
 * here and the back-end's word on which still sound. Clips are told apart by address.
 */
#include "engine/audio/voice_limit.h"

#include <algorithm>

namespace engine::audio {

Voice VoiceLimit::play(AudioBackend& backend, const AudioClip& clip, bool loop, float volume) {
    std::vector<Voice>& voices = voices_[&clip];
    // Must precede the count, or ended voices would push out sounding ones.
    std::erase_if(voices, [&](const Voice& v) { return !backend.isSounding(v); });
    // A limit of 0 or less acts as 1.
    const auto limit = static_cast<std::size_t>(std::max(1, maxPerClip_));
    while (voices.size() >= limit) {
        backend.stop(voices.front());
        voices.erase(voices.begin());
    }
    const Voice voice = backend.play(clip, loop, volume);
    if (voice.valid()) voices.push_back(voice);
    return voice;
}

std::size_t VoiceLimit::sounding(const AudioBackend& backend, const AudioClip& clip) const {
    const auto it = voices_.find(&clip);
    if (it == voices_.end()) return 0;
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(),
                      [&](const Voice& v) { return backend.isSounding(v); }));
}

}  // namespace engine::audio
