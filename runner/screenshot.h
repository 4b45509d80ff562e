#pragma once
// Offscreen pictures of the game: the engine's frame drawn by SDL's software renderer into a
// picture in memory and written as PNG. Needs no display and no GPU; the SDL desktop module
// (platform/sdl_loader) is loaded when the first camera or schedule with requests starts.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/render_backend.h"
#include "runner/options.h"

namespace engine {
class Engine;
}
namespace platform_sdl {
class OffscreenPicture;
}

// Draws an existing engine offscreen on demand (tests, the render benchmark).
class ScreenshotCamera {
  public:
    // Draws at the engine's screen size. nullptr with `error` set when drawing is impossible.
    static std::unique_ptr<ScreenshotCamera> create(engine::Engine& engine, std::string& error);
    ~ScreenshotCamera();
    ScreenshotCamera(const ScreenshotCamera&) = delete;
    ScreenshotCamera& operator=(const ScreenshotCamera&) = delete;

    // Draws the engine's current state and writes it to `file`; false with `error` set.
    bool capture(const std::filesystem::path& file, std::string& error);
    // Draws the current state without writing it (for timing).
    void draw();

  private:
    struct Parts;
    explicit ScreenshotCamera(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

// The drawing back-end of a headless run that takes pictures: it asks the engine to draw only
// the frames it keeps, each request in the first frame at or after its time (less half a frame,
// so "--at 2" is the frame at 2 s even with rounding), and writes them as PNG.
class ScreenshotSchedule final : public engine::RenderBackend {
  public:
    struct Taken {
        std::filesystem::path file;
        double at = 0.0;    // asked for
        double time = 0.0;  // game time of the frame drawn
    };

    // Pictures of `width` x `height` pixels; picture files of content under `contentDir`.
    ScreenshotSchedule(std::vector<ScreenshotRequest> requests, int width, int height,
                       std::filesystem::path contentDir);
    ~ScreenshotSchedule() override;
    ScreenshotSchedule(const ScreenshotSchedule&) = delete;
    ScreenshotSchedule& operator=(const ScreenshotSchedule&) = delete;

    // Makes the offscreen renderer (before the engine is handed this back-end); false with
    // `error` set when pictures cannot be drawn. True at once when nothing is asked for.
    bool start(std::string& error);
    // Whether the engine should draw through this back-end: started with requests.
    bool drawing() const { return offscreen_ != nullptr; }

    bool wantsFrame(const engine::Time& time) override;
    engine::Vec2 outputSize() const override;
    void beginFrame(engine::Color clear) override;
    void drawSprite(const engine::SpriteDraw& sprite) override;
    void drawLine(std::span<const engine::Vec2> points, float width, engine::Color color) override;
    void drawUiRect(const engine::UiRect& rect, engine::Color color) override;
    void drawUiImage(const engine::UiRect& rect, const engine::Sprite& sprite, engine::Color color,
                     bool preserveAspect) override;
    void drawUiText(const engine::TextDraw& text) override;
    void drawPixels(const engine::UiRect& rect, const std::uint8_t* rgba, int width, int height,
                    bool opaque) override;
    // Writes the frame to every request that is due.
    void endFrame() override;

    const std::vector<Taken>& taken() const { return taken_; }
    // Problems met while writing (one line each) and requests the run ended before.
    std::vector<std::string> problems() const;
    // Whether a due screenshot could not be written.
    bool lostAny() const { return !errors_.empty(); }

  private:
    engine::RenderBackend& backend() const;

    std::vector<ScreenshotRequest> pending_;
    int width_;
    int height_;
    std::filesystem::path contentDir_;
    std::unique_ptr<platform_sdl::OffscreenPicture> offscreen_;
    double frameTime_ = 0.0;  // game time of the frame being drawn
    double dueBy_ = -1.0;     // requests up to this time are taken in that frame
    std::vector<Taken> taken_;
    std::vector<std::string> errors_;
};
