// The shipped ride scenes load and are set up as the builders expect.
#include <gtest/gtest.h>

#include <string>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/scene_manager.h"
#include "engine/ui/button.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "ride/gm_elements_generator.h"
#include "tests/support/temp_dir.h"

namespace {

// Loads two shipped ride scenes from the source tree's own content and checks that their objects,
// buttons and templates are wired as the game code needs. The fixture builds a new engine for each
// test, so no scene carries over. A test loads its scene by name, finds the host object and its
// component, then checks what the scene filled in; the first also runs one frame before it looks
// at the controller's list.
class ShippedRidesTest : public ::testing::Test {
  protected:
    ShippedRidesTest() {
        registerGameComponents(engine::content::ComponentRegistry::global());
        engine::EngineConfig config;
        config.contentDir = std::string(TK_SOURCE_DIR) + "/content";
        config.dataDir = dir_ / "data";
        config.seed = 1;
        engine_ = std::make_unique<engine::Engine>(config);
    }
    bool activeSelf(const std::string& name) {
        // Walks the whole object list so that hidden objects are found too. A missing name also
        // returns false, so the failure recorded below is what keeps EXPECT_FALSE from passing on
        // a misspelled or deleted object.
        for (auto* o : engine_->objects()) {
            if (o->name() == name) return o->activeSelf();
        }
        ADD_FAILURE() << "no object " << name;
        return false;
    }
    // Declared before engine_ and so destroyed after it: the engine's data directory lies in here
    // and has to outlast the engine.
    tk_test::TempDir dir_{"shipped"};
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ShippedRidesTest, ListRideHasItsPoolsMenuAndElementSequence) {
    ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
    ASSERT_GE(engine_->content()->buildIndex("TrainS1"), 0);
    ASSERT_TRUE(engine_->scenes().loadSceneNow("TrainS1"));
    engine::GameObject* host = engine_->find("GameController");
    ASSERT_NE(host, nullptr);
    auto* controller = host->getComponent<GameController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(host->getComponent<GM_Elements_Generator>(), nullptr);
    // Pools large enough to show the shuffle.
    EXPECT_GE(controller->common_bg.size(), 3u);
    EXPECT_GE(controller->oneTime_bg.size(), 2u);
    EXPECT_GE(controller->pair_bg.size(), 2u);
    // The menu waits hidden; the home button shows during the ride.
    EXPECT_FALSE(activeSelf("replayBtn"));
    EXPECT_FALSE(activeSelf("backBtn"));
    EXPECT_FALSE(activeSelf("panel"));
    EXPECT_TRUE(activeSelf("homeBtn"));
    engine_->step();
    // Rounds bgCOunt / 3 up to whole cycles of five entries; one closing entry follows them. With
    // a bgCOunt of 7, (7 + 2) / 3 gives 3 cycles and 16 entries.
    const std::size_t cycles = static_cast<std::size_t>((controller->bgCOunt + 2) / 3);
    EXPECT_EQ(controller->list().size(), cycles * 5 + 1);
    EXPECT_EQ(controller->list().back(), controller->common_bg.front());
    EXPECT_FALSE(GameController::tapSounds.empty());
}

TEST_F(ShippedRidesTest, ListRideMenuButtonsCallTheMenuScriptBesideAGameManagerThatBuildsNothing) {
    ASSERT_TRUE(engine_->scenes().loadSceneNow("TrainS1"));
    engine::GameObject* host = engine_->find("GameManager");
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->getComponent<GameManager>(), nullptr);
    EXPECT_FALSE(host->getComponent<GameManager>()->enabled());  // GameController builds
    const struct {
        const char* button;
        const char* arg;
    } wiring[] = {{"replayBtn", "TrainS1"}, {"backBtn", "SelectionScreen"}, {"homeBtn", "Home"}};
    for (const auto& w : wiring) {
        SCOPED_TRACE(w.button);
        engine::GameObject* o = nullptr;
        for (auto* candidate : engine_->objects()) {
            if (candidate->name() == w.button) o = candidate;
        }
        ASSERT_NE(o, nullptr);
        const auto& calls = o->getComponent<engine::Button>()->onClick;
        ASSERT_EQ(calls.size(), 1u);
        // The text form covers script, method, argument and receiving object at once. For
        // replayBtn the argument is the ride's own scene, so replaying means loading it again.
        EXPECT_EQ(calls[0].describe(),
                  std::string("MenuScript.LoadScene(\"") + w.arg + "\") on \"Menu\"");
    }
}

TEST_F(ShippedRidesTest, PatternRideHasEveryElementTemplate) {
    ASSERT_TRUE(engine_->scenes().loadSceneNow("TrainS2"));
    auto* gm = engine_->find("GameManager")->getComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    for (auto* t : {gm->sky_fall, gm->bird1, gm->bird2, gm->treeWithBird, gm->balloon,
                    gm->upperTurnnel, gm->redFish, gm->turtle, gm->treasureChest, gm->rabbit}) {
        EXPECT_NE(t, nullptr);
    }
    EXPECT_GE(gm->fruits.size(), 3u);
    // A slot that is not null could still hold the wrong template, so this one is checked by name
    // as well.
    EXPECT_EQ(gm->upperTurnnel->name(), "UpperTurnnel");
}

}  // namespace
