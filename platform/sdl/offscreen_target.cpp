#include "platform/sdl/offscreen_target.h"

#include <SDL_image.h>

#include <system_error>

namespace frontend {

std::unique_ptr<OffscreenTarget> OffscreenTarget::create(int width, int height,
                                                         std::string& error) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        error = std::string("cannot make a ") + std::to_string(width) + "x" +
                std::to_string(height) + " picture: " + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(surface, renderer));
}

OffscreenTarget::~OffscreenTarget() {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

bool OffscreenTarget::savePng(const std::filesystem::path& file, std::string& error) const {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (IMG_SavePNG(surface_, file.c_str()) != 0) {
        error = "cannot write \"" + file.string() + "\": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace frontend
