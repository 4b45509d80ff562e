#pragma once
// Plays an audio clip. Whether a source is playing is decided by game time alone: it counts as
// playing for the clip's length after play() (for ever when looping), with or without a sound
// device. The engine's audio back-end (engine/audio/audio_backend.h) makes it audible; headless
// that is the null back-end. The source on the object tagged "LevelMusic" (the persistent music
// object) plays through the back-end's music stream; every other play gets a mixer channel.
#include "engine/audio/audio_backend.h"
#include "engine/component.h"

namespace engine {

struct AudioClip;
namespace content {
template <class T>
class Fields;
}

class AudioSource : public Component {
  public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    float volume = 1.f;
    bool playOnAwake = true;
    bool mute = false;

    static void reflect(content::Fields<AudioSource>& f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void play();
    void stop();
    // Changes `volume`, also of the sound already playing.
    void setVolume(float value);
    bool isPlaying() const;
    // Plays `oneShot` over whatever is playing, without changing `clip`.
    void playOneShot(const AudioClip* oneShot, float volumeScale = 1.f);

    // Gives what this source is playing its volume again, after the engine's music or effects
    // level (Engine::setAudioLevels) or this source's volume changed.
    void refreshVolume();

    // Seconds of game time since the last play(), 0 when stopped.
    float time() const;
    // Length of `clip` in seconds; 0 without one.
    float clipLength() const;
    int playCount() const { return playCount_; }
    const AudioClip* lastOneShot() const { return lastOneShot_; }
    int oneShotCount() const { return oneShotCount_; }

  private:
    double now() const;
    bool isMusic() const;
    float effectiveVolume(float scale = 1.f) const;
    void silence();

    audio::Voice voice_;
    bool musicStarted_ = false;
    const AudioClip* playing_ = nullptr;
    double startedAt_ = 0.0;
    int playCount_ = 0;
    const AudioClip* lastOneShot_ = nullptr;
    int oneShotCount_ = 0;
};

}  // namespace engine
