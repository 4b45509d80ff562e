#pragma once
// The contract of the SDL_mixer sound module (platform/sdl_mixer, libtk_sdl_mixer_sound.so
// beside the game binary): it exports one function that makes its back-end (deleted by the
// caller). The module links SDL2_mixer and nothing of the engine's libraries: it writes to the
// game's log only through the function it is given, and finds clip files through another.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/audio/audio_backend.h"
#include "engine/log.h"

#define TK_SDL_MIXER_MODULE_FILE "libtk_sdl_mixer_sound.so"
#define TK_SDL_MIXER_MODULE_ENTRY "tk_sdl_mixer_make_sound"

namespace engine::audio {

struct SdlAudioOptions {
    bool muted = false;  // TK_MUTE=1 in the environment mutes too (read on the game's side)
    int frequency = 44100;
    int channels = 32;  // mixer channels at first; more are added when all are busy
};

using SoundLogWrite = void (*)(engine::LogLevel, std::string_view);
// The file a clip names, looked up like the engine's other content files.
using ClipFileResolver = std::function<std::filesystem::path(const std::string& name)>;

}  // namespace engine::audio

// `options.muted` is final here: the caller has folded TK_MUTE into it.
extern "C" engine::audio::AudioBackend* tk_sdl_mixer_make_sound(
    engine::audio::SoundLogWrite log, engine::audio::ClipFileResolver files,
    const engine::audio::SdlAudioOptions& options);
using TkSdlMixerMakeSound = engine::audio::AudioBackend* (*)(engine::audio::SoundLogWrite,
                                                             engine::audio::ClipFileResolver,
                                                             const engine::audio::SdlAudioOptions&);
