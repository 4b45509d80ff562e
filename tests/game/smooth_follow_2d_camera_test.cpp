// Camera follow: the target at the left edge of the view, a fixed height and depth, and a lag
// of a fixed fraction per frame whatever the frame time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "engine/camera.h"
#include "tests/game/drive_fixture.h"
#include "train/smooth_follow_2d_camera.h"

namespace {

using tk_test::DriveFixture;

// Steps an engine with a camera that follows a target and compares the camera's position with a
// hand-computed one. The camera aims at the target's x plus the offset plus half the view's width,
// which puts the target at the left edge, and covers an eighth of the remaining gap in each frame.
// The fixture serves both TEST_P and TEST_F cases; only the former may call GetParam, which has no
// value in the others.
class SmoothFollow2DCameraTest : public DriveFixture, public ::testing::WithParamInterface<float> {
  protected:
    SmoothFollow2DCameraTest() {
        target = &e.createObject("body");
        target->transform().setPosition({20.f, 7.f, 3.f});
        // The start height and depth differ from the expected 0 and -2, as do the target's, so a
        // camera that kept its own values or copied the target's would be caught.
        camera->transform().setPosition({0.f, 3.f, -9.f});
        follow = &camera->addComponent<SmoothFollow2DCamera>();
        follow->target = target->ref();
        follow->offset = {1.f, 2.f, 0.f};
    }

    engine::GameObject* target = nullptr;
    SmoothFollow2DCamera* follow = nullptr;
};

TEST_P(SmoothFollow2DCameraTest, EasesByAFixedFractionPerFrameAtAFixedHeight) {
    const float frameTime = GetParam();
    EXPECT_FLOAT_EQ(follow->smoothSpeed, 0.125f);
    float x = 0.f;
    for (int k = 0; k < 4; ++k) {
        e.step(frameTime);
        const float width = 1920.f / 1080.f * 5.f;
        EXPECT_NEAR(follow->width, width, 1e-4f);
        // Half the width is 1920 / 1080 * 5, about 8.89, so the goal is about 29.89. From 0 the
        // camera goes to about 3.74 and then 7.01; frameTime is left out of the sum on purpose.
        const float desired = 20.f + 1.f + width;
        x = x + (desired - x) * 0.125f;
        const engine::Vec3 p = camera->transform().position();
        EXPECT_NEAR(p.x, x, 1e-4f) << "frame " << k;
        EXPECT_FLOAT_EQ(p.y, 0.f);
        EXPECT_FLOAT_EQ(p.z, -2.f);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, SmoothFollow2DCameraTest,
                         ::testing::Values(0.02f, 1.f / 60.f, 0.1f));

TEST_F(SmoothFollow2DCameraTest, NeverMovesVerticallyWhateverTheTargetsHeight) {
    for (float y : {-40.f, 0.f, 12.f, 300.f}) {
        target->transform().setPosition({20.f, y, 0.f});
        step();
        EXPECT_FLOAT_EQ(camera->transform().position().y, 0.f);
    }
}

TEST_F(SmoothFollow2DCameraTest, SettlesWithTheTargetAtTheLeftEdgeOfTheView) {
    // With the offset of 1 left in, the edge would settle at 21 instead of on the target at 20.
    follow->offset = {0.f, 0.f, 0.f};
    // Each frame leaves 7/8 of the gap, so after 400 frames only rounding error remains, well
    // inside the tolerance.
    step(400);
    const float left = e.screenToWorld({0.f, 540.f}).x;
    EXPECT_NEAR(left, 20.f, 1e-3f);
}

TEST_F(SmoothFollow2DCameraTest, AResizedScreenKeepsTheTargetAtTheNewLeftEdge) {
    follow->offset = {0.f, 0.f, 0.f};
    step(400);
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{2560, 1080}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        e.setScreenSize(w, h);
        step(400);
        // The width has to follow the new screen shape: at 1024x768 a half height of 5 gives about
        // 6.67, at 720x1280 about 2.81.
        EXPECT_NEAR(follow->width, camera->getComponent<engine::Camera>()->halfWidth(), 1e-5f);
        EXPECT_NEAR(e.screenToWorld({0.f, h / 2.f}).x, 20.f, 1e-3f);
    }
}

TEST_F(SmoothFollow2DCameraTest, StaysPutWithoutATarget) {
    follow->target = {};
    step(3);
    EXPECT_FLOAT_EQ(camera->transform().position().x, 0.f);
}

}  // namespace
