#pragma once
// Sprite pictures as textures of one SDL renderer. SVG files are rasterised at the size they are
// drawn at, so that drawing copies pixels without scaling them (what costs most in the software
// renderer); a picture drawn at many sizes (one that grows or shrinks) falls back to a few
// power-of-two steps of its own size. PNG files are loaded once. A file that cannot be loaded is
// reported once and then skipped (the caller draws a placeholder).
//
// In the background mode (a window) pictures are rasterised on a worker thread: a picture asked
// for before it is ready is drawn from another size of the same picture when there is one, else
// not at all for that frame, and the scene asks ahead (prepare) for what is about to come into
// view, so that no frame waits for a rasteriser. Finished rasters are uploaded at the start of a
// frame. Otherwise (screenshots) a picture is made in the frame that first needs it, so that a
// picture is exact in every frame. Textures not used for the longest time go first when more
// than kMaxTextures are kept, or more than kMaxBytes of pixels. Looking up a kept picture allocates
// nothing.
//
// When a scene loads, the scene names every picture it can show at the sizes it draws them
// (prepareScene): they are all made in the background at once, the previous scene's other
// pictures go, and from then on a picture of the scene drawn at a size it was not made at (an
// animation swelling it, say) is drawn from the nearest size made for it, so that a ride makes
// no new texture after its first moments.
#include <SDL.h>
#include <cstddef>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math.h"
#include "platform/sdl/raster_worker.h"

namespace engine {
struct Sprite;
}

namespace frontend {

// A loaded picture: its texture, its size and the band of rows in which every pixel is opaque
// (those can be copied without blending, which the software renderer does ten times faster).
// A picture a scene can show, at the size it is drawn at (pixels) and mirrored as drawn.
struct ScenePicture {
    const engine::Sprite* sprite = nullptr;
    engine::Vec2 pixels{0.f};
    bool flipX = false;
    bool flipY = false;
};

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

    struct Lookup {
        const Picture* picture = nullptr;  // nullptr: nothing to draw (yet)
        bool pending = false;  // still being made: draw nothing rather than a placeholder
    };
    // The sprite's picture for drawing at `drawnPixels`. Mirrored pictures are kept mirrored, so
    // that drawing them is a plain copy too.
    Lookup get(const engine::Sprite& sprite, engine::Vec2 drawnPixels, bool flipX = false,
               bool flipY = false);
    // Starts making the picture get() will ask for, in the background mode; else nothing.
    void prepare(const engine::Sprite& sprite, engine::Vec2 drawnPixels, bool flipX = false,
                 bool flipY = false);

    // The pictures of the scene that has just loaded (see above). In the background mode they
    // are started in this order, after what is already asked for.
    void prepareScene(std::span<const ScenePicture> pictures);
    // Whether `sprite` is one of the current scene's pictures.
    bool inScene(const engine::Sprite& sprite) const { return scenePictures_.count(&sprite) != 0; }

    void setBackground(bool background) { background_ = background; }
    bool background() const { return background_; }
    // At the start of each frame: uploads finished rasters.
    void beginFrame();
    // Waits for every raster in the making and uploads it.
    void finishPending();
    bool anyPending() const { return pendingCount_ > 0; }
    // Waits until the worker has made every picture asked for, without turning them into
    // textures: the frames that follow do that, a share each.
    void waitForRasteriser();

    // Pictures kept (ready ones).
    std::size_t size() const { return readyCount_; }

    // The raster size for an SVG sprite drawn at `drawn` pixels: `drawn` itself while the file
    // has been rasterised at fewer than kExactSizes sizes, else its own size times the smallest
    // power of two (from 1/8 up) that covers `drawn`; at most kMaxSide on a side.
    static engine::Vec2 rasterSize(engine::Vec2 own, engine::Vec2 drawn, bool exact);
    static constexpr int kMaxSide = 4096;
    static constexpr int kExactSizes = 4;
    static constexpr std::size_t kMaxTextures = 512;
    // Pixels kept, four bytes each: with the software renderer every texture is a picture in
    // main memory, so this bounds the window's resident memory.
    static constexpr std::size_t kMaxBytes = std::size_t{40} << 20;

    // Bytes of pixels of the pictures kept.
    std::size_t bytes() const { return readyBytes_; }

  private:
    // Sprites live in their content library for its whole life; the file is checked on each
    // hit, so that a sprite of another library at the same address is never mistaken for it.
    using Key = std::tuple<const engine::Sprite*, int, int, int>;  // width, height, mirroring
    struct Entry {
        std::string file;
        Picture picture;
        std::uint64_t id = 0;
        std::uint64_t lastUse = 0;  // frame
        std::uint64_t scene = 0;    // the last scene that showed or named it
        bool pending = false;
    };

    static int mirrorOf(bool flipX, bool flipY) { return (flipX ? 1 : 0) | (flipY ? 2 : 0); }
    static Key exactKey(const engine::Sprite& sprite, engine::Vec2 drawnPixels, int mirror);
    // For a picture of the scene at a size it was not made at: the smallest ready size that
    // covers `drawn`, else the largest; pending when only sizes in the making are there. Empty
    // (nothing pending either) when there is no size of it at all.
    Lookup nearest(const engine::Sprite& sprite, engine::Vec2 drawn, int mirror);
    // Lets go of ready pictures neither named by the current scene nor drawn in this frame.
    void dropOtherScenes();

    Key keyFor(const engine::Sprite& sprite, engine::Vec2 drawnPixels, int mirror, bool svg);
    // The entry for `key`, made (or started) when missing; nullptr when the file failed.
    Entry* entry(const Key& key, const engine::Sprite& sprite, bool svg);
    const Picture* fallback(const engine::Sprite& sprite, int mirror) const;
    RasterJob jobFor(const Key& key, const engine::Sprite& sprite, bool svg,
                     std::uint64_t id) const;
    void finish(RasterResult result);
    bool upload(Entry& e, RasterResult& result);
    void forget(const engine::Sprite& sprite);
    void evictLeastRecentlyUsed();
    static std::size_t bytesOf(const Picture& p) {
        return static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4u;
    }
    bool overBudget() const { return readyCount_ > kMaxTextures || readyBytes_ > kMaxBytes; }

    SDL_Renderer* renderer_;
    Resolver resolve_;
    Uint32 format_ = 0;
    bool background_ = false;
    std::map<Key, Entry> entries_;
    std::map<std::uint64_t, Key> byId_;  // entries in the making
    std::set<const engine::Sprite*> failed_;
    std::map<std::pair<const engine::Sprite*, int>, int> exactSizes_;  // per sprite and mirroring
    std::set<const engine::Sprite*> scenePictures_;
    std::uint64_t scene_ = 0;  // scenes named so far
    bool trimDue_ = false;     // hand freed heap back once the scene's pictures are in
    std::size_t readyCount_ = 0;
    std::size_t readyBytes_ = 0;
    std::size_t pendingCount_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t nextId_ = 1;
    // Pixels made into textures per frame at most (one picture always goes); about a
    // millisecond of copying.
    static constexpr std::size_t kUploadBytesPerFrame = 4u << 20;
    std::vector<RasterResult> finished_;    // made by the worker, not yet textures
    std::unique_ptr<RasterWorker> worker_;  // started with the first background job
};

}  // namespace frontend
