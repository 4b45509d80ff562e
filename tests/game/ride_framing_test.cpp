// A window resized during a ride frames the ride as one started at that size: the same camera
// place, the same part of the world on the screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "tests/support/temp_dir.h"

namespace {

struct ScreenSize {
    int width = 0;
    int height = 0;
};

struct Framing {
    float cameraX = 0.f;
    float bodyX = 0.f;
    engine::Vec2 lowerLeft{0.f};   // world point at the screen's lower-left corner
    engine::Vec2 upperRight{0.f};  // and at its upper-right corner
};

constexpr int kFrames = 1500;
constexpr int kResizeAt = 600;

// TrainS2 driven forward by a finger held at the right edge of the screen, at `start` size,
// switched to `later` after kResizeAt frames.
Framing ride(const tk_test::TempDir& dir, ScreenSize start, ScreenSize later) {
    GameStatics::resetAll();
    registerGameComponents(engine::content::ComponentRegistry::global());
    engine::EngineConfig config;
    config.contentDir = std::string(TK_SOURCE_DIR) + "/content";
    config.dataDir = dir / "data";
    config.seed = 3;
    config.screenWidth = start.width;
    config.screenHeight = start.height;
    engine::Engine e(config);
    EXPECT_TRUE(e.scenes().loadSceneNow("TrainS2"));
    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame == kResizeAt) e.setScreenSize(later.width, later.height);
        if (frame == 30 || frame == kResizeAt) {
            engine::PointerInput press;
            press.phase = frame == 30 ? engine::PointerPhase::Down : engine::PointerPhase::Move;
            press.position = {e.screenWidth() - 1.f, e.screenHeight() / 2.f};
            e.input().queue(press);
        }
        e.step();
    }
    Framing f;
    const engine::Camera* cam = e.mainCamera();
    EXPECT_NE(cam, nullptr);
    if (cam != nullptr) f.cameraX = cam->transform().position().x;
    if (const engine::GameObject* body = e.findWithTag("body")) {
        f.bodyX = body->transform().position().x;
    }
    f.lowerLeft = e.screenToWorld({0.f, 0.f});
    f.upperRight = e.screenToWorld(
        {static_cast<float>(e.screenWidth()), static_cast<float>(e.screenHeight())});
    GameStatics::resetAll();
    return f;
}

TEST(RideFramingTest, AResizedRideIsFramedAsOneStartedAtThatSize) {
    const tk_test::TempDir dir{"framing"};
    const ScreenSize full{1920, 1080};
    for (const ScreenSize size : {ScreenSize{1024, 768}, ScreenSize{2560, 1080},
                                  ScreenSize{720, 1280}, ScreenSize{1280, 720}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const Framing resized = ride(dir, full, size);
        const Framing started = ride(dir, size, size);
        ASSERT_GT(started.bodyX, 20.f) << "the train did not ride";
        EXPECT_NEAR(resized.bodyX, started.bodyX, 1e-3f) << "not the same ride";
        EXPECT_NEAR(resized.cameraX, started.cameraX, 1e-3f);
        EXPECT_NEAR(resized.lowerLeft.x, started.lowerLeft.x, 1e-3f);
        EXPECT_NEAR(resized.lowerLeft.y, started.lowerLeft.y, 1e-3f);
        EXPECT_NEAR(resized.upperRight.x, started.upperRight.x, 1e-3f);
        EXPECT_NEAR(resized.upperRight.y, started.upperRight.y, 1e-3f);
    }
}

}  // namespace
