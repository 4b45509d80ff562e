#pragma once
// A picture in memory with SDL's software renderer drawing into it: no display, no GPU.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace frontend {

class OffscreenTarget {
  public:
    // nullptr with `error` set when the surface or its renderer cannot be made.
    static std::unique_ptr<OffscreenTarget> create(int width, int height, std::string& error);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Surface* surface() const { return surface_; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }

    // Writes what has been drawn as a PNG file, creating its folder; false with `error` set.
    bool savePng(const std::filesystem::path& file, std::string& error) const;

  private:
    OffscreenTarget(SDL_Surface* surface, SDL_Renderer* renderer)
        : surface_(surface), renderer_(renderer) {}
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

}  // namespace frontend
