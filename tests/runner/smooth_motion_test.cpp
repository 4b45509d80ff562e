// Smooth motion on the real ride: physics steps at 50 Hz and frames come at 60 Hz, so a body
// drawn at its stepped pose stands still every sixth frame. The train is drawn between its
// last two physics poses instead, and the camera follows that drawn pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "app/game_components.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/platform.h"
#include "engine/render/render_backend.h"
#include "engine/scene_manager.h"
#include "framework/norrik_plugin_config.h"
#include "runner/autoplay.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Vec2;

// Keeps where the engine's picture was drawn in the last frame.
struct TrainSpriteProbe : engine::RenderBackend {
    Vec2 size{960.f, 540.f};
    bool seen = false;
    Vec2 engineCenter{0.f};

    Vec2 outputSize() const override { return size; }
    void beginFrame(engine::Color) override { seen = false; }
    void drawSprite(const engine::SpriteDraw& d) override {
        if (d.sprite != nullptr && d.sprite->name == "train_engine") {
            seen = true;
            engineCenter = d.center;
        }
    }
    void drawLine(std::span<const Vec2>, float, engine::Color) override {}
    void drawUiRect(const engine::UiRect&, engine::Color) override {}
    void drawUiImage(const engine::UiRect&, const engine::Sprite&, engine::Color, bool) override {}
    void drawUiText(const engine::TextDraw&) override {}
    void drawPixels(const engine::UiRect&, const std::uint8_t*, int, int, bool) override {}
    void endFrame() override {}
};

// One drawn frame of the ride.
struct Frame {
    float physicsX;      // where game logic sees the engine
    float drawnX;        // where drawing shows it
    float screenX;       // where the scene renderer put its picture, in pixels
    float forwardSpeed;  // the engine's velocity along the track
};

struct Ride {
    const char* scene;
    double drivingAt;  // game seconds: the autoplay child has the train driving fast here
    friend void PrintTo(const Ride& r, std::ostream* os) { *os << r.scene; }
};

class SmoothMotionTest : public ::testing::TestWithParam<Ride> {
  protected:
    // Plays the ride with the autoplay child up to its driving moment, then records `count`
    // frames, each drawn by the scene renderer.
    std::vector<Frame> ride(int count) {
        registerGameComponents(engine::content::ComponentRegistry::global());
        engine::EngineConfig c;
        c.seed = 1;
        c.screenWidth = 960;
        c.screenHeight = 540;
        c.contentDir = std::filesystem::path(TK_SOURCE_DIR) / "content";
        c.dataDir = dir_.path() / "data";
        TrainSpriteProbe probe;
        engine::Platform platform;
        platform.drawing = &probe;
        engine::Engine e(c, platform);
        NorrikPlugin::NorrikPluginConfig::load(e.persistentDataPath());
        EXPECT_TRUE(e.scenes().loadSceneNow(GetParam().scene));
        Autoplay autoplay(1);
        const int warmup = static_cast<int>(GetParam().drivingAt * 60.0);
        std::vector<Frame> frames;
        for (int frame = 0; frame < warmup + count; ++frame) {
            autoplay.beforeFrame(e, frame == 0 ? 0.0 : e.time().time + e.config().frameTime);
            e.step();
            if (frame < warmup) continue;
            engine::GameObject* train = e.findWithTag("body");
            EXPECT_NE(train, nullptr);
            if (train == nullptr) break;
            EXPECT_TRUE(probe.seen) << "frame " << frame;
            frames.push_back({train->transform().position().x,
                              train->transform().drawnPose().position.x, probe.engineCenter.x,
                              train->getComponent<engine::Rigidbody2D>()->velocity().x});
        }
        return frames;
    }

    tk_test::TempDir dir_{"smooth-motion"};
};

// A train at rest on the track still reports a few centimetres a second of contact jitter.
constexpr float kDriving = 0.5f;

TEST_P(SmoothMotionTest, DrivingTrainMovesOnInEveryDrawnFrame) {
    const std::vector<Frame> frames = ride(30);
    ASSERT_EQ(frames.size(), 30u);
    int driving = 0;
    int physicsStills = 0;
    float minStep = 1e9f;
    float maxStep = 0.f;
    for (std::size_t k = 1; k < frames.size(); ++k) {
        const Frame& a = frames[k - 1];
        const Frame& b = frames[k];
        if (a.forwardSpeed <= kDriving || b.forwardSpeed <= kDriving) continue;
        ++driving;
        if (b.physicsX == a.physicsX) ++physicsStills;
        EXPECT_GT(b.drawnX, a.drawnX) << "frame " << k << ": drawn backwards or standing still";
        minStep = std::min(minStep, b.drawnX - a.drawnX);
        maxStep = std::max(maxStep, b.drawnX - a.drawnX);
    }
    ASSERT_EQ(driving, 29) << "the train should drive through the whole window";
    // The stepped pose stands still every sixth frame: that is what drawing must hide.
    EXPECT_GE(physicsStills, 4);
    // And evenly: frame to frame the drawn train covers about the same distance.
    EXPECT_LT(maxStep, 1.25f * minStep);
}

TEST_P(SmoothMotionTest, TrainKeepsStillAgainstTheFollowingCamera) {
    // The camera eases after the train's drawn pose, so the picture drifts across the screen
    // smoothly; following the stepped pose instead jerks it by about half a pixel every sixth
    // frame at this screen size.
    const std::vector<Frame> frames = ride(30);
    ASSERT_EQ(frames.size(), 30u);
    for (std::size_t k = 2; k < frames.size(); ++k) {
        const float before = frames[k - 1].screenX - frames[k - 2].screenX;
        const float now = frames[k].screenX - frames[k - 1].screenX;
        EXPECT_LT(std::abs(now - before), 0.1f) << "frame " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Rides, SmoothMotionTest,
                         ::testing::Values(Ride{"TrainS2", 6.0}, Ride{"TrainS1", 2.5}),
                         [](const auto& p) { return std::string(p.param.scene); });

}  // namespace
