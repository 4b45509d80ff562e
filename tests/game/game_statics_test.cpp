// The table of game-wide statics: every static is in it once, a reset brings each one back to
// its value at program start, and the state line reports its statics in a fixed order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/game_statics.h"
#include "elements/disappear_on_tap.h"
#include "elements/pipe.h"
#include "engine/assets.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/gm_elements_generator.h"
#include "train/move_train_by_touch.h"
#include "train/train_body.h"

namespace {

// Gathers the keys in table order and keeps repeats, so a caller can check both order and
// uniqueness. With tracedOnly set, an entry whose traceValue is empty is left out.
std::vector<std::string> keys(bool tracedOnly) {
    std::vector<std::string> out;
    for (const GameStatic& s : GameStatics::all()) {
        if (!tracedOnly || s.traceValue) out.push_back(s.key());
    }
    return out;
}

// The set drops repeats, so equal sizes prove that no key occurs twice. The name list then works
// one way: a missing name fails, while an extra static in the table passes until its key is added
// here.
TEST(GameStaticsTest, EveryStaticIsListedOnce) {
    const std::vector<std::string> all = keys(false);
    const std::set<std::string> unique(all.begin(), all.end());
    EXPECT_EQ(unique.size(), all.size()) << "a static is listed twice";
    for (const char* key :
         {"GameManager.isEnd", "GameManager.tapOnEngine", "GameManager.tapOnPipe",
          "GameManager.bg_clone_count", "GameManager.cloneLimit", "GameManager.colCount",
          "GameController.isShowMenu", "GameController.tapSounds", "GameController.mObject",
          "GameController.hObject", "GameController.pObject", "GameController.mEffects",
          "GM_Elements_Generator.objectCount", "GM_Elements_Generator.isNeed",
          "MoveTrainByTouch.tapObjTouch", "TrainBody.trainTapStatus", "TrainBody.tapObjectCount",
          "Pipe.pipeTapStatus", "DisappearOnTap.tap_count"}) {
        EXPECT_EQ(unique.count(key), 1u) << key;
    }
}

// Each static first gets a value other than the one expected after the reset, so an entry that the
// reset skips is caught.
TEST(GameStaticsTest, ResetBringsBackTheValuesAtProgramStart) {
    // Static storage keeps the two pointers put in tapSounds valid even if they outlive this test.
    static const engine::AudioClip clip{};
    GameManager::isEnd = true;
    GameManager::tapOnEngine = true;
    GameManager::tapOnPipe = true;
    GameManager::bg_clone_count = 9;
    GameManager::cloneLimit = 1;
    GameManager::colCount = 4;
    GameController::isShowMenu = true;
    GameController::tapSounds = {&clip, &clip};
    GameController::mObject = GameController::hObject = 2;
    GameController::pObject = GameController::mEffects = 3;
    GM_Elements_Generator::objectCount = 7;
    GM_Elements_Generator::isNeed = true;
    MoveTrainByTouch::tapObjTouch = true;
    TrainBody::trainTapStatus = true;
    TrainBody::tapObjectCount = 5;
    Pipe::pipeTapStatus = true;
    DisappearOnTap::tap_count = 6;

    GameStatics::resetAll();

    EXPECT_FALSE(GameManager::isEnd);
    EXPECT_FALSE(GameManager::tapOnEngine);
    EXPECT_FALSE(GameManager::tapOnPipe);
    EXPECT_EQ(GameManager::bg_clone_count, 0);
    // The one start value here that is not zero, false or empty: a reset that merely cleared
    // everything would leave 0 instead of 5.
    EXPECT_EQ(GameManager::cloneLimit, 5);
    EXPECT_EQ(GameManager::colCount, 0);
    EXPECT_FALSE(GameController::isShowMenu);
    EXPECT_TRUE(GameController::tapSounds.empty());
    EXPECT_EQ(GameController::mObject, 0);
    EXPECT_EQ(GameController::hObject, 0);
    EXPECT_EQ(GameController::pObject, 0);
    EXPECT_EQ(GameController::mEffects, 0);
    EXPECT_EQ(GM_Elements_Generator::objectCount, 0);
    EXPECT_FALSE(GM_Elements_Generator::isNeed);
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
    EXPECT_FALSE(TrainBody::trainTapStatus);
    EXPECT_EQ(TrainBody::tapObjectCount, 0);
    EXPECT_FALSE(Pipe::pipeTapStatus);
    EXPECT_EQ(DisappearOnTap::tap_count, 0);
}

TEST(GameStaticsTest, StateLineKeepsItsKeysAndOrder) {
    // Statics outlive a single test, so the line is built from known values and not from what an
    // earlier test left.
    GameStatics::resetAll();
    GameManager::cloneLimit = 3;
    TrainBody::trainTapStatus = true;
    // ordered_json keeps insertion order; the plain json type would sort the keys and hide the
    // order under test.
    nlohmann::ordered_json state;
    state["camera_x"] = 1.5;
    GameStatics::addTraced(state);
    // The line must already hold its own values: cloneLimit goes back to 5 here, yet 3 is expected
    // from state below. The reset also keeps the changed values from reaching later tests.
    GameStatics::resetAll();

    // camera_x was inserted before the call, so it must stay first with the statics appended after
    // it. The whole list is compared, so an untraced static such as GameController.mObject may not
    // appear.
    const std::vector<std::string> expected = {
        "camera_x",
        "GameManager.isEnd",
        "GameManager.tapOnEngine",
        "GameManager.tapOnPipe",
        "GameManager.bg_clone_count",
        "GameManager.cloneLimit",
        "GameManager.colCount",
        "DisappearOnTap.tap_count",
        "GameController.isShowMenu",
        "TrainBody.trainTapStatus",
        "TrainBody.tapObjectCount",
        "Pipe.pipeTapStatus",
    };
    std::vector<std::string> got;
    for (const auto& [key, value] : state.items()) got.push_back(key);
    EXPECT_EQ(got, expected);
    // On a non-const object, operator[] adds a missing key as null, which is why the keys are
    // collected before these lookups.
    EXPECT_EQ(state["GameManager.cloneLimit"], 3);
    EXPECT_EQ(state["TrainBody.trainTapStatus"], true);
    EXPECT_EQ(state["GameManager.isEnd"], false);
    EXPECT_EQ(state["DisappearOnTap.tap_count"], 0);
}

}  // namespace
