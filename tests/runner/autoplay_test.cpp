// The autoplay child: where and when it presses, and that a seed fixes its presses.
#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/engine.h"
#include "runner/autoplay.h"
#include "tests/support/temp_dir.h"

namespace {

// What the primary pointer did in one frame.
struct Sample {
    double t;
    bool down, up, held;
    engine::Vec2 at;
    // Screen positions of the two bodies in the same frame, in pixels, so a press can be judged as
    // ahead or behind without knowing the camera.
    float engineScreenX, rearScreenX;
    // Compares each field exactly, floats included, which lets the seed test compare whole runs
    // with one EXPECT_EQ.
    friend bool operator==(const Sample&, const Sample&) = default;
};

class AutoplayTest : public ::testing::Test {
  protected:
    // A camera and a train of two "body" objects that creeps forward, so the view moves.
    std::vector<Sample> play(std::uint64_t seed, double seconds) {
        engine::EngineConfig config;
        config.dataDir = dir_ / "data";
        engine::Engine e(config);
        engine::GameObject& cam = e.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0.f, 0.f, -2.f});
        auto& camera = cam.addComponent<engine::Camera>();
        engine::GameObject& front = e.createObject("body");
        front.setTag("body");
        engine::GameObject& rear = e.createObject("car");
        rear.setTag("body");

        Autoplay child(seed);
        std::vector<Sample> out;
        for (long long frame = 1; frame <= static_cast<long long>(seconds * 60); ++frame) {
            // The time of the frame about to be stepped: zero for the first, then one frame time
            // past the engine's clock.
            const double now = frame == 1 ? 0.0 : e.time().time + e.config().frameTime;
            const float x = static_cast<float>(now) * 2.f;
            front.transform().setPosition({x - 2.f, 1.f, 0.f});
            rear.transform().setPosition({x - 6.f, 1.f, 0.f});
            cam.transform().setPosition({x, 0.f, -2.f});
            // The order matters: the train and camera are placed first, the child acts on them,
            // and the input is sampled after the step. Each sample thus pairs the pointer with the
            // positions of its own frame.
            child.beforeFrame(e, now);
            e.step();
            const engine::Input& in = e.input();
            out.push_back({now, in.primaryWentDown(), in.primaryWentUp(), in.primaryHeld(),
                           in.primaryPosition(), camera.worldToScreen({x - 2.f, 1.f}).x,
                           camera.worldToScreen({x - 6.f, 1.f}).x});
        }
        return out;
    }

    tk_test::TempDir dir_{"autoplay"};
};

TEST_F(AutoplayTest, HoldsAheadForStretchesAndPressesBehindNowAndThen) {
    const std::vector<Sample> s = play(5, 240.0);
    int holds = 0, behind = 0;
    double pressedAt = -1.0;
    bool pressAhead = false;
    for (const Sample& f : s) {
        ASSERT_FALSE(f.down && f.up) << "a press and a release share the frame at " << f.t;
        if (f.down) {
            EXPECT_GE(f.t, Autoplay::kFirstIdle);
            pressedAt = f.t;
            // Decided once at the press and kept until the release, because the length limits
            // below depend on which kind of press it was.
            pressAhead = f.at.x > f.engineScreenX;
            if (pressAhead) {
                // kAheadMin is a share of the 1920 pixel screen width; the one pixel is slack for
                // rounding.
                EXPECT_GE(f.at.x, f.engineScreenX + Autoplay::kAheadMin * 1920.f - 1.f);
                ++holds;
            } else {
                EXPECT_LT(f.at.x, f.rearScreenX) << "a press behind lands behind the last car";
                ++behind;
            }
        }
        if (f.held && !f.down && pressAhead) {
            EXPECT_GT(f.at.x, f.engineScreenX) << "the held finger stays ahead at " << f.t;
        }
        if (f.up) {
            const double length = f.t - pressedAt;
            if (pressAhead) {
                // Presses start and end on frames, so the length may be off by about a sixtieth of
                // a second; 0.02 covers that.
                EXPECT_GE(length, Autoplay::kHoldMin - 0.02);
                EXPECT_LE(length, Autoplay::kHoldMax + 0.02);
            } else {
                EXPECT_LE(length, Autoplay::kBehindMax + 0.02);
            }
        }
    }
    // The checks above run only when a press occurs, so these counts keep a child that never
    // presses from passing.
    EXPECT_GE(holds, 30);
    EXPECT_GE(behind, 3);
    EXPECT_LT(behind, holds);
}

TEST_F(AutoplayTest, TheSeedFixesThePresses) {
    const auto a = play(11, 40.0);
    EXPECT_EQ(a, play(11, 40.0));
    EXPECT_NE(a, play(12, 40.0));
}

}  // namespace
