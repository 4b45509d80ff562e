/*
 * Turns sprite files into SDL textures and keeps them in one ordered map keyed by sprite address,
 * raster size and mirroring, so that all variants of a sprite lie side by side. A lookup picks a
 * key, then finds or creates its entry; a new entry is rasterised and uploaded on the spot, or in
 * the background mode handed to the worker as a job with an id. beginFrame() collects finished
 * rasters and matches them to entries by that id, dropping those whose entry has been forgotten.
 * The frame counter it advances also marks what was drawn in the current frame, which eviction and
 * scene changes spare. The ready and pending counts and the byte total must change together with
 * the entries, since the budget and the heap trim rest on them.
 */
#include "platform/sdl/texture_cache.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/assets.h"
#include "engine/log.h"
#include "platform/heap/heap_trim.h"

namespace frontend {
namespace {

bool isSvg(std::string_view file) {
    return file.size() >= 4 &&
           (file.ends_with(".svg") || file.ends_with(".SVG") || file.ends_with(".Svg"));
}

}  // namespace

// Remembers the renderer's first listed texture format, which jobFor() hands to each raster job.
// It stays 0 when there is no renderer or it cannot be queried.
TextureCache::TextureCache(SDL_Renderer* renderer, Resolver resolve)
    : renderer_(renderer), resolve_(std::move(resolve)) {
    SDL_RendererInfo info;
    if (renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
        info.num_texture_formats > 0) {
        format_ = info.texture_formats[0];
    }
}

// Textures belong to the renderer, so the cache must be destroyed before it.
TextureCache::~TextureCache() {
    worker_.reset();  // first: it may still be rasterising
    // Results of failed rasters carry a null surface, which SDL_FreeSurface ignores.
    for (RasterResult& r : finished_) SDL_FreeSurface(r.surface);
    for (auto& [key, e] : entries_) {
        if (e.picture.texture != nullptr) SDL_DestroyTexture(e.picture.texture);
    }
}

// Gives whole-pixel sizes of at least 1 by 1. A negative drawn size counts by its magnitude, and a
// sprite without a positive size of its own takes the exact path, as the steps would divide by
// zero.
engine::Vec2 TextureCache::rasterSize(engine::Vec2 own, engine::Vec2 drawn, bool exact) {
    drawn = glm::abs(drawn);
    engine::Vec2 size;
    if (exact || own.x <= 0.f || own.y <= 0.f) {
        size = glm::max(glm::round(drawn), engine::Vec2(1.f));
    } else {
        // The more demanding axis decides, which keeps the sprite's proportions. A 100 by 50
        // sprite drawn at 130 by 60 needs 1.3, so the scale doubles from 0.125 up to 2 and the
        // raster is 200 by 100. Doubling ends at 64 whatever the need.
        const float need = std::max(drawn.x / own.x, drawn.y / own.y);
        float scale = 0.125f;
        while (scale < need && scale < 64.f) scale *= 2.f;
        size = glm::max(glm::round(own * scale), engine::Vec2(1.f));
    }
    // Both sides shrink by the same factor: 8192 by 1000 becomes 4096 by 500.
    const float longest = std::max(size.x, size.y);
    if (longest > kMaxSide) {
        size = glm::max(glm::round(size * (kMaxSide / longest)), engine::Vec2(1.f));
    }
    return size;
}

TextureCache::Key TextureCache::exactKey(const engine::Sprite& sprite, engine::Vec2 drawnPixels,
                                         int mirror) {
    const engine::Vec2 exact = rasterSize(sprite.size, drawnPixels, true);
    return {&sprite, static_cast<int>(exact.x), static_cast<int>(exact.y), mirror};
}

// Pictures other than SVG have one entry per mirroring, under size 0 by 0. SVG keys are at least 1
// by 1, so the two kinds never share a key.
TextureCache::Key TextureCache::keyFor(const engine::Sprite& sprite, engine::Vec2 drawnPixels,
                                       int mirror, bool svg) {
    if (!svg) return {&sprite, 0, 0, mirror};
    // The exact size first; a new size beyond the allowance goes to the power-of-two steps.
    const Key exact = exactKey(sprite, drawnPixels, mirror);
    if (entries_.count(exact) != 0) return exact;
    // Counts the new exact sizes handed out, not the textures kept: evicting one does not lower
    // the count. It starts again when the sprite is forgotten or a scene is prepared.
    int& exactCount = exactSizes_[{&sprite, mirror}];
    if (exactCount < kExactSizes) {
        ++exactCount;
        return exact;
    }
    const engine::Vec2 step = rasterSize(sprite.size, drawnPixels, false);
    return {&sprite, static_cast<int>(step.x), static_cast<int>(step.y), mirror};
}

// The returned picture points into its map entry. Map nodes do not move when others are added or
// removed, so the pointer holds until that entry itself is erased.
TextureCache::Lookup TextureCache::get(const engine::Sprite& sprite, engine::Vec2 drawnPixels,
                                       bool flipX, bool flipY) {
    if (sprite.file.empty() || failed_.count(&sprite) != 0) return {};
    const int mirror = mirrorOf(flipX, flipY);
    const bool svg = isSvg(sprite.file);
    bool scenePicture = false;
    if (background_ && svg && scenePictures_.count(&sprite) != 0) {
        // A picture of the scene: the size asked for when it was made, else the nearest one;
        // mirrored as a builder flipped it, made once at the size asked for.
        scenePicture = true;
        const auto it = entries_.find(exactKey(sprite, drawnPixels, mirror));
        if (it == entries_.end() || it->second.file != sprite.file) {
            const Lookup near = nearest(sprite, drawnPixels, mirror);
            if (near.picture != nullptr || near.pending) return near;
        }
    }
    // Scene pictures use the exact key directly and so take nothing from the kExactSizes
    // allowance.
    Entry* e = entry(scenePicture ? exactKey(sprite, drawnPixels, mirror)
                                  : keyFor(sprite, drawnPixels, mirror, svg),
                     sprite, svg);
    if (e == nullptr) return {};
    if (e->pending) return {fallback(sprite, mirror), true};
    // These two stamps keep the picture from eviction during this frame and from being dropped as
    // another scene's.
    e->lastUse = frame_;
    e->scene = scene_;
    return {&e->picture, false};
}

// With ready sizes 50, 120 and 200 square, drawing at 100 picks 120 and drawing at 300 picks 200.
// Any ready size wins over one in the making, and the pick is stamped as used just as in get().
TextureCache::Lookup TextureCache::nearest(const engine::Sprite& sprite, engine::Vec2 drawn,
                                           int mirror) {
    drawn = glm::abs(drawn);
    Entry* covering = nullptr;
    Entry* largest = nullptr;
    bool pending = false;
    const auto area = [](const Entry* e) { return e->picture.width * e->picture.height; };
    // Widths, heights and mirrorings are never negative, so this key sorts at or before the
    // sprite's first entry, and the walk ends at the next sprite.
    for (auto it = entries_.lower_bound({&sprite, 0, 0, 0});
         it != entries_.end() && std::get<0>(it->first) == &sprite; ++it) {
        Entry& e = it->second;
        if (std::get<3>(it->first) != mirror || e.file != sprite.file) continue;
        if (e.pending) {
            pending = true;
            continue;
        }
        // Within a pixel and a half counts as covering: drawn without scaling.
        const bool covers = e.picture.width + 1.5f >= drawn.x && e.picture.height + 1.5f >= drawn.y;
        // A picture 99 pixels wide still covers 100.5.
        if (covers && (covering == nullptr || area(&e) < area(covering))) covering = &e;
        if (largest == nullptr || area(&e) > area(largest)) largest = &e;
    }
    Entry* best = covering != nullptr ? covering : largest;
    if (best == nullptr) return {nullptr, pending};
    best->lastUse = frame_;
    best->scene = scene_;
    return {&best->picture, false};
}

void TextureCache::prepareScene(std::span<const ScenePicture> pictures) {
    // Advanced before any entry is touched, so that the entries named below carry the new number
    // and dropOtherScenes() can tell them from the old ones.
    ++scene_;
    scenePictures_.clear();
    for (const ScenePicture& p : pictures) {
        if (p.sprite == nullptr || p.sprite->file.empty() || failed_.count(p.sprite) != 0) continue;
        const int mirror = mirrorOf(p.flipX, p.flipY);
        const bool svg = isSvg(p.sprite->file);
        scenePictures_.insert(p.sprite);
        // Without the background, pictures are made exactly when first drawn.
        if (!background_) continue;
        const Key key = svg ? exactKey(*p.sprite, p.pixels, mirror) : Key{p.sprite, 0, 0, mirror};
        // A new entry has the number already; this stamps those kept from an earlier scene, which
        // are then reused instead of made again.
        if (Entry* e = entry(key, *p.sprite, svg)) e->scene = scene_;
    }
    if (worker_ != nullptr) {
        // The pictures in the making arrive together over the first frames: room for them all.
        worker_->reserveResults(pendingCount_);
        finished_.reserve(pendingCount_);
    }
    dropOtherScenes();
    trimDue_ = true;
}

void TextureCache::dropOtherScenes() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        // Entries in the making stay whichever scene asked for them, because their jobs are
        // already with the worker. If nothing stamps them later, the next scene change drops them.
        if (e.pending || e.scene == scene_) {
            ++it;
            continue;
        }
        if (e.lastUse >= frame_) {  // drawn in this frame: this scene shows it too
            e.scene = scene_;
            ++it;
            continue;
        }
        if (e.picture.texture != nullptr) {
            SDL_DestroyTexture(e.picture.texture);
            --readyCount_;
            readyBytes_ -= bytesOf(e.picture);
        }
        it = entries_.erase(it);
    }
    // Each scene starts with a full allowance of exact sizes.
    exactSizes_.clear();
}

void TextureCache::prepare(const engine::Sprite& sprite, engine::Vec2 drawnPixels, bool flipX,
                           bool flipY) {
    if (!background_ || sprite.file.empty() || failed_.count(&sprite) != 0) return;
    const int mirror = mirrorOf(flipX, flipY);
    const bool svg = isSvg(sprite.file);
    if (svg && scenePictures_.count(&sprite) != 0) {
        // The scene's pictures are made already: get() draws from the nearest size.
        const Lookup near = nearest(sprite, drawnPixels, mirror);
        if (near.picture != nullptr || near.pending) return;
    }
    entry(keyFor(sprite, drawnPixels, mirror, svg), sprite, svg);
}

// In the background mode the entry comes back pending and a failure shows only later, in finish().
// Otherwise the picture is ready on return, or the result is nullptr.
TextureCache::Entry* TextureCache::entry(const Key& key, const engine::Sprite& sprite, bool svg) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (it->second.file == sprite.file) return &it->second;
        forget(sprite);  // a sprite of another library where this one was
        it = entries_.end();
    }
    Entry fresh;
    fresh.file = sprite.file;
    fresh.id = nextId_++;
    fresh.scene = scene_;
    Entry& e = entries_.emplace(key, std::move(fresh)).first->second;
    if (background_) {
        if (worker_ == nullptr) worker_ = std::make_unique<RasterWorker>();
        e.pending = true;
        ++pendingCount_;
        // Registered under its id rather than by pointer, so that forget() can cancel the entry
        // while the worker is still busy with it.
        byId_.emplace(e.id, key);
        worker_->submit(jobFor(key, sprite, svg, e.id));
        return &e;
    }
    RasterResult result = rasterise(jobFor(key, sprite, svg, e.id));
    if (!upload(e, result)) {
        // The order matters: forget() also clears the failure mark, so the mark is set after it.
        // The entry is gone from here on and must not be touched.
        forget(sprite);
        failed_.insert(&sprite);
        return nullptr;
    }
    return &e;
}

// Resolves the path here, on the calling thread, and passes the sprite's data without the sprite's
// address. An empty resolver means the file name is used as the path.
RasterJob TextureCache::jobFor(const Key& key, const engine::Sprite& sprite, bool svg,
                               std::uint64_t id) const {
    RasterJob job;
    job.id = id;
    job.path = resolve_ ? resolve_(sprite.file) : std::filesystem::path(sprite.file);
    job.width = std::get<1>(key);
    job.height = std::get<2>(key);
    job.svg = svg;
    job.mirror = std::get<3>(key);
    job.format = format_;
    return job;
}

// Takes over the surface and frees it whether or not the texture can be made. On failure the
// counts are unchanged and the caller removes the entry.
bool TextureCache::upload(Entry& e, RasterResult& result) {
    e.pending = false;
    if (result.surface == nullptr) {
        engine::Log::warning("sprite picture \"" + e.file + "\" cannot be loaded (" + result.error +
                             "); drawing a placeholder");
        return false;
    }
    Picture picture;
    picture.width = result.surface->w;
    picture.height = result.surface->h;
    picture.opaqueTop = result.opaqueTop;
    picture.opaqueBottom = result.opaqueBottom;
    picture.texture = SDL_CreateTextureFromSurface(renderer_, result.surface);
    SDL_FreeSurface(result.surface);
    result.surface = nullptr;
    if (picture.texture == nullptr) {
        engine::Log::warning("sprite picture \"" + e.file + "\" cannot be made a texture (" +
                             SDL_GetError() + "); drawing a placeholder");
        return false;
    }
    SDL_SetTextureBlendMode(picture.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(picture.texture, SDL_ScaleModeLinear);
    e.picture = picture;
    // Stamped before the budget check, so that the eviction below cannot take the picture just
    // made.
    e.lastUse = frame_;
    ++readyCount_;
    readyBytes_ += bytesOf(picture);
    if (overBudget()) evictLeastRecentlyUsed();
    return true;
}

const Picture* TextureCache::fallback(const engine::Sprite& sprite, int mirror) const {
    // The largest ready size of the same picture; drawn scaled until the right one is there.
    const Picture* best = nullptr;
    for (auto it = entries_.lower_bound({&sprite, 0, 0, 0});
         it != entries_.end() && std::get<0>(it->first) == &sprite; ++it) {
        const Entry& e = it->second;
        if (e.pending || std::get<3>(it->first) != mirror || e.file != sprite.file) continue;
        if (best == nullptr || e.picture.width * e.picture.height > best->width * best->height) {
            best = &e.picture;
        }
    }
    return best;
}

void TextureCache::beginFrame() {
    ++frame_;
    if (worker_ != nullptr) {
        worker_->take(finished_);
        // A scene's pictures arrive together: made into textures all at once they would make
        // one frame as long as all their copies, so each frame takes a share.
        std::size_t bytes = 0;
        std::size_t done = 0;
        // The budget is checked before each picture, so the last one may go past it. Of three
        // pictures of 3 MiB, two are uploaded in this frame and the third waits for the next.
        // Failed rasters cost nothing.
        for (; done < finished_.size() && bytes < kUploadBytesPerFrame; ++done) {
            const SDL_Surface* surface = finished_[done].surface;
            if (surface != nullptr) bytes += static_cast<std::size_t>(surface->pitch) * surface->h;
            finish(std::move(finished_[done]));
        }
        finished_.erase(finished_.begin(), finished_.begin() + static_cast<std::ptrdiff_t>(done));
    }
    // Pending entries count down only in finish() or forget(), so this waits until the rasters are
    // uploaded and their surfaces freed.
    if (trimDue_ && pendingCount_ == 0) {
        // The previous scene's pictures and the rasteriser's scratch memory are free now: give
        // the pages back, so that scene after scene leaves no growing heap behind.
        trimDue_ = false;
        platform_heap::releaseFreeHeap();
    }
}

void TextureCache::waitForRasteriser() {
    if (worker_ != nullptr) worker_->waitIdle();
}

void TextureCache::finishPending() {
    if (worker_ == nullptr) return;
    worker_->waitIdle();
    worker_->take(finished_);
    for (RasterResult& r : finished_) finish(std::move(r));
    finished_.clear();
}

// Owns the result's surface on each path: upload() frees it, or it is freed here when the entry no
// longer exists.
void TextureCache::finish(RasterResult result) {
    const auto id = byId_.find(result.id);
    if (id == byId_.end()) {  // forgotten meanwhile
        SDL_FreeSurface(result.surface);
        return;
    }
    const Key key = id->second;
    byId_.erase(id);
    --pendingCount_;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        SDL_FreeSurface(result.surface);
        return;
    }
    if (!upload(it->second, result)) {
        const engine::Sprite* sprite = std::get<0>(key);
        entries_.erase(it);
        // The mark covers the whole sprite, so get() and prepare() stop trying its other sizes
        // too, until forget() clears it.
        failed_.insert(sprite);
    }
}

// Removes all sizes and mirrorings held for this address, with the counts, the allowance and the
// failure mark, so that another sprite at the address starts afresh. A job already submitted is
// not stopped; without its id in byId_, finish() discards the raster.
void TextureCache::forget(const engine::Sprite& sprite) {
    for (auto it = entries_.lower_bound({&sprite, 0, 0, 0});
         it != entries_.end() && std::get<0>(it->first) == &sprite;) {
        Entry& e = it->second;
        if (e.pending) {
            byId_.erase(e.id);
            --pendingCount_;
        } else if (e.picture.texture != nullptr) {
            SDL_DestroyTexture(e.picture.texture);
            --readyCount_;
            readyBytes_ -= bytesOf(e.picture);
        }
        it = entries_.erase(it);
    }
    for (int mirror = 0; mirror < 4; ++mirror) exactSizes_.erase({&sprite, mirror});
    failed_.erase(&sprite);
}

// Each round scans all entries for the oldest frame stamp and removes one, until both limits hold.
// Pending entries are passed over, as they have no texture and count towards neither limit.
void TextureCache::evictLeastRecentlyUsed() {
    // Pictures drawn in this frame stay, even over the limit.
    while (overBudget()) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.pending || it->second.lastUse >= frame_) continue;
            if (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse) {
                oldest = it;
            }
        }
        if (oldest == entries_.end()) return;
        SDL_DestroyTexture(oldest->second.picture.texture);
        --readyCount_;
        readyBytes_ -= bytesOf(oldest->second.picture);
        entries_.erase(oldest);
    }
}

}  // namespace frontend
