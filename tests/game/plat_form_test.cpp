// The end platform: the ride's end begins once the train is less than 10 units short of it.
#include <gtest/gtest.h>

#include "engine/log.h"
#include "ride/game_manager.h"
#include "tests/game/drive_fixture.h"
#include "train/plat_form.h"

namespace {

using tk_test::DriveFixture;

// trainX is the train's place in the second frame, with the platform at x 100: 90 is exactly ten
// short and must not trigger.
struct ApproachCase {
    float trainX;
    bool triggers;
};

// The TEST_F cases share this fixture but have no parameter, so they must not call GetParam().
class PlatFormTest : public DriveFixture, public ::testing::WithParamInterface<ApproachCase> {
  protected:
    PlatFormTest() {
        // Must be created before the other object tagged body, because the platform takes the
        // first one as its train.
        train = &e.createObject("body");
        train->setTag("body");
        train->transform().setPosition({0.f, 1.f, 0.f});
        e.createObject("car").setTag("body");  // later bodies are not the train
        engine::GameObject& p = e.createObject("EndPlatform(Clone)");
        p.transform().setPosition({100.f, 0.f, 0.f});
        platform = &p.addComponent<PlatForm>();
    }

    engine::GameObject* train = nullptr;
    PlatForm* platform = nullptr;
};

TEST_P(PlatFormTest, TriggersWhenTheTrainIsLessThanTenShort) {
    const ApproachCase c = GetParam();
    engine::LogCapture log;
    step();
    EXPECT_EQ(platform->train.get(), train);
    EXPECT_FALSE(GameManager::isEnd);
    train->transform().setPosition({c.trainX, 1.f, 0.f});
    step();
    EXPECT_EQ(GameManager::isEnd, c.triggers);
    EXPECT_EQ(platform->isNear, c.triggers);
    EXPECT_EQ(log.count("Close to Platform"), c.triggers ? 1 : 0);
}

// The train stands 1 unit higher than the platform, yet 90.01 triggers: 9.99 across is under ten,
// while the straight-line distance would be about 10.04.
INSTANTIATE_TEST_SUITE_P(Distances, PlatFormTest,
                         ::testing::Values(ApproachCase{80.f, false}, ApproachCase{90.f, false},
                                           ApproachCase{90.01f, true}, ApproachCase{100.f, true},
                                           ApproachCase{160.f, true}));

TEST_F(PlatFormTest, TriggersOnlyOnce) {
    engine::LogCapture log;
    step();
    train->transform().setPosition({95.f, 1.f, 0.f});
    step();
    ASSERT_TRUE(GameManager::isEnd);
    GameManager::isEnd = false;  // a signal's hold ending, say
    // The train still stands 5 short, so a repeated check would set isEnd again.
    step(5);
    EXPECT_FALSE(GameManager::isEnd);
    EXPECT_EQ(log.count("Close to Platform"), 1);
}

TEST_F(PlatFormTest, UsesItsOwnLimit) {
    // With no margin, 5 short is not enough; the train must pass x 100.
    platform->limit = 0.f;
    step();
    train->transform().setPosition({95.f, 1.f, 0.f});
    step();
    EXPECT_FALSE(GameManager::isEnd);
    train->transform().setPosition({100.5f, 1.f, 0.f});
    step();
    EXPECT_TRUE(GameManager::isEnd);
}

}  // namespace
