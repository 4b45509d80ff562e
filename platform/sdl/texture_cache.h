#pragma once
// Sprite pictures as textures of one SDL renderer. SVG files are rasterised at load at the size
// they are drawn at, so that drawing copies pixels without scaling them (what costs most in the
// software renderer); a picture drawn at many sizes (one that grows or shrinks) falls back to a
// few power-of-two steps of its own size. PNG files are loaded once. A file that cannot be loaded
// is reported once and then skipped (the caller draws a placeholder).
#include <SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/math.h"

namespace engine {
struct Sprite;
}

namespace frontend {

// A loaded picture: its texture, its size and the band of rows in which every pixel is opaque
// (those can be copied without blending, which the software renderer does ten times faster).
struct Picture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int opaqueTop = 0;     // first row of the band
    int opaqueBottom = 0;  // one past its last row; equal to opaqueTop when there is none
};

class TextureCache {
  public:
    using Resolver = std::function<std::filesystem::path(const std::string& file)>;

    TextureCache(SDL_Renderer* renderer, Resolver resolve);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's picture for drawing at `drawnPixels`, or nullptr when it cannot be loaded.
    // Mirrored pictures are kept mirrored, so that drawing them is a plain copy too.
    const Picture* get(const engine::Sprite& sprite, engine::Vec2 drawnPixels, bool flipX = false,
                       bool flipY = false);
    // Rasterised pictures kept.
    std::size_t size() const { return textures_.size(); }

    // The raster size for an SVG sprite drawn at `drawn` pixels: `drawn` itself while the file
    // has been rasterised at fewer than kExactSizes sizes, else its own size times the smallest
    // power of two (from 1/8 up) that covers `drawn`; at most kMaxSide on a side.
    static engine::Vec2 rasterSize(engine::Vec2 own, engine::Vec2 drawn, bool exact);
    static constexpr int kMaxSide = 4096;
    static constexpr int kExactSizes = 4;

  private:
    using Key = std::tuple<std::string, int, int, int>;  // file, width, height, mirroring
    const Picture* find(const Key& key, bool svg);
    Picture load(const std::string& file, int width, int height, bool svg, int mirror);

    SDL_Renderer* renderer_;
    Resolver resolve_;
    std::map<Key, Picture> textures_;
    std::set<std::string> failed_;
    std::map<std::string, int> exactSizes_;  // per file
};

}  // namespace frontend
