// GameManager.LoadScene, the end-of-ride buttons' operation: the budget reset, the event each
// argument reports and the scene it loads at the end of the frame; a missing scene leaves the
// ride running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "ride/game_manager.h"
#include "tests/game/ride_fixture.h"

namespace {

using tk_test::RideFixture;

// One button argument with the tap flags in force when it is pressed, and what must follow;
// `events` is compared in full and in order.
struct LoadCase {
    const char* arg;
    bool engineTapped, pipeTapped;
    std::vector<std::string> events;
    const char* sceneAfter;  // the active scene once the frame has ended
    const char* logged;      // a line the operation leaves, or ""
};

class GameManagerLoadSceneTest : public RideFixture,
                                 public ::testing::WithParamInterface<LoadCase> {};

TEST_P(GameManagerLoadSceneTest, ReportsTheButtonAndLoadsAtTheEndOfTheFrame) {
    const LoadCase& c = GetParam();
    // An argument that is an ordinary scene name, like "TrainS1", must be in the build list or the
    // scene holding the button is refused.
    buildList_ = {"Ride", "TrainS2", "Home", "TrainS1"};
    // The menu button calls the operation as the content wires it.
    build(ride({"ground"}, {"plainNine"}, {"plainTen"}), 1,
          std::string(R"([{"name": "Button", "components": [{"type": "Button", "onClick": [
              {"object": "gm", "call": "LoadScene", "arg": ")") +
              c.arg + R"("}]}]}])");
    // The target scenes are needed only once the click's load is carried out. "Arrived" exists in
    // them and not in the ride, so finding it proves the change.
    for (const char* scene : {"TrainS2", "Home", "TrainS1"}) {
        dir_.write(std::string("content/scenes/") + scene + ".json",
                   R"({"objects": [{"name": "Arrived"}]})");
    }
    // One frame places some track, so the count is above zero and its reset by the click can be
    // seen.
    engine_->step();
    ASSERT_GT(GameManager::bg_clone_count, 0);
    // The flags are set directly instead of tapping the train, and events from the ride's start
    // are dropped so that only the click's own remain.
    GameManager::tapOnEngine = c.engineTapped;
    GameManager::tapOnPipe = c.pipeTapped;
    events_.clear();

    engine::LogCapture log;
    // The click runs the operation at once: the count and the events change inside the call, while
    // the scene change waits for the end of the frame.
    engine_->find("Button")->getComponent<engine::Button>()->click();
    EXPECT_EQ(GameManager::bg_clone_count, 0);
    EXPECT_EQ(events(), c.events);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Ride");  // still the ride being left
    if (*c.logged != '\0') {
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
    }

    engine_->step();
    EXPECT_EQ(engine_->scenes().activeSceneName(), c.sceneAfter);
    EXPECT_EQ(engine_->find("Arrived") != nullptr, std::string(c.sceneAfter) != "Ride");
    // Compared again after the load, since the scene change itself must add no event.
    EXPECT_EQ(events(), c.events);
}

// The two "Home" cases carry opposite flags, so reporting the engine's tap as the pipe's would
// fail. The other arguments run with both flags set, which shows that they report no taps.
INSTANTIATE_TEST_SUITE_P(
    Arguments, GameManagerLoadSceneTest,
    ::testing::Values(
        LoadCase{"reply", true, true, {"Reply Button Pressed"}, "TrainS2", ""},
        LoadCase{"back", true, true, {"Home Button Pressed"}, "Home", ""},
        LoadCase{"Home", true, false, {"Engine Tap Yes", "Pipe Tap No"}, "Home", ""},
        LoadCase{"Home", false, true, {"Engine Tap No", "Pipe Tap Yes"}, "Home", ""},
        LoadCase{"TrainS1", true, true, {}, "TrainS1", "sceneName to load......... TrainS1"}));

class GameManagerSceneNameTest : public RideFixture {};

TEST_F(GameManagerSceneNameTest, AButtonNamingASceneOutsideTheBuildListIsRefusedAtLoad) {
    // "reply", "back" and "Home" mean something of their own; any other word must be a scene.
    dir_.write("content/scenes/Menu.json", R"({"objects": [
      {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "enabled": false}]},
      {"name": "Button", "components": [{"type": "Button", "onClick": [
        {"object": "gm", "call": "LoadScene", "arg": "Nowhere"}]}]}]})");
    // build() starts the ride first, so there is an active scene to fall back on when "Menu" is
    // refused.
    build(ride({"ground"}, {"plainNine"}, {"plainTen"}));
    engine::LogCapture log;
    EXPECT_FALSE(engine_->scenes().loadSceneNow("Menu"));
    EXPECT_TRUE(
        log.contains("operation \"GameManager.LoadScene\": no scene \"Nowhere\" in the build "
                     "list (build.json)"));
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Ride");
}

// A name passed from code is not covered by the check on a scene's buttons, so the failure shows
// up only when the load is attempted, as a log line and not as a scene change.
TEST_F(GameManagerSceneNameTest, CodeAskingForAMissingSceneLeavesTheRideRunning) {
    build(ride({"ground"}, {"plainNine"}, {"plainTen"}));
    engine::LogCapture log;
    engine_->find("GameManager")->getComponent<GameManager>()->LoadScene("Nowhere");
    engine_->step();
    EXPECT_TRUE(log.contains("Cannot load scene \"Nowhere\""));
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Ride");
}

class DisabledGameManagerTest : public RideFixture {};

// Writes its own content and creates the engine itself instead of calling build(), because this
// scene has no ride pattern and its manager is disabled.
TEST_F(DisabledGameManagerTest, BuildsNothingAndServesLoadScene) {
    // A ride of the list-based builder carries one for its menu: no pattern, nothing built.
    dir_.write("content/build.json", R"({"scenes": ["List", "Next"]})");
    dir_.write("content/assets.json", R"({"clips": {}, "sprites": {}})");
    dir_.write("content/scenes/List.json", R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera"}]},
      {"id": "gm", "name": "GameManager", "components": [{"type": "GameManager", "enabled": false}]},
      {"name": "Button", "components": [{"type": "Button", "onClick": [
        {"object": "gm", "call": "LoadScene", "arg": "Next"}]}]}]})");
    dir_.write("content/scenes/Next.json", R"({"objects": [{"name": "Arrived"}]})");
    engine::EngineConfig config;
    config.contentDir = dir_ / "content";
    config.dataDir = dir_ / "data";
    engine_ = std::make_unique<engine::Engine>(config);
    ASSERT_TRUE(engine_->scenes().loadSceneNow("List"));
    engine::LogCapture log;
    // The camera travels from 0 to 9000 in steps of 1000, far enough to make a working builder lay
    // track. The object count must stay at three: camera, manager and button.
    for (int k = 0; k < 10; ++k) {
        engine_->find("Main Camera")->transform().setPosition({1000.f * k, 0.f, -10.f});
        engine_->step();
    }
    EXPECT_FALSE(log.anyAt(engine::LogLevel::Error));
    EXPECT_FALSE(log.anyAt(engine::LogLevel::Warning));
    EXPECT_EQ(engine_->objectCount(), 3u);
    // Nothing was built, so the count is raised by hand to make the reset visible. The disabled
    // component still has to answer the button, and "Next" is a plain scene name, so no event is
    // expected.
    GameManager::bg_clone_count = 3;
    engine_->find("Button")->getComponent<engine::Button>()->click();
    engine_->step();
    EXPECT_EQ(GameManager::bg_clone_count, 0);
    EXPECT_EQ(engine_->scenes().activeSceneName(), "Next");
    EXPECT_TRUE(events().empty());
}

}  // namespace
