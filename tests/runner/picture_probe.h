/*
 * Gives tests whole-number colours that compare within a tolerance, and a decoded picture to read
 * such colours from. A surface is converted once to four bytes per pixel, and each read then finds
 * its bytes from the row pitch and the column. Sizes and pixel reads go straight to the surface,
 * so a caller checks ok() first and keeps x and y inside the picture.
 */
#pragma once
// Pixels of pictures the tests took: colours as 0..255 triples and a picture read back into
// memory, addressed from its lower-left corner (as the engine's screen) or from the top.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>

#include "engine/math.h"

namespace tk_test {

struct Rgb {
    int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb toRgb(engine::Color c) {
    auto ch = [](float v) {
        // Clamps before scaling, so a tint of 1.2 gives 255 and 0.5 gives 128.
        return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f));
    };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

inline bool near(Rgb a, Rgb b, int tolerance = 6) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

class Picture {
  public:
    explicit Picture(SDL_Surface* loaded) {
        if (loaded == nullptr) return;
        // RGBA32 names the byte order in memory, whatever the machine's endianness, so bytes 0, 1
        // and 2 are red, green and blue.
        surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        // The constructor owns the surface it is given; only the converted copy is kept.
        SDL_FreeSurface(loaded);
    }
    ~Picture() {
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    static std::unique_ptr<Picture> load(const std::filesystem::path& file) {
        return std::make_unique<Picture>(IMG_Load(file.c_str()));
    }
    bool ok() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    Rgb atTopDown(int x, int y) const {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch;
        const std::uint8_t* px = row + 4 * x;
        return {px[0], px[1], px[2]};
    }
    // From the lower-left corner.
    Rgb at(int x, int y) const { return atTopDown(x, height() - 1 - y); }
    Rgb at(engine::Vec2 p) const { return at(static_cast<int>(p.x), static_cast<int>(p.y)); }

  private:
    SDL_Surface* surface_ = nullptr;
};

}  // namespace tk_test
