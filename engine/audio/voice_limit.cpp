/*
 * Keeps the started voices in start order. Each new start first drops those that have ended, then
 * stops the clip's earliest ones until there is room.
 */
#include "engine/audio/voice_limit.h"

#include <algorithm>

namespace engine::audio {

Voice VoiceLimit::play(AudioBackend& backend, const AudioClip& clip, bool loop, float volume) {
    std::erase_if(voices_, [&](const Started& s) { return !backend.isSounding(s.voice); });
    // At least 1: with 0 the unsigned `n >= limit` would hold for ever and the search would find
    // no voice to stop.
    const auto limit = static_cast<std::size_t>(std::max(1, maxPerClip_));
    auto ofClip = [&](const Started& s) { return s.clip == &clip; };
    // With a limit of 3 and 3 voices sounding, one stops, so the new one makes 3 again.
    for (auto n = static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), ofClip));
         n >= limit; --n) {
        const auto oldest = std::find_if(voices_.begin(), voices_.end(), ofClip);
        backend.stop(oldest->voice);
        voices_.erase(oldest);
    }
    const Voice voice = backend.play(clip, loop, volume);
    if (voice.valid()) voices_.push_back({&clip, voice});
    return voice;
}

std::size_t VoiceLimit::sounding(const AudioBackend& backend, const AudioClip& clip) const {
    return static_cast<std::size_t>(std::count_if(
        voices_.begin(), voices_.end(),
        [&](const Started& s) { return s.clip == &clip && backend.isSounding(s.voice); }));
}

}  // namespace engine::audio
