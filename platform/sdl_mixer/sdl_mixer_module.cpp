// The entry point of the SDL_mixer sound module, loaded at run time by the desktop's sound
// back-end (platform/sdl_mixer_loader), so that starting the game links none of SDL2_mixer's
// decoder, synthesiser and sound-server libraries.
#include "platform/sdl_mixer_loader/sdl_mixer_module.h"

#include <utility>

#include "platform/sdl_mixer/sdl_mixer_backend.h"

extern "C" engine::audio::AudioBackend* tk_sdl_mixer_make_sound(
    engine::audio::SoundLogWrite log, engine::audio::ClipFileResolver files,
    const engine::audio::SdlAudioOptions& options) {
    return new engine::audio::SdlMixerBackend(log, std::move(files), options);
}
