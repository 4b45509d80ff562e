#pragma once
// Sound through SDL2_mixer: one mixer channel per playing sound, the music stream for the music
// object, clip files loaded once and kept. Lives in tk_platform_sdl; tk_engine never sees SDL.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/peak_limiter.h"

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::audio {

struct SdlAudioOptions {
    bool muted = false;  // TK_MUTE=1 in the environment mutes too
    int frequency = 44100;
    int channels = 32;  // mixer channels at first; more are added when all are busy
};

class SdlMixerBackend final : public AudioBackend {
  public:
    // Opens the sound device; without one it logs one line and stays silent. Muted (TK_MUTE=1)
    // it opens none until unmuted. Clip files are looked up like the engine's other content
    // files, under `contentDir` first.
    SdlMixerBackend(std::filesystem::path contentDir, SdlAudioOptions options = {});
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    bool deviceOpen() const { return open_; }

    Voice play(const AudioClip& clip, bool loop, float volume) override;
    void stop(Voice voice) override;
    void setVolume(Voice voice, float volume) override;
    bool isSounding(Voice voice) const override;
    void playMusic(const AudioClip& clip, bool loop, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void setMuted(bool muted) override;
    bool muted() const override { return muted_; }

    bool isMusicPlaying() const;
    // Clip files loaded so far (unreadable ones included), for tests.
    std::size_t loadedFileCount() const { return chunks_.size() + musics_.size(); }

  private:
    Mix_Chunk* chunkFor(const AudioClip& clip);
    Mix_Music* musicFor(const AudioClip& clip);
    std::string fileOf(const AudioClip& clip) const;
    int mixerVolume(float volume) const;
    bool owns(Voice voice) const;
    void openDevice();

    std::filesystem::path contentDir_;
    SdlAudioOptions options_;
    bool open_ = false;
    bool tried_ = false;  // the device was asked for (once: a missing one logs one line)
    bool muted_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // by resolved file; null: could not be read
    std::map<std::string, Mix_Music*> musics_;
    std::vector<std::uint32_t> serials_;  // per channel, the serial of its latest sound
    std::vector<float> volumes_;          // per channel, the volume asked for
    std::uint32_t nextSerial_ = 1;
    float musicVolume_ = 1.f;
    PeakLimiter limiter_;  // touched only by the mixer's thread once the device is open
};

}  // namespace engine::audio
