#pragma once
// Sound through SDL2_mixer: one mixer channel per playing sound, the music stream for the music
// object, clip files loaded once and kept. The game loads it as a module
// (platform/sdl_mixer_loader); the tests link it. tk_engine never sees SDL.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl_mixer/peak_limiter.h"
#include "platform/sdl_mixer_loader/sdl_mixer_module.h"

#include "engine/asset_files.h"
#include "engine/audio/audio_backend.h"
#include "engine/log.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine::audio {

class SdlMixerBackend final : public AudioBackend {
  public:
    // Opens the sound device; without one it logs one line and stays silent. Muted it opens
    // none until unmuted. Lines go to `log`; clip files are where `files` says.
    SdlMixerBackend(SoundLogWrite log, ClipFileResolver files, SdlAudioOptions options);
    // In the game's own process (the tests): its log, clip files under `contentDir` first, and
    // TK_MUTE=1 mutes too.
    explicit SdlMixerBackend(std::filesystem::path contentDir, SdlAudioOptions options = {})
        : SdlMixerBackend(
              &engine::Log::write,
              [dir = std::move(contentDir)](const std::string& name) {
                  return resolveContentFile(dir, name);
              },
              withMuteFromEnvironment(options)) {}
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
    static SdlAudioOptions withMuteFromEnvironment(SdlAudioOptions options) {
        options.muted = options.muted || muteRequestedByEnvironment();
        return options;
    }
    Mix_Chunk* chunkFor(const AudioClip& clip);
    Mix_Music* musicFor(const AudioClip& clip);
    std::string fileOf(const AudioClip& clip) const;
    int mixerVolume(float volume) const;
    bool owns(Voice voice) const;
    void openDevice();

    SoundLogWrite log_;
    ClipFileResolver files_;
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
