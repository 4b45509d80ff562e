// The screen-polling drive: press sides, forward pushes under the speed cap, the back-press
// brake, the run-in at the end of a ride and the hold while an interactive object is handled.
#include <gtest/gtest.h>

#include "engine/audio_source.h"
#include "engine/log.h"
#include "ride/game_manager.h"
#include "tests/game/drive_fixture.h"
#include "train/move_train_by_touch.h"

namespace {

using tk_test::DriveFixture;

// Builds the engine at x 0 and two cars behind it, plus a drive on an object of its own. The tests
// queue a pointer press or set a static flag, run frames with step(), then read the drive's flags,
// the play count of its sound and the velocities of the bodies. Since the engine stays at x 0
// until pushed, a positive world x in a press is ahead of it and a negative one behind.
class MoveTrainByTouchTest : public DriveFixture {
  protected:
    MoveTrainByTouchTest() {
        // The engine first: it is the first body of the drive. Cars sit on rows of their own so
        // that nothing collides.
        engine_ = &body("body", {0.f, 0.f});
        car1 = &body("car1", {-2.f, 3.f});
        car2 = &body("car2", {-4.f, 6.f});
        engine::Engine::BuildScope scope(e);
        engine::GameObject& o = e.createObject("Drive");
        source = &o.addComponent<engine::AudioSource>();
        // The tests count plays from 0, so a sound that started by itself would shift each
        // expected count by one.
        source->playOnAwake = false;
        drive = &o.addComponent<MoveTrainByTouch>();
        drive->trainEngine = engine_->ref();
    }

    engine::GameObject* engine_ = nullptr;
    engine::GameObject* car1 = nullptr;
    engine::GameObject* car2 = nullptr;
    engine::AudioSource* source = nullptr;
    MoveTrainByTouch* drive = nullptr;
};

// No step() comes first: the bodies must already be captured when the fixture is built.
// Move_Train, by contrast, captures its bodies during the first step.
TEST_F(MoveTrainByTouchTest, CapturesEveryBodyEngineFirst) {
    ASSERT_EQ(drive->Ebody.size(), 3u);
    EXPECT_EQ(drive->Ebody[0].get(), engine_);
    EXPECT_EQ(drive->Ebody[2].get(), car2);
    // The speeds in the push tests, 11.9, 12 and 15, are chosen around this default cap of 12 and
    // must move with it.
    EXPECT_FLOAT_EQ(drive->torque, 10.f);
    EXPECT_FLOAT_EQ(drive->speedLimit, 12.f);
}

struct PressCase {
    float worldX;
    bool back;
    bool forward;
    int sounds;
};

class MoveTrainByTouchPressTest : public MoveTrainByTouchTest,
                                  public ::testing::WithParamInterface<PressCase> {};

TEST_P(MoveTrainByTouchPressTest, PressSideAgainstTheEngineLastsUntilRelease) {
    const PressCase c = GetParam();
    press(c.worldX);
    step();
    EXPECT_EQ(drive->isBack, c.back);
    EXPECT_EQ(drive->isForward, c.forward);
    EXPECT_EQ(source->playCount(), c.sounds);
    // For the press at -3 the pointer is now at 3, ahead of the engine, yet isBack must hold: the
    // side is settled at the press and kept until the release.
    moveTo(-c.worldX);  // moving the held pointer does not change the side
    step();
    EXPECT_EQ(drive->isBack, c.back);
    EXPECT_EQ(drive->isForward, c.forward);
    release(-c.worldX);
    step();
    EXPECT_FALSE(drive->isBack);
    EXPECT_FALSE(drive->isForward);
}

// A press level with the engine's own x of 0 belongs to neither side, so it sets no flag and plays
// nothing. The sound goes with a forward press; a back press is silent.
INSTANTIATE_TEST_SUITE_P(Sides, MoveTrainByTouchPressTest,
                         ::testing::Values(PressCase{-3.f, true, false, 0},
                                           PressCase{3.f, false, true, 1},
                                           PressCase{0.f, false, false, 0}));

TEST_F(MoveTrainByTouchTest, APressOnTheEngineItselfDrivesButLeavesTheTootToTheEngine) {
    press(0.3f);  // on the engine's box, ahead of its middle
    step();
    EXPECT_TRUE(drive->isForward);
    EXPECT_EQ(source->playCount(), 0) << "the engine's own tap toots";
    release(0.3f);
    step();
    press(3.f);  // ahead of the engine, on nothing
    step();
    // The count runs over both presses: 0 from the one on the engine plus 1 from the one ahead of
    // it.
    EXPECT_EQ(source->playCount(), 1);
}

TEST_F(MoveTrainByTouchTest, EveryForwardPressPlaysTheSound) {
    for (int k = 0; k < 3; ++k) {
        press(4.f);
        step();
        release(4.f);
        step();
    }
    EXPECT_EQ(source->playCount(), 3);
}

TEST_F(MoveTrainByTouchTest, BodiesAtOrAboveTheCapGetNoForceWhileOthersArePushed) {
    rb(*car1).setVelocity({12.f, 0.f});
    // This car has no speed along x at all. That it gets no push either shows the cap is compared
    // with the length of the velocity, 15, and not with its x part.
    rb(*car2).setVelocity({0.f, 15.f});
    press(5.f);
    step(4);
    EXPECT_GT(rb(*engine_).velocity().x, 0.f);
    EXPECT_FLOAT_EQ(rb(*car1).velocity().x, 12.f);
    EXPECT_FLOAT_EQ(rb(*car1).velocity().y, 0.f);
    EXPECT_FLOAT_EQ(rb(*car2).velocity().x, 0.f);
    EXPECT_FLOAT_EQ(rb(*car2).velocity().y, 15.f);
}

TEST_F(MoveTrainByTouchTest, ABodyJustBelowTheCapIsStillPushed) {
    rb(*car1).setVelocity({11.9f, 0.f});
    press(5.f);
    step(3);
    EXPECT_GT(rb(*car1).velocity().x, 11.9f);
}

struct BrakeCase {
    engine::Vec2 velocity;
    bool stops;
};

class MoveTrainByTouchBrakeTest : public MoveTrainByTouchTest,
                                  public ::testing::WithParamInterface<BrakeCase> {};

// The press at -6 is behind the engine. car1 moves at 1, slow enough to be stopped if the brake
// reached it, so its unchanged speed shows the brake acts on Ebody[0] alone.
TEST_P(MoveTrainByTouchBrakeTest, BackPressStopsOnlyASlowFirstBody) {
    const BrakeCase c = GetParam();
    rb(*engine_).setVelocity(c.velocity);
    rb(*car1).setVelocity({1.f, 0.f});
    press(-6.f);
    step();
    const engine::Vec2 expected = c.stops ? engine::Vec2{0.f, 0.f} : c.velocity;
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().x, expected.x);
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().y, expected.y);
    EXPECT_FLOAT_EQ(rb(*car1).velocity().x, 1.f);  // only the first body is braked
}

// The limit is a speed of 2, itself excluded: 1.99 stops and 2 runs on. The case {0, -1.5} stops
// too, so direction plays no part. A standing body is expected to stay at 0 whichever way the
// brake decides.
INSTANTIATE_TEST_SUITE_P(
    Speeds, MoveTrainByTouchBrakeTest,
    ::testing::Values(BrakeCase{{0.f, 0.f}, false}, BrakeCase{{1.f, 0.f}, true},
                      BrakeCase{{1.99f, 0.f}, true}, BrakeCase{{0.f, -1.5f}, true},
                      BrakeCase{{2.f, 0.f}, false}, BrakeCase{{5.f, 0.f}, false}));

struct RunInCase {
    float start;
    float first;
    float then;
};

class MoveTrainByTouchRunInTest : public MoveTrainByTouchTest,
                                  public ::testing::WithParamInterface<RunInCase> {};

// The upward speed of 1 has to vanish in the first step. It also counts towards the starting
// speed: a start of 5 gives sqrt(26), about 5.10, and is first set to 5, while the exact 5 left
// after that step goes on to 3.5. A start of 4, about 4.12 in speed, goes straight to 3.5.
TEST_P(MoveTrainByTouchRunInTest, EndOfRideRunsTheFirstBodyInAndIgnoresTouch) {
    const RunInCase c = GetParam();
    rb(*engine_).setVelocity({c.start, 1.f});
    GameManager::isEnd = true;
    press(6.f);  // ignored for driving
    step();
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().x, c.first);
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().y, 0.f);
    // Three more frames show that 3.5 is held and does not decay further.
    for (int k = 0; k < 3; ++k) {
        step();
        EXPECT_FLOAT_EQ(rb(*engine_).velocity().x, c.then);
    }
    EXPECT_FLOAT_EQ(rb(*car1).speed(), 0.f);
    EXPECT_FLOAT_EQ(rb(*car2).speed(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, MoveTrainByTouchRunInTest,
                         ::testing::Values(RunInCase{8.f, 5.f, 3.5f}, RunInCase{5.f, 5.f, 3.5f},
                                           RunInCase{4.f, 3.5f, 3.5f}, RunInCase{0.f, 3.5f, 3.5f}));

TEST_F(MoveTrainByTouchTest, HeldInteractiveObjectPlaysTheSoundButDoesNotPush) {
    // The static flag is what a held toy sets. It holds back the forces but not the reading of the
    // press, so the sound and isForward still come.
    MoveTrainByTouch::tapObjTouch = true;
    press(5.f);
    step(4);
    EXPECT_EQ(source->playCount(), 1);
    EXPECT_TRUE(drive->isForward);
    EXPECT_FLOAT_EQ(rb(*engine_).speed(), 0.f);
    EXPECT_FLOAT_EQ(engine_->transform().position().x, 0.f);
    // Letting go of the object (not of the screen) resumes the push of the same press.
    MoveTrainByTouch::tapObjTouch = false;
    step(3);
    EXPECT_GT(rb(*engine_).velocity().x, 0.f);
}

TEST_F(MoveTrainByTouchTest, HeldInteractiveObjectAlsoSuspendsTheBrake) {
    // At this speed of 1 a back press would otherwise stop the engine, as the brake cases show.
    rb(*engine_).setVelocity({1.f, 0.f});
    MoveTrainByTouch::tapObjTouch = true;
    press(-6.f);
    step();
    EXPECT_FLOAT_EQ(rb(*engine_).velocity().x, 1.f);
}

TEST_F(MoveTrainByTouchTest, MissingEngineObjectIsReportedOnceAndTouchIgnored) {
    // The reference is emptied after the drive was set up, so the lack has to be noticed when a
    // press comes. Two full presses must still leave a single message in the log.
    drive->trainEngine = {};
    engine::LogCapture log;
    for (int k = 0; k < 2; ++k) {
        press(5.f);
        step(2);
        release(5.f);
        step();
    }
    EXPECT_EQ(log.count("MoveTrainByTouch on 'Drive': no trainEngine object, touches are ignored"),
              1);
    EXPECT_FALSE(drive->isForward);
    EXPECT_FLOAT_EQ(rb(*engine_).speed(), 0.f);
}

}  // namespace
