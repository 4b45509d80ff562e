// The pointer-event drive: press and drag zones against the parent and the first body, pushes
// under the speed cap, the brake and the run-in at the end of a ride.
#include <gtest/gtest.h>

#include "engine/physics/collider2d.h"
#include "ride/game_manager.h"
#include "tests/game/drive_fixture.h"
#include "train/move_train.h"

namespace {

using tk_test::DriveFixture;

class MoveTrainTest : public DriveFixture {
  protected:
    // Puts the first body at x 0 and the car that carries the pad at x -4, so world x splits into
    // behind -4, between -4 and 0, and ahead of 0. The zone tables below rest on these two
    // numbers.
    MoveTrainTest() {
        engine_ = &body("body", {0.f, 0.f});
        rear = &body("car", {-4.f, 3.f});
        // The touch pad: a large trigger on a child of the rear car, in front of everything.
        engine::Engine::BuildScope scope(e);
        pad = &e.createObject("TouchPad");
        pad->setParent(rear, false);
        // The car sits at y 3, so a local y of -3 centres the pad at (-4, 0). With the 40 by 20
        // box it spans x -24 to 16 and y -10 to 10, which covers the x values used for presses and
        // drags.
        pad->transform().setLocalPosition({0.f, -3.f, -0.1f});
        auto& box = pad->addComponent<engine::BoxCollider2D>();
        box.setSize({40.f, 20.f});
        box.setTrigger(true);
        // A density of 0 gives the pad no mass, so it does not change how the car answers to
        // forces.
        box.setDensity(0.f);
        drive = &pad->addComponent<Move_Train>();
    }

    // Pointer events as the engine hands them over, at a screen point or a world x.
    engine::PointerEvent atScreen(engine::Vec2 screen) const {
        return {0, screen, {0.f, 0.f}, e.screenToWorld(screen)};
    }
    engine::PointerEvent at(float worldX) const { return atScreen(screenAt(worldX)); }
    // The world x the drive sees for a screen column.
    float worldOfPixel(float px) const { return e.screenToWorld({px, 540.f}).x; }

    // The first train body, a game object. The engine that runs the tests is `e`.
    engine::GameObject* engine_ = nullptr;
    engine::GameObject* rear = nullptr;
    engine::GameObject* pad = nullptr;
    Move_Train* drive = nullptr;
};

// The body list is still empty before the first frame, so a test that reads Ebody or sends a press
// has to step once first. Index 0 is the front body, not the car the pad hangs under.
TEST_F(MoveTrainTest, DefaultsAndBodiesCapturedAtStart) {
    EXPECT_FLOAT_EQ(drive->torque, 100.f);
    EXPECT_FLOAT_EQ(drive->speedLimit, 50.f);
    EXPECT_TRUE(drive->Ebody.empty());
    step();
    ASSERT_EQ(drive->Ebody.size(), 2u);
    EXPECT_EQ(drive->Ebody[0].get(), engine_);
}

// The flags before a press at worldX, and the flags expected after it.
struct ZoneCase {
    const char* what;
    bool priorLeft, priorRight;
    float worldX;
    bool left, right;
};

class MoveTrainPressTest : public MoveTrainTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(MoveTrainPressTest, PressZones) {
    const ZoneCase c = GetParam();
    step();
    // Set by hand, so that the middle zone can be shown to keep either earlier state and the outer
    // zones to replace it.
    drive->isLeftPressed = c.priorLeft;
    drive->isRightPressed = c.priorRight;
    drive->onPointerDown(at(c.worldX));
    EXPECT_EQ(drive->isLeftPressed, c.left) << c.what;
    EXPECT_EQ(drive->isRightPressed, c.right) << c.what;
}

// With the parent at -4 and the first body at 0, -6 brakes, 2 pushes and -2 leaves both flags as
// they were. The outer zones also clear the opposite flag.
INSTANTIATE_TEST_SUITE_P(
    Zones, MoveTrainPressTest,
    ::testing::Values(ZoneCase{"behind the parent", false, false, -6.f, true, false},
                      ZoneCase{"behind the parent while pushing", false, true, -6.f, true, false},
                      ZoneCase{"ahead of the first body", false, false, 2.f, false, true},
                      ZoneCase{"ahead while braking", true, false, 2.f, false, true},
                      ZoneCase{"middle, idle", false, false, -2.f, false, false},
                      ZoneCase{"middle while pushing", false, true, -2.f, false, true},
                      ZoneCase{"middle while braking", true, false, -2.f, true, false}));

TEST_F(MoveTrainTest, PressExactlyAtTheParentOrTheFirstBodyChangesNothing) {
    step();
    // The car is placed at the x that the same pixel converts to, so the comparison is between
    // equal floats. A world x typed in by hand could differ by rounding and land in a neighbouring
    // zone.
    const float px = worldOfPixel(700.f);
    rear->transform().setPosition({px, 3.f, 0.f});
    drive->onPointerDown(atScreen({700.f, 540.f}));
    EXPECT_FALSE(drive->isLeftPressed);
    EXPECT_FALSE(drive->isRightPressed);
    const float bx = worldOfPixel(1000.f);
    engine_->transform().setPosition({bx, 0.f, 0.f});
    drive->onPointerDown(atScreen({1000.f, 540.f}));
    EXPECT_FALSE(drive->isLeftPressed);
    EXPECT_FALSE(drive->isRightPressed);
}

// No earlier flags are needed here, since a drag sets both from the pointer's x.
struct DragCase {
    float worldX;
    bool left, right;
};

class MoveTrainDragTest : public MoveTrainTest, public ::testing::WithParamInterface<DragCase> {};

// A drag compares with the parent alone: -2 lies ahead of -4 and pushes, although a press there
// would change nothing.
TEST_P(MoveTrainDragTest, DragAlwaysDecidesAgainstTheParent) {
    const DragCase c = GetParam();
    step();
    drive->onDrag(at(c.worldX));
    EXPECT_EQ(drive->isLeftPressed, c.left);
    EXPECT_EQ(drive->isRightPressed, c.right);
}

INSTANTIATE_TEST_SUITE_P(Zones, MoveTrainDragTest,
                         ::testing::Values(DragCase{-2.f, false, true},  // the press's middle zone
                                           DragCase{3.f, false, true},
                                           DragCase{-6.f, true, false}));

// The tie goes to the brake for a drag, while a press at the same point leaves both flags alone.
TEST_F(MoveTrainTest, DragExactlyAtTheParentBrakes) {
    step();
    rear->transform().setPosition({worldOfPixel(700.f), 3.f, 0.f});
    drive->onDrag(atScreen({700.f, 540.f}));
    EXPECT_TRUE(drive->isLeftPressed);
    EXPECT_FALSE(drive->isRightPressed);
}

TEST_F(MoveTrainTest, PointerEventsReachThePadThroughTheEngine) {
    step();
    // This test goes through queued input and the engine's hit test instead of calling the
    // handlers, so it also depends on the pad's trigger box lying under x 3 and x -7.
    press(3.f);
    step();
    EXPECT_TRUE(drive->isRightPressed);
    moveTo(-7.f);
    step();
    EXPECT_TRUE(drive->isLeftPressed);
    EXPECT_FALSE(drive->isRightPressed);
    release(-7.f);
    step();
    EXPECT_FALSE(drive->isLeftPressed);
    EXPECT_FALSE(drive->isRightPressed);
}

TEST_F(MoveTrainTest, ButtonOperationsSetAndClearThePush) {
    drive->move();
    EXPECT_TRUE(drive->isRightPressed);
    drive->stop();
    EXPECT_FALSE(drive->isRightPressed);
}

TEST_F(MoveTrainTest, BodiesAtOrAboveTheCapGetNoForceWhileOthersArePushed) {
    step();
    // Exactly at the default cap of 50. The cap is tested for each body separately: the car keeps
    // its 50 while the front body, at rest, gains speed from the same push.
    rb(*rear).setVelocity({50.f, 0.f});
    drive->move();
    step(3);
    EXPECT_GT(rb(*engine_).velocity().x, 0.f);
    EXPECT_FLOAT_EQ(rb(*rear).velocity().x, 50.f);
    // Once the cap is lifted, the same body is pushed too.
    drive->speedLimit = 60.f;
    step(2);
    EXPECT_GT(rb(*rear).velocity().x, 50.f);
}

struct BrakeCase {
    engine::Vec2 velocity;
    bool stops;
};

class MoveTrainBrakeTest : public MoveTrainTest, public ::testing::WithParamInterface<BrakeCase> {};

// The car moves at 1, slower than the front body in the case that stops, yet keeps its speed: the
// brake acts on the first body alone.
TEST_P(MoveTrainBrakeTest, BrakeStopsOnlyASlowFirstBody) {
    const BrakeCase c = GetParam();
    step();
    rb(*engine_).setVelocity(c.velocity);
    rb(*rear).setVelocity({1.f, 0.f});
    drive->onPointerDown(at(-8.f));
    ASSERT_TRUE(drive->isLeftPressed);
    step();
    const engine::Vec2 expected = c.stops ? engine::Vec2{0.f, 0.f} : c.velocity;
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().x, expected.x);
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().y, expected.y);
    EXPECT_FLOAT_EQ(rb(*rear).velocity().x, 1.f);
}

// 1.5 is stopped, while 2 and 9 are left alone, so 2 is the first speed tested that the brake does
// not touch.
INSTANTIATE_TEST_SUITE_P(Speeds, MoveTrainBrakeTest,
                         ::testing::Values(BrakeCase{{0.f, 0.f}, false},
                                           BrakeCase{{1.5f, 0.f}, true},
                                           BrakeCase{{2.f, 0.f}, false},
                                           BrakeCase{{9.f, 0.f}, false}));

// The velocity moves towards (3, 0) by a fraction equal to the frame time. A frame of 0.02 s would
// take (8, 2) to (7.9, 1.96).
TEST_F(MoveTrainTest, EndOfRideEasesTheFirstBodyTowardsThreeByTheFrameTime) {
    step();
    rb(*engine_).setVelocity({8.f, 2.f});
    drive->move();
    GameManager::isEnd = true;
    step();
    EXPECT_NEAR(rb(*engine_).velocity().x, 8.f + (3.f - 8.f) * kDt, 1e-5f);
    EXPECT_NEAR(rb(*engine_).velocity().y, 2.f * (1.f - kDt), 1e-5f);
    step();
    // The second frame starts from the result of the first, so the approach slows as it nears 3.
    const float once = 8.f + (3.f - 8.f) * kDt;
    EXPECT_NEAR(rb(*engine_).velocity().x, once + (3.f - once) * kDt, 1e-5f);
    EXPECT_FLOAT_EQ(rb(*rear).speed(), 0.f);  // the push is suspended
}

// With a 1.5 s frame an unclamped factor would overshoot to 8 - 5 x 1.5 = 0.5. Clamped to 1 it
// lands on 3.
TEST_F(MoveTrainTest, LongFramesClampTheRunInFactor) {
    step();
    rb(*engine_).setVelocity({8.f, 0.f});
    GameManager::isEnd = true;
    e.step(1.5f);
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().x, 3.f);
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().y, 0.f);
}

}  // namespace
