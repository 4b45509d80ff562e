/*
 * Passes a URL to SDL as a null-terminated copy, since a view need not end in a null.
 */
#include "platform/sdl/sdl_url_opener.h"

#include <SDL.h>

#include <string>

#include "engine/log.h"

namespace frontend {

bool SdlUrlOpener::openUrl(std::string_view url) {
    const std::string text(url);
    if (SDL_OpenURL(text.c_str()) == 0) return true;
    engine::Log::warning("cannot open " + text + ": " + SDL_GetError());
    return false;
}

}  // namespace frontend
