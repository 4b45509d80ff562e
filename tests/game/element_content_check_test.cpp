// Element templates that lack what their components need, and ride scenes whose tap-to-burst
// elements find no burst effects, are refused at load with an error that names the file, the
// object, the component and the field.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "tests/support/temp_dir.h"

namespace {

using json = nlohmann::json;

const json kCollider = {{"type", "BoxCollider2D"}, {"isTrigger", true}};
const json kSprite = {{"type", "SpriteRenderer"}};
// The clip name has to match the one the fixture writes to assets.json, or the sound itself would
// be the content error.
const json kSound = {{"type", "AudioSource"}, {"clip", {{"clip", "pop"}}}, {"playOnAwake", false}};
const json kAnimator = {{"type", "Animator"}};
const json kBurst = {{"type", "OnTapDestroy"}, {"option", "red_1"}};

// Each test writes its content into a temporary directory and starts an engine on it. Mistakes
// inside a template show up as the engine's content error at start, while needs that depend on the
// whole scene show up as log lines when the scene is loaded.
class ElementContentCheckTest : public ::testing::Test {
  protected:
    ElementContentCheckTest() {
        // The component types must be registered before an engine reads content that names them.
        registerGameComponents(engine::content::ComponentRegistry::global());
        GameStatics::resetAll();
        dir_.write("content/build.json", R"({"scenes": ["Ride"]})");
        dir_.write("content/assets.json", R"({"clips": {"pop": {"length": 0.2}}, "sprites": {}})");
        writeTemplate("burst", {kSprite, {{"type", "ParticleBurst"}}});
        writeTemplate("segment", {{{"type", "BoxCollider2D"}, {"size", {10, 2}}}});
    }
    ~ElementContentCheckTest() override {
        // The engine goes first, so that its objects no longer exist when the statics they may use
        // are reset.
        engine_.reset();
        GameStatics::resetAll();
    }

    // The template's root carries no component; its child "fruit" carries these.
    void writeTemplate(const std::string& name, const json& components, bool onChild = false) {
        json t = {{"name", name}};
        // With onChild the components sit one level below the root, so the errors for template
        // "fruit" name the object "fruit/fruit". This shows that the checks look at children and
        // report the path to them.
        if (onChild) {
            t["children"] = {{{"name", "fruit"}, {"components", components}}};
        } else {
            t["components"] = components;
        }
        // Writing the same name again replaces the file, which lets a loop of cases reuse "fruit".
        dir_.write("content/templates/" + name + ".json", t.dump());
    }

    // Starts the game; its content error, empty when the shared files are fine.
    std::string start() {
        engine::EngineConfig c;
        c.contentDir = dir_ / "content";
        c.dataDir = dir_ / "data";
        // The new engine is constructed before the assignment destroys the old one, so for a
        // moment both exist. Each call therefore reads the template files as they are now.
        engine_ = std::make_unique<engine::Engine>(c);
        return engine_->content()->error();
    }

    // Loads a pattern ride placing "fruit" as its fruits; the logged error, empty on success.
    std::string loadRide(const json& gameController) {
        // All parts use the same plain segment, which has no element components, so an error about
        // bursting can come only from the fruits.
        std::vector<json> parts(11, {{"template", "segment"}});
        json objects = {
            {{"name", "Main Camera"},
             {"tag", "MainCamera"},
             {"components", {{{"type", "Camera"}}}}},
            {{"name", "GameManager"},
             {"components",
              {{{"type", "GameManager"},
                {"bg_part", parts},
                {"EndplatForm", {{"template", "segment"}}},
                {"fruits",
                 {{{"template", "fruit"}}, {{"template", "fruit"}}, {{"template", "fruit"}}}}}}}}};
        // A null value stands for a scene without the object, which is different from an object
        // whose effect list is empty.
        if (!gameController.is_null()) objects.push_back(gameController);
        dir_.write("content/scenes/Ride.json", json{{"objects", objects}}.dump());
        // The prefix keeps a failure in the shared files apart from a refused scene, which is what
        // the callers test.
        if (std::string error = start(); !error.empty()) return "start: " + error;
        // The capture begins after the start, so it holds just the lines logged while the scene
        // loads.
        engine::LogCapture log;
        if (engine_->scenes().loadSceneNow("Ride")) return {};
        std::string error;
        for (const auto& line : log.lines()) {
            if (line.level == engine::LogLevel::Error) error += line.text;
        }
        // An empty string means success to the callers, so a refusal that logs no error must still
        // return some text.
        return error.empty() ? "refused without an error line" : error;
    }

    static json gameControllerWith(const json& effects) {
        return {
            {"name", "GameController"},
            {"components",
             {{{"type", "GameController"}, {"enabled", false}, {"disappearEffects", effects}}}}};
    }

    tk_test::TempDir dir_{"element-checks"};
    std::unique_ptr<engine::Engine> engine_;
};

// Each case leaves out something a component requires, or gives a field a wrong value, and expects
// the start to fail with a message about it. The bomb case lacks an AudioSource as well; the text
// it looks for is the one about the Animator.
TEST_F(ElementContentCheckTest, AnElementTemplateLackingWhatItsComponentNeedsStopsTheGame) {
    struct Case {
        const char* what;
        json components;
        const char* expected;  // after the file name
    };
    const std::vector<Case> cases = {
        {"burst without a sound",
         {kCollider, kSprite, kBurst},
         R"(object "fruit/fruit" component "OnTapDestroy": field "coin": needs an AudioSource)"},
        {"burst without a picture",
         {kCollider, kSound, kBurst},
         R"(object "fruit/fruit" component "OnTapDestroy": needs a SpriteRenderer)"},
        {"burst without a collider",
         {kSprite, kSound, kBurst},
         R"(object "fruit/fruit" component "OnTapDestroy": needs a 2D collider)"},
        {"bomb without an animator",
         {kCollider, kSprite, {{"type", "OnTapDestroy"}, {"isBomb", true}}},
         R"(component "OnTapDestroy": field "isBomb": needs an Animator)"},
        {"tap animation without an animator",
         {kCollider, kSound, {{"type", "OnTouchPlayAnimation"}}},
         R"(component "OnTouchPlayAnimation": field "anime": needs an Animator)"},
        {"tap animation without a sound",
         {kCollider, kAnimator, {{"type", "OnTouchPlayAnimation"}}},
         R"(component "OnTouchPlayAnimation": needs an AudioSource)"},
        {"press animation without a collider",
         {kAnimator, {{"type", "DetectCollision"}}},
         R"(component "DetectCollision": needs a 2D collider)"},
        {"approach animation without an animator",
         {{{"type", "PlayAnime_near"}}},
         R"(component "PlayAnime_near": field "anime": needs an Animator)"},
        {"animation sound without a source",
         {kAnimator, {{"type", "AnimationSound"}}},
         R"(component "AnimationSound": needs an AudioSource)"},
        {"bubbles without a template",
         {{{"type", "BubbleBust"}}},
         R"(component "BubbleBust": field "bubbles": needs a bubble template at [0])"},
        {"unknown colour option",
         {kCollider, kSprite, kSound, {{"type", "OnTapDestroy"}, {"option", "blue_6"}}},
         R"(component "OnTapDestroy" field "option": expected a colour option)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeTemplate("fruit", c.components, true);
        const std::string error = start();
        // The file name and the message are searched for separately, so text between them, such as
        // the object's name, may be left out of the expected string.
        EXPECT_NE(error.find("templates/fruit.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The same burst with all its parts starts without an error, which shows that the failures
    // above come from what was left out and not from the shared files or the way the template is
    // written.
    writeTemplate("fruit", {kCollider, kSprite, kSound, kBurst}, true);
    EXPECT_EQ(start(), "");
}

// The fruit template is complete here, so the start succeeds and the refusal comes from the scene
// around it. The cases go one step further each time: no object, an object with an empty list, a
// listed effect without a sprite, and at last a usable effect.
TEST_F(ElementContentCheckTest, ARideWhoseBurstingElementsFindNoBurstEffectsIsRefused) {
    writeTemplate("fruit", {kCollider, kSprite, kSound, kBurst}, true);
    // This burst template has particles but no sprite on its root, which is enough for the start
    // and not enough for a scene whose fruits use it.
    writeTemplate("flat", {{{"type", "ParticleBurst"}}});
    // The three fruits share one template, and the message names the first place where it is used,
    // index 0.
    const std::string lead =
        R"(Ride.json: object "GameManager" component "GameManager": field "fruits[0]": )"
        R"(template "fruit" bursts when tapped (OnTapDestroy), so the scene needs )";
    struct Case {
        const char* what;
        json gameController;
        std::string expected;  // empty: loads
    };
    const std::vector<Case> cases = {
        {"no GameController object", nullptr, lead + R"(an object "GameController")"},
        {"an empty effect list", gameControllerWith(json::array()),
         lead + R"(burst templates in the "GameController" object's GameController field )"
                R"("disappearEffects")"},
        {"an effect without a sprite", gameControllerWith({{{"template", "flat"}}}),
         lead + R"(a SpriteRenderer on the root of burst template "flat")"},
        {"effects listed", gameControllerWith({{{"template", "burst"}}}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = loadRide(c.gameController);
        // Searching for an empty string succeeds at position 0 in any text, so the case that
        // should load needs an exact comparison instead.
        if (c.expected.empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }
}

// The object is named "GameController" but carries the generator instead of a GameController
// component. The name alone must not satisfy the check, and the error has to point at the obj
// field inside the sequence entry.
TEST_F(ElementContentCheckTest, AListRideChecksTheElementsOfItsSequenceToo) {
    writeTemplate("fruit", {kCollider, kSprite, kSound, kBurst}, true);
    const json objects = {
        {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
        {{"name", "GameController"},
         {"components",
          {{{"type", "GM_Elements_Generator"},
            {"elementObjects", {{{"obj", {{"template", "fruit"}}}, {"y", 1}}}}}}}}};
    dir_.write("content/scenes/Ride.json", json{{"objects", objects}}.dump());
    // The shared files have to be fine on their own; otherwise the failed scene load below would
    // prove nothing about the sequence check.
    ASSERT_EQ(start(), "");
    engine::LogCapture log;
    EXPECT_FALSE(engine_->scenes().loadSceneNow("Ride"));
    EXPECT_TRUE(log.contains(
        R"(object "GameController" component "GM_Elements_Generator": field )"
        R"("elementObjects[0].obj": template "fruit" bursts when tapped (OnTapDestroy), so the )"
        R"(scene needs an object "GameController" with a GameController component)"));
}

}  // namespace
