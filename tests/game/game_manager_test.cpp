// The pattern-table track builder: ride start, the spawn rule, passes and the end of the track.
#include <gtest/gtest.h>

#include <algorithm>

#include "ride/game_manager.h"
#include "tests/game/ride_fixture.h"

namespace {

using tk_test::RideFixture;
using tk_test::SegmentSpec;

class GameManagerTest : public RideFixture {
  protected:
    GameManager& builder() { return *engine_->find("GameManager")->getComponent<GameManager>(); }
    // Steps until the builder has no more to place with the camera far ahead, or a cap.
    void runToEnd() {
        for (int k = 0; k < 400 && !builder().endPlatformShown(); ++k) {
            GameManager::bg_clone_count = 0;
            setCameraX(1e6f);
            engine_->step();
        }
    }
};

TEST_F(GameManagerTest, FirstSegmentIsPlacedAtStartWhateverCameraAndBudget) {
    GameManager::bg_clone_count = 5;
    build(ride({"ground"}, {"plainNine", 10.f}, {"plainTen", 10.f}));
    setCameraX(-50.f);
    engine_->step();
    EXPECT_EQ(count("plainNine(Clone)"), 1);
    EXPECT_EQ(GameManager::bg_clone_count, 6);
    EXPECT_EQ(GameManager::colCount, 7);
    EXPECT_FLOAT_EQ(builder().builtLength(), 10.f);
}

TEST_F(GameManagerTest, SpawnRuleNeedsCameraStrictlyBeyondFortyPercent) {
    build(ride({"ground"}, {"long", 100.f}, {"long", 100.f}));
    setCameraX(0.f);
    engine_->step();  // start places the first copy: built length 100
    ASSERT_FLOAT_EQ(builder().builtLength(), 100.f);
    setCameraX(40.f);
    engine_->step();
    EXPECT_FLOAT_EQ(builder().builtLength(), 100.f);
    setCameraX(40.01f);
    engine_->step();
    EXPECT_FLOAT_EQ(builder().builtLength(), 200.f);
    // At most one pass per frame, however far the camera is.
    setCameraX(10000.f);
    engine_->step();
    EXPECT_FLOAT_EQ(builder().builtLength(), 300.f);
}

TEST_F(GameManagerTest, FullBudgetStopsPlacement) {
    build(ride({"ground"}, {"plainNine"}, {"plainTen"}));
    engine_->step();
    GameManager::bg_clone_count = 5;
    setCameraX(1e6f);
    for (int k = 0; k < 10; ++k) engine_->step();
    EXPECT_EQ(countSuffix("(Clone)"), 1);
}

TEST_F(GameManagerTest, GroundCellPlacesTwoCopies) {
    GameManager::bg_clone_count = 4;
    build(ride({"ground"}, {"Upper_Ground", 12.f}, {"plainTen"}));
    engine_->step();
    EXPECT_EQ(count("Upper_Ground(Clone)"), 2);
    EXPECT_EQ(GameManager::bg_clone_count, 6);
    EXPECT_FLOAT_EQ(builder().builtLength(), 24.f);
    EXPECT_EQ(builder().passCount(), 3);  // the pass itself and one per copy
}

TEST_F(GameManagerTest, EndPlatformFollowsFirstPassWhenRowHasGround) {
    build(ride({"ground", 10.f}, {"Upper_Ground", 10.f}, {"buw2", 10.f}));
    runToEnd();
    ASSERT_TRUE(builder().endPlatformShown());
    // Row 6 walked once: seven "Upper_Ground" cells (two copies each), seven "buw2", two "ground".
    EXPECT_EQ(count("Upper_Ground(Clone)"), 14);
    EXPECT_EQ(count("buw2(Clone)"), 7);
    EXPECT_EQ(count("EndPlatform(Clone)"), 1);
    EXPECT_EQ(count("ground(Clone)"), 5);  // four from the row and one behind the platform
    const float built = builder().builtLength();
    EXPECT_FLOAT_EQ(built, 25 * 10.f + 30.f);  // the trailing copy does not lengthen the track
    const int before = static_cast<int>(engine_->objectCount());
    for (int k = 0; k < 20; ++k) {
        GameManager::bg_clone_count = 0;
        engine_->step();
    }
    EXPECT_EQ(static_cast<int>(engine_->objectCount()), before);
    EXPECT_EQ(events(), (std::vector<std::string>{"Engine Tap No", "Pipe Tap No"}));
}

TEST_F(GameManagerTest, PlainRowNeedsTwoPasses) {
    build(ride({"plainZero"}, {"plainNine"}, {"plainTen"}));
    runToEnd();
    ASSERT_TRUE(builder().endPlatformShown());
    EXPECT_EQ(countSuffix("(Clone)"), 32 + 2);
    EXPECT_EQ(builder().passCount(), 2);
}

TEST_F(GameManagerTest, IsEndPausesPlacementButNotTheEndOfARow) {
    build(ride({"plainZero"}, {"plainNine"}, {"plainTen"}), 0);
    engine_->step();
    GameManager::isEnd = true;
    for (int k = 0; k < 20; ++k) {
        GameManager::bg_clone_count = 0;
        setCameraX(1e6f);
        engine_->step();
    }
    EXPECT_EQ(countSuffix("(Clone)"), 1);
    EXPECT_EQ(builder().column(), 1);
    GameManager::isEnd = false;
    runToEnd();  // 15 more cells, then the limit 0 is passed at the end of the row
    EXPECT_TRUE(builder().endPlatformShown());
    EXPECT_EQ(countSuffix("(Clone)"), 16 + 2);
}

TEST_F(GameManagerTest, EndPlatformPlacedAtEndOfRowEvenWhileIsEnd) {
    build(ride({"plainZero"}, {"plainNine"}, {"plainTen"}), 0);
    for (int k = 0; k < 15; ++k) {
        GameManager::bg_clone_count = 0;
        setCameraX(1e6f);
        engine_->step();
    }
    ASSERT_EQ(builder().column(), 16);
    GameManager::isEnd = true;
    GameManager::bg_clone_count = 0;
    engine_->step();
    EXPECT_TRUE(builder().endPlatformShown());
}

TEST_F(GameManagerTest, EngineTapIsReportedInEveryLaterRide) {
    GameManager::tapOnEngine = true;
    build(ride({"ground"}, {"Upper_Ground"}, {"buw2"}));
    runToEnd();
    EXPECT_EQ(events(), (std::vector<std::string>{"Engine Tap Yes", "Pipe Tap No"}));
}

class BackGroundTest : public RideFixture {};

TEST_F(BackGroundTest, RemovalReturnsBudgetByName) {
    struct Case {
        const char* segment;
        int returned;
    };
    for (const Case c : {Case{"ground", 2}, Case{"Upper_Ground", 1}, Case{"buw2", 2}}) {
        SCOPED_TRACE(c.segment);
        events_.clear();
        build(ride({"zero"}, {c.segment, 10.f}, {"ten"}));
        engine_->step();  // one or two copies at x = 0 (and 10)
        const int placed = GameManager::bg_clone_count;
        setBodyPosition(1.f, 0.f);  // near the first copy
        engine_->step();
        setBodyPosition(100.f, 0.f);  // far beyond two widths
        engine_->step();
        engine_->step();
        const int copies = c.segment == std::string("buw2") ? 1 : 2;
        // Only the copy the train came near is removed.
        EXPECT_EQ(count(std::string(c.segment) + "(Clone)"), copies - 1);
        EXPECT_EQ(GameManager::bg_clone_count, placed - c.returned);
        engine_.reset();
        GameManager::bg_clone_count = 0;
    }
}

TEST_F(BackGroundTest, NeverApproachedSegmentStays) {
    build(ride({"zero"}, {"ground", 10.f}, {"ten"}));
    engine_->step();
    setBodyPosition(-500.f, 0.f);
    for (int k = 0; k < 30; ++k) engine_->step();
    EXPECT_EQ(count("ground(Clone)"), 2);
}

TEST_F(BackGroundTest, NearTestUsesBothAxes) {
    build(ride({"zero"}, {"plainNine", 10.f}, {"ten"}));
    engine_->step();
    setBodyPosition(0.f, 6.f);  // above the copy's origin, more than 5 away
    engine_->step();
    setBodyPosition(100.f, 0.f);
    engine_->step();
    engine_->step();
    EXPECT_EQ(count("plainNine(Clone)"), 1);
}

}  // namespace
