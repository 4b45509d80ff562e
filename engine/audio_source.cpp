/*
 * Keeps two records of a sound: the game-time one (`playing_`, `startedAt_`), which answers
 * isPlaying() and time(), and the audible one (`voice_` or `musicStarted_`), which directs calls
 * to the back-end. play() renews both and stop() clears both, while silence() touches the audible
 * one alone.
 */
#include "engine/audio_source.h"

#include "engine/assets.h"
#include "engine/content/registry.h"
#include "engine/engine.h"

namespace engine {

void AudioSource::reflect(content::Fields<AudioSource>& f) {
    f.field("clip", &AudioSource::clip);
    f.field("loop", &AudioSource::loop);
    f.field("volume", &AudioSource::volume);
    f.field("playOnAwake", &AudioSource::playOnAwake);
    f.field("mute", &AudioSource::mute);
}

void AudioSource::onEnable() {
    // Runs on every enabling, so a source switched off and on again restarts its clip.
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::onDestroy() {
    silence();
}

double AudioSource::now() const {
    return engine().time().time;
}

bool AudioSource::isMusic() const {
    return gameObject().compareTag("LevelMusic");
}

float AudioSource::effectiveVolume(float scale) const {
    const audio::AudioLevels& levels = engine().audioLevels();
    // The factors multiply: volume 0.8, scale 0.5 and effects level 0.5 give 0.2.
    return mute ? 0.f : volume * scale * (isMusic() ? levels.music : levels.effects);
}

void AudioSource::refreshVolume() {
    audio::AudioBackend& backend = *engine().platform().sound;
    // play() silences first and then sets either the voice or the music flag, so at most one of
    // these branches acts.
    if (voice_.valid()) backend.setVolume(voice_, effectiveVolume());
    if (musicStarted_) backend.setMusicVolume(effectiveVolume());
}

void AudioSource::silence() {
    audio::AudioBackend& backend = *engine().platform().sound;
    if (voice_.valid()) backend.stop(voice_);
    // Dropping the handle keeps later volume changes from going to a stopped voice.
    voice_ = {};
    if (musicStarted_) backend.stopMusic();
    musicStarted_ = false;
}

void AudioSource::play() {
    ++playCount_;
    playing_ = clip;
    startedAt_ = now();
    // A source plays one clip at a time: a new play() replaces the sound of the last one.
    silence();
    // Without a clip, play() still counts and still ends the previous sound.
    if (clip == nullptr) return;
    audio::AudioBackend& backend = *engine().platform().sound;
    if (isMusic()) {
        backend.playMusic(*clip, loop, effectiveVolume());
        musicStarted_ = true;
    } else {
        voice_ = engine().voiceLimit().play(backend, *clip, loop, effectiveVolume());
    }
}

void AudioSource::stop() {
    playing_ = nullptr;
    silence();
}

bool AudioSource::isPlaying() const {
    // A different `clip` assigned after play() makes the source read as not playing.
    if (playing_ == nullptr || playing_ != clip) return false;
    // A clip of 2 s started at 10 s plays at 11.9 and has ended at 12.
    return loop || now() < startedAt_ + playing_->length;
}

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
    if (oneShot == nullptr) return;
    lastOneShot_ = oneShot;
    ++oneShotCount_;
    // Over whatever plays, on a channel of its own that nothing stops early.
    engine().voiceLimit().play(*engine().platform().sound, *oneShot, false,
                               effectiveVolume(volumeScale));
}

void AudioSource::setVolume(float value) {
    volume = value;
    if (voice_.valid()) engine().platform().sound->setVolume(voice_, effectiveVolume());
    if (musicStarted_) engine().platform().sound->setMusicVolume(effectiveVolume());
}

float AudioSource::clipLength() const {
    return clip != nullptr ? clip->length : 0.f;
}

float AudioSource::time() const {
    // For a looping source this keeps growing past the clip's length.
    return isPlaying() ? static_cast<float>(now() - startedAt_) : 0.f;
}

}  // namespace engine
