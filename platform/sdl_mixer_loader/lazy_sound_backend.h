#pragma once
// The desktop's sound: SDL2_mixer's back-end, as a module (libtk_sdl_mixer_sound.so, beside the
// game binary), so that the game binary links none of SDL2_mixer and the libraries only it needs
// (synthesiser, sound servers, tracker formats) and the dynamic linker loads none of them before
// the first frame. The module loads on a thread of its own once start() is called (the window
// runner calls it after the first frame); the back-end is made on the game thread, the sound
// device opened there as before, at adopt() once the module is in, or at the first call that
// needs sound, which waits for the module: a run plays the same sounds at the same frames
// whenever the module comes. When it cannot be loaded, one error line says why and the game is
// silent (the engine's null back-end).
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "platform/sdl_mixer_loader/sdl_mixer_module.h"

namespace platform_sound {

class LazySoundBackend final : public engine::audio::AudioBackend {
  public:
    // Beside the game binary first, then where the build put it (tests run from elsewhere).
    static std::vector<std::filesystem::path> defaultModuleFiles();

    // Clip files under `contentDir` first; TK_MUTE=1 mutes as `options.muted` does.
    LazySoundBackend(std::filesystem::path contentDir, engine::audio::SdlAudioOptions options = {},
                     std::vector<std::filesystem::path> moduleFiles = defaultModuleFiles());
    ~LazySoundBackend() override;
    LazySoundBackend(const LazySoundBackend&) = delete;
    LazySoundBackend& operator=(const LazySoundBackend&) = delete;

    // Starts loading the module on a thread of its own; again does nothing.
    void start();
    // Makes the back-end when the module has come in; never waits.
    void adopt();
    // Waits for the module; false when the game is silent.
    bool loaded();

    engine::audio::Voice play(const engine::AudioClip& clip, bool loop, float volume) override;
    void stop(engine::audio::Voice voice) override;
    void setVolume(engine::audio::Voice voice, float volume) override;
    bool isSounding(engine::audio::Voice voice) const override;
    void playMusic(const engine::AudioClip& clip, bool loop, float volume) override;
    void stopMusic() override;
    void setMusicVolume(float volume) override;
    void setMuted(bool muted) override;
    bool muted() const override;

  private:
    void load();
    // The back-end, made once the load has been waited for.
    engine::audio::AudioBackend& waitForBackEnd();
    void make();

    std::filesystem::path contentDir_;
    engine::audio::SdlAudioOptions options_;
    std::vector<std::filesystem::path> moduleFiles_;
    TkSdlMixerMakeSound entry_ = nullptr;  // written by the loader before done_
    std::string why_;                      // likewise: why there is no entry
    std::atomic<bool> done_{false};
    std::unique_ptr<engine::audio::AudioBackend> module_;
    engine::audio::NullAudioBackend silent_;
    engine::audio::AudioBackend* inUse_ = nullptr;  // game thread only; null until made
    bool started_ = false;                          // game thread only
    std::thread loader_;
};

}  // namespace platform_sound
