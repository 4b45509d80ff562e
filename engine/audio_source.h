#pragma once
// Plays an audio clip. The headless engine plays nothing: a source counts as playing for the
// clip's length of game time after play() (for ever when looping); a front-end makes the sound.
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

    void play();
    void stop();
    bool isPlaying() const;
    // Plays `oneShot` over whatever is playing, without changing `clip`.
    void playOneShot(const AudioClip* oneShot, float volumeScale = 1.f);

    // Seconds of game time since the last play(), 0 when stopped.
    float time() const;
    int playCount() const { return playCount_; }
    const AudioClip* lastOneShot() const { return lastOneShot_; }
    int oneShotCount() const { return oneShotCount_; }

  private:
    double now() const;
    const AudioClip* playing_ = nullptr;
    double startedAt_ = 0.0;
    int playCount_ = 0;
    const AudioClip* lastOneShot_ = nullptr;
    int oneShotCount_ = 0;
};

}  // namespace engine
