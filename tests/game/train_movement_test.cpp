// Tilt limiting: snaps beyond 30 degrees to 45 on the same side and the corrective push.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/log.h"
#include "tests/game/drive_fixture.h"
#include "train/train_movement.h"

namespace {

using tk_test::DriveFixture;

int exactLines(const engine::LogCapture& log, const std::string& text) {
    return static_cast<int>(
        std::count_if(log.lines().begin(), log.lines().end(),
                      [&](const engine::LogLine& l) { return l.text == text; }));
}

struct TiltCase {
    float angle;
    float snapped;    // the rotation after one frame
    const char* log;  // the debug line written, or "" for none
    int pushSign;     // sign of the x velocity the push gives (0: not pushed)
};

class TrainMovementTest : public DriveFixture, public ::testing::WithParamInterface<TiltCase> {};

TEST_P(TrainMovementTest, TiltBeyondThirtyDegreesSnapsToFortyFive) {
    const TiltCase c = GetParam();
    engine::GameObject& car = body("car", {0.f, 0.f});
    auto& tilt = car.addComponent<TrainMovement>();
    EXPECT_FLOAT_EQ(tilt.torque, 15.f);
    car.transform().setAngleZ(c.angle);

    engine::LogCapture log;
    step();
    EXPECT_NEAR(car.transform().angleZ(), c.snapped, 1e-3f);
    EXPECT_EQ(exactLines(log, "45"), std::string(c.log) == "45" ? 1 : 0);
    EXPECT_EQ(exactLines(log, "-45"), std::string(c.log) == "-45" ? 1 : 0);

    step();  // the push of the previous frame acts in this frame's physics step
    const float vx = rb(car).velocity().x;
    if (c.pushSign < 0) {
        EXPECT_LT(vx, 0.f);
    } else if (c.pushSign > 0) {
        EXPECT_GT(vx, 0.f);
    } else {
        EXPECT_FLOAT_EQ(vx, 0.f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Angles, TrainMovementTest,
    ::testing::Values(TiltCase{40.f, 45.f, "45", -1}, TiltCase{20.f, 20.f, "", 0},
                      TiltCase{350.f, 350.f, "", 0}, TiltCase{300.f, 315.f, "-45", 1},
                      TiltCase{29.9f, 29.9f, "", 0}, TiltCase{330.1f, 330.1f, "", 0},
                      TiltCase{30.1f, 45.f, "45", -1}, TiltCase{170.f, 45.f, "45", -1},
                      TiltCase{190.f, 315.f, "-45", 1}, TiltCase{329.9f, 315.f, "-45", 1},
                      TiltCase{180.f, 180.f, "", 0}));

}  // namespace
