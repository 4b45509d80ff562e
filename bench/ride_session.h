#pragma once
// A shipped scene played headless by the autoplay child, for the benchmarks: the build list's
// scenes, which of them are rides, and a ride stepped frame by frame with its phase (riding, or
// arrived at the end platform with the end menu up).
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "framework/plugin_manager.h"
#include "platform/ffmpeg_loader/lazy_video_backend.h"
#include "runner/autoplay.h"
#include "runner/game_start.h"
#include "train/plat_form.h"
#include "train/train_body.h"

namespace bench {

inline engine::EngineConfig shippedConfig(const char* dataFolder) {
    engine::Log::setConsoleLevel(engine::LogLevel::Error);
    // The clips and the splash video the build generates.
    ::setenv("TK_GENERATED_CONTENT_DIR", TK_BINARY_DIR "/content", /*overwrite=*/0);
    registerGameComponents(engine::content::ComponentRegistry::global());
    engine::EngineConfig c;
    c.contentDir = defaultContentDir();
    c.dataDir = std::filesystem::temp_directory_path() / dataFolder;
    c.seed = 1;
    return c;
}

// The build list of the shipped content.
inline std::vector<std::string> buildList() {
    engine::Engine e(shippedConfig("tk-bench-list"));
    return e.content() != nullptr ? e.content()->buildList() : std::vector<std::string>{};
}

// The scenes of the build list that carry a train.
inline std::vector<std::string> rideScenes() {
    std::vector<std::string> rides;
    for (const std::string& scene : buildList()) {
        engine::Engine e(shippedConfig("tk-bench-list"));
        if (e.scenes().loadSceneNow(scene) && e.findComponent<TrainBody>() != nullptr) {
            rides.push_back(scene);
        }
    }
    return rides;
}

class RideSession {
  public:
    // `withChild`: the autoplay child plays (and finds its way out of a screen); otherwise the
    // scene runs untouched. Videos play through FFmpeg, as in the game.
    explicit RideSession(const std::string& scene, engine::EngineConfig config,
                         bool withChild = true)
        : device_(deviceFactsFor(config, /*offline=*/true)),
          video_(/*waitWhenAsked=*/true),
          child_(config.seed),
          withChild_(withChild) {
        GameStatics::resetAll();
        engine::Platform platform;
        platform.device = &device_;
        platform.video = &video_;
        engine_ = std::make_unique<engine::Engine>(config, platform);
        // In the game the home screen's first event has made the framework's manager before
        // any ride starts; so here, or the ride's end would pay for making it.
        NorrikPlugin::PluginManager::Instance(*engine_);
        loaded_ = engine_->scenes().loadSceneNow(scene);
        scene_ = scene;
    }
    bool loaded() const { return loaded_; }
    engine::Engine& engine() { return *engine_; }

    // The child's input for the next frame; then the caller steps the engine.
    void beforeFrame() {
        const double now = first_ ? 0.0 : engine_->time().time + engine_->config().frameTime;
        first_ = false;
        if (withChild_) child_.beforeFrame(*engine_, now);
    }
    bool arrived() const { return PlatForm::trainArrived; }
    // Still on the scene it started with (the child leaves an end menu after a while).
    bool onScene() const { return engine_->scenes().activeSceneName() == scene_; }

  private:
    platform_desktop::DesktopDeviceFacts device_;
    platform_video::LazyVideoBackend video_;
    Autoplay child_;
    bool withChild_;
    std::unique_ptr<engine::Engine> engine_;
    std::string scene_;
    bool loaded_ = false;
    bool first_ = true;
};

}  // namespace bench
