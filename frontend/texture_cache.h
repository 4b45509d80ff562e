#pragma once
// Sprite pictures as textures of one SDL renderer. SVG files are rasterised at load, at the
// sprite's size times a power of two large enough for the size it is drawn at, and kept per
// size; PNG files are loaded once. A file that cannot be loaded is reported once and then
// skipped (the caller draws a placeholder).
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

class TextureCache {
  public:
    using Resolver = std::function<std::filesystem::path(const std::string& file)>;

    TextureCache(SDL_Renderer* renderer, Resolver resolve);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The sprite's texture for drawing at `drawnPixels`, or nullptr when it cannot be loaded.
    SDL_Texture* get(const engine::Sprite& sprite, engine::Vec2 drawnPixels);
    // Rasterised pictures kept.
    std::size_t size() const { return textures_.size(); }

    // The raster size for an SVG sprite drawn at `drawn` pixels: its own size times the
    // smallest power of two (from 1/8 up) that covers `drawn`, at most kMaxSide on a side.
    static engine::Vec2 rasterSize(engine::Vec2 own, engine::Vec2 drawn);
    static constexpr int kMaxSide = 4096;

  private:
    using Key = std::tuple<std::string, int, int>;
    SDL_Texture* load(const std::string& file, int width, int height, bool svg);

    SDL_Renderer* renderer_;
    Resolver resolve_;
    std::map<Key, SDL_Texture*> textures_;
    std::set<std::string> failed_;
};

}  // namespace frontend
