/*
 * Turns sprite files into SDL textures and owns them until it clears them or is destroyed. A
 * request picks a raster size, looks for that file and size in the map, and loads the picture only
 * on a miss. SVG files can have several entries, while other files share the size 0 by 0 and so
 * have one.
 */
#include "frontend/texture_cache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets.h"
#include "engine/log.h"

namespace frontend {
namespace {

// More sizes than this and the oldest are dropped all at once; a ride uses a few dozen.
constexpr std::size_t kMaxTextures = 512;

bool isSvg(const std::string& file) {
    const auto ext = std::filesystem::path(file).extension().string();
    return ext == ".svg" || ext == ".SVG";
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, Resolver resolve)
    : renderer_(renderer), resolve_(std::move(resolve)) {}

TextureCache::~TextureCache() {
    // SDL_DestroyRenderer frees the renderer's textures as well, so the cache has to be destroyed
    // before its renderer.
    for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
}

engine::Vec2 TextureCache::rasterSize(engine::Vec2 own, engine::Vec2 drawn) {
    if (own.x <= 0.f || own.y <= 0.f) own = glm::max(drawn, engine::Vec2(1.f));
    const float need = std::max(std::fabs(drawn.x) / own.x, std::fabs(drawn.y) / own.y);
    // Doubling steps let nearby drawn sizes share a raster. A 100x100 sprite drawn at 150x90 needs
    // 1.5, so the scale climbs from 0.125 to 2 and the raster is 200x200.
    float scale = 0.125f;
    while (scale < need && scale < 64.f) scale *= 2.f;
    engine::Vec2 size = glm::max(glm::round(own * scale), engine::Vec2(1.f));
    const float longest = std::max(size.x, size.y);
    // Shrinks both sides by one factor to keep the proportions: 6000x1200 becomes 4096x819.
    if (longest > kMaxSide)
        size = glm::max(glm::round(size * (kMaxSide / longest)), engine::Vec2(1.f));
    return size;
}

SDL_Texture* TextureCache::get(const engine::Sprite& sprite, engine::Vec2 drawnPixels) {
    // Failures are kept by file name alone, so one failed load bars the file at every size.
    if (sprite.file.empty() || failed_.count(sprite.file) != 0) return nullptr;
    const bool svg = isSvg(sprite.file);
    const engine::Vec2 size = svg ? rasterSize(sprite.size, drawnPixels) : engine::Vec2(0.f);
    const Key key{sprite.file, static_cast<int>(size.x), static_cast<int>(size.y)};
    if (auto it = textures_.find(key); it != textures_.end()) return it->second;
    SDL_Texture* texture = load(sprite.file, std::get<1>(key), std::get<2>(key), svg);
    if (texture == nullptr) {
        failed_.insert(sprite.file);
        return nullptr;
    }
    // Clearing destroys textures handed out earlier, so callers should fetch a texture for each
    // draw and not hold on to the pointer. The new one is loaded but not yet in the map, so it
    // survives.
    if (textures_.size() >= kMaxTextures) {
        for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
        textures_.clear();
    }
    textures_.emplace(key, texture);
    return texture;
}

SDL_Texture* TextureCache::load(const std::string& file, int width, int height, bool svg) {
    const std::filesystem::path path = resolve_ ? resolve_(file) : std::filesystem::path(file);
    SDL_Surface* surface = nullptr;
    if (svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, width, height);
            // IMG_LoadSizedSVG_RW leaves the stream open, whether or not it succeeds.
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(path.c_str());
    }
    if (surface == nullptr) {
        engine::Log::warning("sprite picture \"" + path.string() + "\" cannot be loaded (" +
                             IMG_GetError() + "); drawing a placeholder");
        return nullptr;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    // The texture has its own copy of the pixels, so the surface is freed on success and failure
    // alike.
    SDL_FreeSurface(surface);
    if (texture == nullptr) {
        engine::Log::warning("sprite picture \"" + path.string() + "\" cannot be made a texture (" +
                             SDL_GetError() + "); drawing a placeholder");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

}  // namespace frontend
