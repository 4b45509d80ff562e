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
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

double AudioSource::now() const {
    return engine().time().time;
}

void AudioSource::play() {
    ++playCount_;
    playing_ = clip;
    startedAt_ = now();
}

void AudioSource::stop() {
    playing_ = nullptr;
}

bool AudioSource::isPlaying() const {
    if (playing_ == nullptr || playing_ != clip) return false;
    return loop || now() < startedAt_ + playing_->length;
}

void AudioSource::playOneShot(const AudioClip* oneShot, float) {
    if (oneShot == nullptr) return;
    lastOneShot_ = oneShot;
    ++oneShotCount_;
}

float AudioSource::time() const {
    return isPlaying() ? static_cast<float>(now() - startedAt_) : 0.f;
}

}  // namespace engine
