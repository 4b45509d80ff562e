/*
 * Draws engine frames into an SDL picture in memory and saves them as PNG, on demand or at
 * requested times. Both ways get their picture from openOffscreen. The camera runs its own
 * SceneRenderer over it. The schedule is itself the render back-end: wantsFrame tests whether a
 * request is due and fixes the time limit, the drawing calls pass through to the picture, and
 * endFrame saves it for the requests within that limit. So start comes before any drawing, and
 * wantsFrame before the endFrame that uses its limit.
 */
#include "runner/screenshot.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/engine.h"
#include "engine/render/scene_renderer.h"
#include "platform/sdl_loader/sdl_desktop_module.h"

namespace {

// The offscreen picture of the SDL desktop module, loaded here when it is not yet.
std::unique_ptr<platform_sdl::OffscreenPicture> openOffscreen(
    int width, int height, const std::filesystem::path& contentDir, std::string& error) {
    platform_sdl::SdlDesktopModule& module = platform_sdl::desktopModule();
    platform_sdl::SdlDesktop* desktop = module.desktop();
    if (desktop == nullptr) {
        error = "the SDL desktop module " TK_SDL_DESKTOP_MODULE_FILE " cannot be used (" +
                module.why() + ")";
        return nullptr;
    }
    return desktop->openOffscreen(width, height, contentDir, error);
}

}  // namespace

struct ScreenshotCamera::Parts {
    // Declared before the renderer, which is built on this picture's back-end: members are
    // destroyed in reverse order, so the renderer goes first.
    std::unique_ptr<platform_sdl::OffscreenPicture> offscreen;
    std::unique_ptr<engine::SceneRenderer> renderer;
};

ScreenshotCamera::ScreenshotCamera(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

// Defaulted here, where Parts is complete, because the header only declares it and unique_ptr
// needs the full type to delete it.
ScreenshotCamera::~ScreenshotCamera() = default;

std::unique_ptr<ScreenshotCamera> ScreenshotCamera::create(engine::Engine& engine,
                                                           std::string& error) {
    auto parts = std::make_unique<Parts>();
    parts->offscreen = openOffscreen(engine.screenWidth(), engine.screenHeight(),
                                     engine.config().contentDir, error);
    if (parts->offscreen == nullptr) return nullptr;
    parts->renderer = std::make_unique<engine::SceneRenderer>(engine, parts->offscreen->drawing());
    // Drawn frames make their pictures in the background, as a window's do.
    parts->offscreen->setBackground(true);
    return std::unique_ptr<ScreenshotCamera>(new ScreenshotCamera(std::move(parts)));
}

void ScreenshotCamera::draw() {
    parts_->renderer->render();
}

bool ScreenshotCamera::capture(const std::filesystem::path& file, std::string& error) {
    // A picture shows every picture exactly: made now when it is missing.
    platform_sdl::OffscreenPicture& picture = *parts_->offscreen;
    picture.finishPending();
    picture.setBackground(false);
    draw();
    // Restored before saving, so a failed write still leaves later draw() calls in background
    // mode.
    picture.setBackground(true);
    return picture.savePng(file, error);
}

ScreenshotSchedule::ScreenshotSchedule(std::vector<ScreenshotRequest> requests, int width,
                                       int height, std::filesystem::path contentDir)
    : pending_(std::move(requests)),
      width_(width),
      height_(height),
      contentDir_(std::move(contentDir)) {
    // Earliest first, so the front is the only request wantsFrame has to test; requests for the
    // same time keep their given order.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
}

ScreenshotSchedule::~ScreenshotSchedule() = default;

bool ScreenshotSchedule::start(std::string& error) {
    if (pending_.empty()) return true;
    offscreen_ = openOffscreen(width_, height_, contentDir_, error);
    return offscreen_ != nullptr;
}

// Needs a start that made the picture: with no requests, start returns true and leaves offscreen_
// null.
engine::RenderBackend& ScreenshotSchedule::backend() const {
    return offscreen_->drawing();
}

bool ScreenshotSchedule::wantsFrame(const engine::Time& time) {
    if (offscreen_ == nullptr || pending_.empty()) return false;
    frameTime_ = time.time;
    // At 60 frames a second the half frame is about 0.0083 s: a request at 2 is due in a frame at
    // 1.99999 (limit about 2.0083) but not in the one at 1.9833 (limit about 1.9917).
    dueBy_ = time.time + 0.5 * time.deltaTime;
    return pending_.front().at <= dueBy_;
}

engine::Vec2 ScreenshotSchedule::outputSize() const {
    return backend().outputSize();
}

void ScreenshotSchedule::beginFrame(engine::Color clear) {
    backend().beginFrame(clear);
}

void ScreenshotSchedule::drawSprite(const engine::SpriteDraw& sprite) {
    backend().drawSprite(sprite);
}

void ScreenshotSchedule::drawLine(std::span<const engine::Vec2> points, float width,
                                  engine::Color color) {
    backend().drawLine(points, width, color);
}

void ScreenshotSchedule::drawUiRect(const engine::UiRect& rect, engine::Color color) {
    backend().drawUiRect(rect, color);
}

void ScreenshotSchedule::drawUiImage(const engine::UiRect& rect, const engine::Sprite& sprite,
                                     engine::Color color, bool preserveAspect) {
    backend().drawUiImage(rect, sprite, color, preserveAspect);
}

void ScreenshotSchedule::drawUiText(const engine::TextDraw& text) {
    backend().drawUiText(text);
}

void ScreenshotSchedule::drawPixels(const engine::UiRect& rect, const std::uint8_t* rgba, int width,
                                    int height, bool opaque) {
    backend().drawPixels(rect, rgba, width, height, opaque);
}

void ScreenshotSchedule::endFrame() {
    backend().endFrame();
    // One frame can serve several requests: with a limit of 2.0083, requests at 2.0 and 2.005 both
    // save this same picture.
    while (!pending_.empty() && pending_.front().at <= dueBy_) {
        // Copied because the erase below destroys the element. The request leaves the list before
        // the save, so a failed write is recorded once and not tried again in the next frame.
        const ScreenshotRequest r = pending_.front();
        pending_.erase(pending_.begin());
        std::string error;
        if (offscreen_->savePng(r.file, error)) {
            taken_.push_back({r.file, r.at, frameTime_});
        } else {
            errors_.push_back(error);
        }
    }
}

std::vector<std::string> ScreenshotSchedule::problems() const {
    std::vector<std::string> out = errors_;
    for (const auto& r : pending_) {
        std::ostringstream line;
        line << "screenshot \"" << r.file.string() << "\" at " << r.at
             << " s not taken: the run ended first";
        out.push_back(line.str());
    }
    return out;
}
