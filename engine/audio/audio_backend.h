#pragma once
// What makes the sound for an engine (Platform::sound). Game code only sees AudioSource; a
// source tells the back-end of its engine to play, stop and change volume. Whether a source counts
// as playing is decided by game time alone (see AudioSource), so the game behaves the same with or
// without a sound device; the back-end only makes it audible.
#include <cstdint>

namespace engine {

struct AudioClip;

namespace audio {

// A sound started by play(); stale handles are ignored.
struct Voice {
    int channel = -1;
    std::uint32_t serial = 0;
    bool valid() const { return channel >= 0; }
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;

    // Starts `clip` on a free channel (looping for ever when `loop`); an invalid voice when it
    // cannot be played (no device, unreadable file, every channel busy).
    virtual Voice play(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stop(Voice voice) = 0;
    virtual void setVolume(Voice voice, float volume) = 0;
    virtual bool isSounding(Voice voice) const = 0;

    // The one music stream (the persistent music object's clip); replaces what was playing.
    virtual void playMusic(const AudioClip& clip, bool loop, float volume) = 0;
    virtual void stopMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;

    // Development mute: everything keeps running, nothing is heard.
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
};

// Plays nothing: the headless engine's back-end.
class NullAudioBackend final : public AudioBackend {
  public:
    Voice play(const AudioClip&, bool, float) override { return {}; }
    void stop(Voice) override {}
    void setVolume(Voice, float) override {}
    bool isSounding(Voice) const override { return false; }
    void playMusic(const AudioClip&, bool, float) override {}
    void stopMusic() override {}
    void setMusicVolume(float) override {}
    void setMuted(bool muted) override { muted_ = muted; }
    bool muted() const override { return muted_; }

  private:
    bool muted_ = false;
};

// True when TK_MUTE is set to anything but "" or "0".
bool muteRequestedByEnvironment();

}  // namespace audio
}  // namespace engine
