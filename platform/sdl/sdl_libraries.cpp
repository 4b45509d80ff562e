/*
 * Starts PNG support and the font library, logs a warning for each that fails, and on destruction
 * shuts down only those that had started.
 */
#include "platform/sdl/sdl_libraries.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <string>

#include "engine/log.h"

namespace frontend {

SdlLibraries::SdlLibraries() {
    images_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!images_) engine::Log::warning(std::string("PNG loading unavailable: ") + IMG_GetError());
    fonts_ = TTF_Init() == 0;
    if (!fonts_) engine::Log::warning(std::string("fonts unavailable: ") + TTF_GetError());
}

SdlLibraries::~SdlLibraries() {
    if (fonts_) TTF_Quit();
    if (images_) IMG_Quit();
}

}  // namespace frontend
