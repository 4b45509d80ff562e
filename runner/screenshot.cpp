#include "runner/screenshot.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/engine.h"
#include "engine/render/scene_renderer.h"
#include "frontend/content_files.h"
#include "frontend/offscreen_target.h"
#include "frontend/sdl_backend.h"
#include "frontend/sdl_libraries.h"

// Declared in the order they must be made; destroyed the other way round.
struct ScreenshotCamera::Parts {
    frontend::SdlLibraries libraries;
    std::unique_ptr<frontend::OffscreenTarget> target;
    std::unique_ptr<frontend::SdlBackend> backend;
    std::unique_ptr<engine::SceneRenderer> renderer;
};

ScreenshotCamera::ScreenshotCamera(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

ScreenshotCamera::~ScreenshotCamera() = default;

std::unique_ptr<ScreenshotCamera> ScreenshotCamera::create(engine::Engine& engine,
                                                           std::string& error) {
    auto parts = std::make_unique<Parts>();
    parts->target =
        frontend::OffscreenTarget::create(engine.screenWidth(), engine.screenHeight(), error);
    if (parts->target == nullptr) return nullptr;
    parts->backend = std::make_unique<frontend::SdlBackend>(parts->target->renderer(),
                                                            frontend::contentFileResolver(engine));
    parts->renderer = std::make_unique<engine::SceneRenderer>(engine, *parts->backend);
    return std::unique_ptr<ScreenshotCamera>(new ScreenshotCamera(std::move(parts)));
}

void ScreenshotCamera::draw() {
    parts_->renderer->render();
}

bool ScreenshotCamera::capture(const std::filesystem::path& file, std::string& error) {
    draw();
    return parts_->target->savePng(file, error);
}

ScreenshotSchedule::ScreenshotSchedule(engine::Engine& engine,
                                       std::vector<ScreenshotRequest> requests)
    : engine_(engine), pending_(std::move(requests)) {
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
}

ScreenshotSchedule::~ScreenshotSchedule() {
    if (hooked_) engine_.renderHook() = nullptr;
}

bool ScreenshotSchedule::start(std::string& error) {
    if (pending_.empty()) return true;
    camera_ = ScreenshotCamera::create(engine_, error);
    if (camera_ == nullptr) return false;
    engine_.renderHook() = [this] { onFrame(); };
    hooked_ = true;
    return true;
}

void ScreenshotSchedule::onFrame() {
    const double now = engine_.time().time;
    const double slack = 0.5 * engine_.config().frameTime;
    while (!pending_.empty() && pending_.front().at <= now + slack) {
        const ScreenshotRequest r = pending_.front();
        pending_.erase(pending_.begin());
        std::string error;
        if (camera_->capture(r.file, error)) {
            taken_.push_back({r.file, r.at, now});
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
