// The selection screen's promotions on the shipped scene: the four panels take turns across
// showings and launches, the touch block follows them, the close control leaves no block behind,
// every store link opens only through a passed parental gate, and the rate-us button sits in the
// lower-left corner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/animated_more_apps_handler.h"
#include "app/game_components.h"
#include "app/parent_settings.h"
#include "app/rate_us_btn.h"
#include "app/scrollable_more_apps_handler.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/platform/null_url_opener.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "engine/transform.h"
#include "engine/ui/button.h"
#include "framework/norrik_plugin_config.h"
#include "framework/ui/parental_gate.h"
#include "tests/support/temp_dir.h"

namespace {

// %3D and %26 are the encoded forms of = and &. They keep the referrer's own parameters together
// as one value, where plain characters would split them into further parameters of the store link.
constexpr const char* kPromoSuffix =
    "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Danimatedmoreapps%26utm_campaign%"
    "3Dplaybuttonpopup";
// Differs from the panel's suffix in medium and campaign, so a test can tell which of the two
// controls opened a link.
constexpr const char* kListSuffix =
    "&referrer=utm_source%3Dplimtrotgames%26utm_medium%3Dmoreapps%26utm_campaign%3Dicon";

// Plays the app's launches one after another on the shipped selection screen. launch() replaces
// the engine but keeps the data folder, which is how a stored turn or opt-out reaches the next
// launch within a test. The links end up in `urls_` instead of a browser, and the gate is answered
// through its own buttons.
class SelectionPromotionsTest : public ::testing::Test {
  protected:
    SelectionPromotionsTest() {
        registerGameComponents(engine::content::ComponentRegistry::global());
        auto values = NorrikPlugin::NorrikPluginConfig::defaults();
        values.storeAppDetails = "https://store.test/store/apps/details?id=";
        NorrikPlugin::NorrikPluginConfig::overrideForTests(values);
    }
    ~SelectionPromotionsTest() override {
        // The flag and the plugin values are static and outlive the fixture, so both are put back
        // for the tests that follow.
        AnimatedMoreAppsHandler::animMoreAppCheck = false;
        NorrikPlugin::NorrikPluginConfig::overrideForTests(
            NorrikPlugin::NorrikPluginConfig::defaults());
    }

    // A launch of the app on the selection screen; the stored settings carry over.
    void launch(bool afterBack, int storedSlot = -1) {
        // The old engine has to go first: it holds a pointer to `urls_`, which is replaced below,
        // and it uses the same data folder as the new one.
        engine_.reset();
        engine::EngineConfig config;
        config.contentDir = std::string(TK_SOURCE_DIR) + "/content";
        config.dataDir = dir_.path() / "data";
        config.seed = 7;
        urls_ = engine::NullUrlOpener();
        engine_ = std::make_unique<engine::Engine>(config, engine::Platform{.urls = &urls_});
        ASSERT_TRUE(engine_->content()->ok()) << engine_->content()->error();
        // A negative value means "keep what is stored", since 0 is itself one of the slots tested.
        // The value has to be written before the scene loads, because the promotion reads it
        // there.
        if (storedSlot >= 0) {
            engine_->settings().setInt(AnimatedMoreAppsHandler::kSlotSetting, storedSlot);
        }
        // Stands in for the back button and must be set before the scene loads; set later, it
        // would miss this showing.
        AnimatedMoreAppsHandler::animMoreAppCheck = afterBack;
        ASSERT_TRUE(engine_->scenes().loadSceneNow("SelectionScreen"));
        engine_->step();
    }
    AnimatedMoreAppsHandler& promos() {
        return *engine_->find("Promotions")->getComponent<AnimatedMoreAppsHandler>();
    }
    int storedSlot() {
        // Gives 1 when nothing is stored, so a result of 1 does not prove that a turn was saved.
        return engine_->settings().getInt(AnimatedMoreAppsHandler::kSlotSetting, 1);
    }
    int alive(const std::string& name) {
        int n = 0;
        for (engine::GameObject* o : engine_->objects()) {
            // The object list can still hold objects that are already marked destroyed, and these
            // do not count as shown.
            n += (o->name() == name && !o->destroyed()) ? 1 : 0;
        }
        return n;
    }
    int panelsShown() {
        int n = 0;
        for (int slot = 1; slot <= 4; ++slot)
            n += alive("MoreAppSlot" + std::to_string(slot) + "(Clone)");
        return n;
    }
    bool touchBlockShown() {
        // The block must be found while it is switched off as well, so the object list is walked
        // and the block's own active flag is returned.
        for (engine::GameObject* o : engine_->objects()) {
            if (o->name() == "TouchBlock" && !o->destroyed()) return o->activeSelf();
        }
        ADD_FAILURE() << "no touch block";
        return false;
    }
    void runFor(float seconds) {
        // Adding one half rounds to the nearest frame at 60 per second: 0.1 s gives 6 steps and
        // 1.2 s gives 72, even when the float product falls slightly short.
        for (int i = 0; i < static_cast<int>(seconds * 60.f + 0.5f); ++i) engine_->step();
    }
    // Searches depth first below `root` and returns the first match; `root` itself is not
    // compared. Searching inside one panel matters because short names such as "Close" or a digit
    // need not be unique in the scene.
    static engine::GameObject* under(engine::GameObject& root, const std::string& name) {
        for (engine::GameObject* child : root.children()) {
            if (child->name() == name) return child;
            if (engine::GameObject* found = under(*child, name)) return found;
        }
        return nullptr;
    }
    void click(engine::GameObject& root, const std::string& name) {
        engine::GameObject* o = under(root, name);
        ASSERT_NE(o, nullptr) << name;
        // Calls the button directly, without a touch on the screen, so a block lying over it would
        // not stop this click. The object found must carry a Button.
        o->getComponent<engine::Button>()->click();
    }
    // Answers the gate that the last tap asked for: right or wrong.
    void answerGate(bool right) {
        // The gate is not expected in the same frame as the tap, so six frames are given for it to
        // appear.
        runFor(0.1f);
        engine::GameObject* panel = engine_->find("ParentalGate(Clone)");
        ASSERT_NE(panel, nullptr) << "no gate asked";
        auto* gate = panel->getComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>();
        // The right answer is read from the gate itself. Its characters are then typed one by one,
        // each being the name of a button on the panel.
        const std::string typed = right ? gate->answer : std::string("99");
        for (char c : typed) click(*panel, std::string(1, c));
        // The callers look at the opened links right after this, so the gate gets 72 frames to act
        // on the answer.
        runFor(1.2f);
    }

    tk_test::TempDir dir_{"promotions"};
    // Declared before the engine that points to it, so it is destroyed only after that engine.
    engine::NullUrlOpener urls_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SelectionPromotionsTest, PanelsTakeTurnsAcrossShowingsAndLaunches) {
    struct Row {
        int stored;         // -1: first launch after installation
        const char* shown;  // nullptr: none
        int next;
    };
    // The turn goes 1, 2, 3, 4 and back to 1; a stored 0 or 7 shows no panel and puts the turn
    // back to 1. The row with -1 must stay first, since it needs a data folder in which no turn
    // has been stored yet.
    const std::vector<Row> rows = {
        {-1, "MoreAppSlot1(Clone)", 2},
        {2, "MoreAppSlot2(Clone)", 3},
        {3, "MoreAppSlot3(Clone)", 4},
        {4, "MoreAppSlot4(Clone)", 1},
        {0, nullptr, 1},
        {7, nullptr, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        launch(/*afterBack=*/true, r.stored);
        EXPECT_EQ(panelsShown(), r.shown != nullptr ? 1 : 0);
        if (r.shown != nullptr) {
            EXPECT_EQ(alive(r.shown), 1);
        }
        EXPECT_EQ(storedSlot(), r.next);
        // Holds for the rows with 0 and 7 too, where no panel appears.
        EXPECT_TRUE(touchBlockShown());
    }
    // The turn is saved at once: a launch that never saves again still sees it.
    launch(true);
    // The last row left 1 in the store and these launches pass no slot, so panels 1 and 2 come
    // purely from what the launches before them saved.
    EXPECT_EQ(alive("MoreAppSlot1(Clone)"), 1);
    launch(true);
    EXPECT_EQ(alive("MoreAppSlot2(Clone)"), 1);
}

TEST_F(SelectionPromotionsTest, WithoutABackButtonNothingShowsAndNothingIsBlocked) {
    launch(/*afterBack=*/false);
    EXPECT_EQ(panelsShown(), 0);
    EXPECT_FALSE(touchBlockShown());
    EXPECT_EQ(storedSlot(), 1) << "the turn moves only when a promotion shows";
}

TEST_F(SelectionPromotionsTest, AGrownUpsOptOutShowsNoPromotionAndNoAppList) {
    launch(/*afterBack=*/true);
    EXPECT_EQ(panelsShown(), 1);
    EXPECT_TRUE(engine_->find("MoreAppsList") != nullptr);
    engine_->settings().setInt(parent_settings::kMoreAppsOptOut, 1);
    // The next launch is a new engine that reads its settings from the data folder, so the opt-out
    // has to be written out first.
    engine_->settings().save();
    launch(/*afterBack=*/true);
    EXPECT_EQ(panelsShown(), 0);
    EXPECT_FALSE(touchBlockShown());
    EXPECT_EQ(engine_->find("MoreAppsList"), nullptr) << "hidden";
    // The first launch showed panel 1 and moved the turn to 2; the launch with the opt-out must
    // leave it there.
    EXPECT_EQ(storedSlot(), 2) << "the turn waits";
}

TEST_F(SelectionPromotionsTest, TheCloseControlRemovesThePanelAndTheBlockUntilTheNextBack) {
    launch(/*afterBack=*/true);
    engine::GameObject* panel = engine_->find("MoreAppSlot1(Clone)");
    ASSERT_NE(panel, nullptr);
    click(*panel, "Close");
    engine_->step();
    EXPECT_EQ(panelsShown(), 0);
    EXPECT_FALSE(touchBlockShown()) << "a block left up would freeze the screen";
    // The flag belongs to no scene and survives the reload below. Had closing left it set, the
    // next panel would come up there.
    EXPECT_FALSE(AnimatedMoreAppsHandler::animMoreAppCheck);
    // The selection screen again, without a back button in between.
    ASSERT_TRUE(engine_->scenes().loadSceneNow("SelectionScreen"));
    engine_->step();
    EXPECT_EQ(panelsShown(), 0);
    EXPECT_FALSE(touchBlockShown());
}

// Goes through both kinds of link with a wrong and a right answer. Before each answer no link may
// have been opened, so the tap itself can only ask for the gate.
TEST_F(SelectionPromotionsTest, StoreLinksOpenOnlyThroughAPassedGate) {
    struct Row {
        const char* name;
        bool right;
    };
    for (const Row& r : {Row{"wrong answer", false}, Row{"right answer", true}}) {
        SCOPED_TRACE(r.name);
        // The animated promotion's button.
        launch(/*afterBack=*/true, 3);
        click(*engine_->find("MoreAppSlot3(Clone)"), "Get");
        engine_->step();
        EXPECT_TRUE(urls_.opened().empty()) << "opened before the gate";
        answerGate(r.right);
        // Panels are counted from 1 and the sibling apps from 0, so panel 3 promotes the app at
        // index 2.
        const std::string promoted = NorrikPlugin::NorrikPluginConfig::values().siblingApps[2];
        const std::string link =
            "https://store.test/store/apps/details?id=" + promoted + kPromoSuffix;
        EXPECT_EQ(urls_.opened(),
                  r.right ? std::vector<std::string>{link} : std::vector<std::string>{});

        // Each entry of the list names its own app.
        launch(/*afterBack=*/false);
        for (int entry = 1; entry <= 4; ++entry) {
            // Assigning a fresh opener empties the record in place. The engine's pointer stays
            // good, and the link of the previous entry is not counted for this one.
            urls_ = engine::NullUrlOpener();
            click(*engine_->find("MoreAppsList"), "App" + std::to_string(entry));
            engine_->step();
            EXPECT_TRUE(urls_.opened().empty());
            answerGate(r.right);
            const std::string app =
                NorrikPlugin::NorrikPluginConfig::values().siblingApps[entry - 1];
            const std::string expected =
                "https://store.test/store/apps/details?id=" + app + kListSuffix;
            EXPECT_EQ(urls_.opened(),
                      r.right ? std::vector<std::string>{expected} : std::vector<std::string>{});
        }
    }
}

TEST_F(SelectionPromotionsTest, AListEntryThatIsNoPackageNameOpensNothing) {
    launch(/*afterBack=*/false);
    auto& list = *engine_->find("Promotions")->getComponent<ScrollableMoreAppsHandler>();
    // An empty name, a second query parameter, a path, a blank and an empty first part: each would
    // spoil the link if it were appended to the store address.
    for (const char* bad : {"", "com.app&referrer=evil", "../x", "com.app id", ".com"}) {
        SCOPED_TRACE(bad);
        engine::LogCapture log;
        list.OnMoreAppClicked(bad);
        // Twice as long as answerGate() waits for a gate, so one that had been asked for would be
        // up by now.
        runFor(0.2f);
        EXPECT_EQ(engine_->find("ParentalGate(Clone)"), nullptr);
        // The log capture is created anew for each name, so exactly one refusal is expected per
        // case.
        EXPECT_EQ(log.count("is not a package identifier"), 1);
    }
    EXPECT_TRUE(urls_.opened().empty());
}

TEST_F(SelectionPromotionsTest, TheRateButtonSitsInTheLowerLeftCorner) {
    launch(/*afterBack=*/false);
    engine::Camera* cam = engine_->mainCamera();
    ASSERT_NE(cam, nullptr);
    // Half the width of the view, as orthographicSize is half its height. The expected corner
    // takes the camera to stand at x = 0, y = 0.
    const float width = cam->aspect() * cam->orthographicSize;
    const engine::Vec3 p = engine_->find("RateUsButton")->transform().position();
    EXPECT_FLOAT_EQ(p.x, 0.4f - width);
    EXPECT_FLOAT_EQ(p.y, 0.4f - cam->orthographicSize);
    // The case of a 1.6 screen with a camera of size 5: (-7.6, -4.6).
    engine_->setScreenSize(1600, 1000);
    // Screen and camera are set before the probe's first step. With an aspect of 1.6 the half
    // width is 8, so the button goes to 0.4 - 8 = -7.6 across and 0.4 - 5 = -4.6 up.
    cam->orthographicSize = 5.f;
    engine::GameObject& probe = engine_->createObject("probe");
    probe.addComponent<RateUsBtn>();
    engine_->step();
    EXPECT_NEAR(probe.transform().position().x, -7.6f, 1e-5f);
    EXPECT_NEAR(probe.transform().position().y, -4.6f, 1e-5f);
}

}  // namespace
