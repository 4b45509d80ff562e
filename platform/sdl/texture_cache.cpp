#include "platform/sdl/texture_cache.h"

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
    for (auto& [key, picture] : textures_) SDL_DestroyTexture(picture.texture);
}

engine::Vec2 TextureCache::rasterSize(engine::Vec2 own, engine::Vec2 drawn, bool exact) {
    drawn = glm::abs(drawn);
    engine::Vec2 size;
    if (exact || own.x <= 0.f || own.y <= 0.f) {
        size = glm::max(glm::round(drawn), engine::Vec2(1.f));
    } else {
        const float need = std::max(drawn.x / own.x, drawn.y / own.y);
        float scale = 0.125f;
        while (scale < need && scale < 64.f) scale *= 2.f;
        size = glm::max(glm::round(own * scale), engine::Vec2(1.f));
    }
    const float longest = std::max(size.x, size.y);
    if (longest > kMaxSide) {
        size = glm::max(glm::round(size * (kMaxSide / longest)), engine::Vec2(1.f));
    }
    return size;
}

const Picture* TextureCache::get(const engine::Sprite& sprite, engine::Vec2 drawnPixels, bool flipX,
                                 bool flipY) {
    if (sprite.file.empty() || failed_.count(sprite.file) != 0) return nullptr;
    const int mirror = (flipX ? 1 : 0) | (flipY ? 2 : 0);
    const bool svg = isSvg(sprite.file);
    if (!svg) return find({sprite.file, 0, 0, mirror}, false);
    // The exact size first; a new size beyond the allowance goes to the power-of-two steps.
    const engine::Vec2 exact = rasterSize(sprite.size, drawnPixels, true);
    const Key exactKey{sprite.file, static_cast<int>(exact.x), static_cast<int>(exact.y), mirror};
    if (auto it = textures_.find(exactKey); it != textures_.end()) return &it->second;
    int& exactCount = exactSizes_[sprite.file + static_cast<char>('0' + mirror)];
    if (exactCount < kExactSizes) {
        ++exactCount;
        return find(exactKey, true);
    }
    const engine::Vec2 step = rasterSize(sprite.size, drawnPixels, false);
    return find({sprite.file, static_cast<int>(step.x), static_cast<int>(step.y), mirror}, true);
}

const Picture* TextureCache::find(const Key& key, bool svg) {
    if (auto it = textures_.find(key); it != textures_.end()) return &it->second;
    const auto& [file, width, height, mirror] = key;
    const Picture picture = load(file, width, height, svg, mirror);
    if (picture.texture == nullptr) {
        failed_.insert(file);
        return nullptr;
    }
    if (textures_.size() >= kMaxTextures) {
        for (auto& [k, p] : textures_) SDL_DestroyTexture(p.texture);
        textures_.clear();
        exactSizes_.clear();
    }
    return &textures_.emplace(key, picture).first->second;
}

namespace {

// The top-left part of `surface` (which it frees), or `surface` itself when that cannot be made.
SDL_Surface* cropped(SDL_Surface* surface, int width, int height) {
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, surface->format->format);
    if (out == nullptr) return surface;
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(surface, nullptr, out, nullptr);
    SDL_FreeSurface(surface);
    return out;
}

// Mirrors a 32-bit surface in place: bit 1 left to right, bit 2 top to bottom.
void mirrorSurface(SDL_Surface* surface, int mirror) {
    if (mirror == 0 || surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return;
    auto* pixels = static_cast<Uint8*>(surface->pixels);
    if ((mirror & 1) != 0) {
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(pixels + y * surface->pitch);
            std::reverse(row, row + surface->w);
        }
    }
    if ((mirror & 2) != 0) {
        for (int y = 0; y < surface->h / 2; ++y) {
            std::swap_ranges(pixels + y * surface->pitch, pixels + (y + 1) * surface->pitch,
                             pixels + (surface->h - 1 - y) * surface->pitch);
        }
    }
    SDL_UnlockSurface(surface);
}

// The longest run of rows whose pixels are all opaque, in a surface with an alpha channel.
void findOpaqueBand(SDL_Surface* surface, Picture& picture) {
    if (surface->format->BytesPerPixel != 4 || surface->format->Amask == 0) return;
    if (SDL_LockSurface(surface) != 0) return;
    const Uint32 amask = surface->format->Amask;
    int runStart = 0;
    for (int y = 0; y <= surface->h; ++y) {
        bool opaque = y < surface->h;
        if (opaque) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
            for (int x = 0; x < surface->w && opaque; ++x) opaque = (row[x] & amask) == amask;
        }
        if (!opaque) {
            if (y - runStart > picture.opaqueBottom - picture.opaqueTop) {
                picture.opaqueTop = runStart;
                picture.opaqueBottom = y;
            }
            runStart = y + 1;
        }
    }
    SDL_UnlockSurface(surface);
}

}  // namespace

Picture TextureCache::load(const std::string& file, int width, int height, bool svg, int mirror) {
    const std::filesystem::path path = resolve_ ? resolve_(file) : std::filesystem::path(file);
    SDL_Surface* surface = nullptr;
    if (svg) {
        if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
            surface = IMG_LoadSizedSVG_RW(rw, width, height);
            SDL_RWclose(rw);
        }
    } else {
        surface = IMG_Load(path.c_str());
    }
    if (surface == nullptr) {
        engine::Log::warning("sprite picture \"" + path.string() + "\" cannot be loaded (" +
                             IMG_GetError() + "); drawing a placeholder");
        return {};
    }
    if (svg && (surface->w > width || surface->h > height)) {
        // The rasteriser rounds its scaled size up, which can add a nearly empty column or row.
        surface = cropped(surface, std::min(surface->w, width), std::min(surface->h, height));
    }
    // In the renderer's own pixel format: the software renderer blends other formats pixel by
    // pixel through a slow general path.
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.num_texture_formats > 0 &&
        surface->format->format != info.texture_formats[0]) {
        if (SDL_Surface* converted =
                SDL_ConvertSurfaceFormat(surface, info.texture_formats[0], 0)) {
            SDL_FreeSurface(surface);
            surface = converted;
        }
    }
    mirrorSurface(surface, mirror);
    Picture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    findOpaqueBand(surface, picture);
    picture.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (picture.texture == nullptr) {
        engine::Log::warning("sprite picture \"" + path.string() + "\" cannot be made a texture (" +
                             SDL_GetError() + "); drawing a placeholder");
        return {};
    }
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    return picture;
}

}  // namespace frontend
