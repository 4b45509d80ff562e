// Scenery templates that lack what their components need are refused when the game starts, and
// a ride whose segments carry scenery releasing tap-to-burst items needs the scene's burst
// effects; each error names the file, the object, the component and the field.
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

// The building blocks of a complete scenery object. The cases below leave one of them out at a
// time, so each must be enough to satisfy the check it stands for.
const json kCollider = {{"type", "BoxCollider2D"}, {"isTrigger", true}};
const json kSprite = {{"type", "SpriteRenderer"}};
const json kSound = {{"type", "AudioSource"}, {"clip", {{"clip", "pop"}}}, {"playOnAwake", false}};

json ref(const char* name) {
    return {{"template", name}};
}
// Takes the whole array of sets. A single set in braces becomes a JSON array with one entry, which
// is why the errors below speak of "ls[0]"; json::array() gives a pipe without sets.
json pipeWith(json sets) {
    return {{"type", "Pipe"}, {"ls", std::move(sets)}};
}
json pipeSet(const char* item, const char* sprite = "look") {
    json set = {{"objects", {ref(item)}}};
    // A null `sprite` still writes the key "sp", with a JSON null as its value. That is the input
    // for the case of a set without its picture.
    set["sp"] = sprite != nullptr ? json{{"sprite", sprite}} : json(nullptr);
    return set;
}
// `looks` is the number of pictures: 3 is the accepted count, and 2 provokes the error on "img".
// The three item groups are filled in either way, so that they cannot be the cause of a refusal.
json tunnelWith(int looks) {
    // Starting from an explicit array keeps "img" an empty list for zero looks; a default json
    // value would be null.
    json img = json::array();
    for (int k = 0; k < looks; ++k) img.push_back({{"sprite", "look"}});
    return {{"type", "UpperTurnnel"},
            {"groundDashObj", {ref("flake")}},
            {"bawDashObj", {ref("flake")}},
            {"buwDashObj", {ref("flake")}},
            {"img", img}};
}

// Builds a small content folder of its own for each test: the constructor writes the build list,
// the assets and the well-formed templates, and a test adds the template or scene it is about.
// start() then creates an engine on that folder and hands back its content error, and loadScene()
// goes one step further and hands back what was logged while the scene loaded.
class SceneryContentCheckTest : public ::testing::Test {
  protected:
    SceneryContentCheckTest() {
        registerGameComponents(engine::content::ComponentRegistry::global());
        // The statics outlive an engine, so they are reset before the test as well as after it;
        // what another test left behind must not reach this one.
        GameStatics::resetAll();
        dir_.write("content/build.json", R"({"scenes": ["Ride"]})");
        dir_.write("content/assets.json",
                   R"({"clips": {"pop": {"length": 0.2}},
                       "sprites": {"look": {"size": [100, 100]}}})");
        write("burst", {kSprite, {{"type", "ParticleBurst"}}});
        write("segment", {{{"type", "BoxCollider2D"}, {"size", {10, 2}}, {"isTrigger", true}}});
        // The item that bursts when tapped: OnTapDestroy on it is what makes a ride need burst
        // effects.
        write("flake", {kCollider, kSprite, kSound, {{"type", "OnTapDestroy"}}});
        // Has neither a sound nor OnTapDestroy. It serves as the faulty rack item in the first
        // test and as fruit that needs no burst effects in the second.
        write("plain", {kCollider, kSprite});
        // The tapped item is three links away from the ride: the segment has a child "pipe", the
        // pipe has a set, and the set names "flake". A check that looked at the segment's root
        // object alone would miss it.
        write("pipeSegment", {{{"type", "BoxCollider2D"}, {"size", {10, 2}}, {"isTrigger", true}}},
              {{{"name", "pipe"},
                {"components", {kCollider, kSprite, kSound, pipeWith({pipeSet("flake")})}}}});
    }
    ~SceneryContentCheckTest() override {
        // The engine goes before the statics are reset, so that whatever its objects change while
        // they are torn down is cleared too.
        engine_.reset();
        GameStatics::resetAll();
    }

    void write(const std::string& name, const json& components,
               const json& children = json::array()) {
        // The file and its root object get the same name, which is what lets the tests expect both
        // "templates/scenery.json" and object "scenery". Writing the same name again is how each
        // case replaces the one before it.
        json t = {{"name", name}, {"components", components}};
        if (!children.empty()) t["children"] = children;
        dir_.write("content/templates/" + name + ".json", t.dump());
    }

    // Starts the game; its content error, empty when the shared files are fine.
    std::string start() {
        engine::EngineConfig c;
        c.contentDir = dir_ / "content";
        c.dataDir = dir_ / "data";
        // The content is read and checked while the engine is constructed, so the error can be
        // asked for at once, without a step. In a second call the new engine is built before the
        // assignment destroys the old one.
        engine_ = std::make_unique<engine::Engine>(c);
        return engine_->content()->error();
    }

    // Loads a scene of `objects`; the logged error, empty when it loads.
    std::string loadScene(const json& objects) {
        // The scene has to be on disk before start() runs, and its name has to be the one listed
        // in build.json.
        dir_.write("content/scenes/Ride.json", json{{"objects", objects}}.dump());
        // The prefix keeps an error in the shared content apart from an error in the scene itself.
        if (std::string error = start(); !error.empty()) return "start: " + error;
        // Capturing begins only after the start, so the lines collected belong to the scene load.
        engine::LogCapture log;
        if (engine_->scenes().loadSceneNow("Ride")) return {};
        std::string error;
        for (const auto& line : log.lines()) {
            if (line.level == engine::LogLevel::Error) error += line.text;
        }
        // An empty result means "loaded" to the callers, so a refusal that logged nothing must
        // still return some text.
        return error.empty() ? "refused without an error line" : error;
    }

    static json camera() {
        return {
            {"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}};
    }
    // With `listed` false the object is there but its effect list is empty, a different case from
    // having no such object at all. The component is disabled because the pattern ride only needs
    // it for that list.
    static json effects(bool listed) {
        return {{"name", "GameController"},
                {"components",
                 {{{"type", "GameController"},
                   {"enabled", false},
                   {"disappearEffects", listed ? json{ref("burst")} : json::array()}}}}};
    }

    // Declared before the engine, so it is destroyed after it and the folder outlasts the engine
    // that uses it.
    tk_test::TempDir dir_{"scenery-checks"};
    std::unique_ptr<engine::Engine> engine_;
};

// No scene is loaded here: the broken template alone, which nothing refers to, has to make the
// start fail. Each case is one template named "scenery" with a single thing missing or empty.
TEST_F(SceneryContentCheckTest, SceneryLackingWhatItsComponentNeedsStopsTheGame) {
    struct Case {
        const char* what;
        json components;
        const char* expected;  // after the file name and the object
    };
    const std::vector<Case> cases = {
        {"pipe without a collider",
         {kSprite, kSound, pipeWith({pipeSet("flake")})},
         R"(component "Pipe": needs a 2D collider)"},
        {"pipe without a picture",
         {kCollider, kSound, pipeWith({pipeSet("flake")})},
         R"(component "Pipe": field "ls": needs a SpriteRenderer)"},
        {"pipe without a sound",
         {kCollider, kSprite, pipeWith({pipeSet("flake")})},
         R"(component "Pipe": needs an AudioSource)"},
        {"pipe without sets",
         {kCollider, kSprite, kSound, pipeWith(json::array())},
         R"(component "Pipe": field "ls": needs at least one set)"},
        {"pipe set without templates",
         {kCollider, kSprite, kSound,
          pipeWith({{{"objects", json::array()}, {"sp", {{"sprite", "look"}}}}})},
         R"(component "Pipe": field "ls[0].objects": needs at least one template)"},
        {"pipe set without its picture",
         {kCollider, kSprite, kSound, pipeWith({pipeSet("flake", nullptr)})},
         R"(component "Pipe": field "ls[0].sp": needs the pipe's picture)"},
        {"tunnel with two looks",
         {kCollider, kSprite, kSound, tunnelWith(2)},
         R"(component "UpperTurnnel": field "img": needs three pictures)"},
        {"tunnel without a sound",
         {kCollider, kSprite, tunnelWith(3)},
         R"(component "UpperTurnnel": needs an AudioSource)"},
        {"tunnel without a group",
         {kCollider,
          kSprite,
          kSound,
          {{"type", "UpperTurnnel"},
           {"groundDashObj", {ref("flake")}},
           {"bawDashObj", {ref("flake")}},
           {"img", {{{"sprite", "look"}}, {{"sprite", "look"}}, {{"sprite", "look"}}}}}},
         R"(component "UpperTurnnel": field "buwDashObj": needs a template)"},
        {"mountain without its trigger area",
         {{{"type", "Mountain"}, {"mObjects", {{{"objects", {ref("flake")}}}}}}},
         R"(component "Mountain": needs a 2D collider)"},
        {"mountain set without templates",
         {kCollider, {{"type", "Mountain"}, {"mObjects", {{{"objects", json::array()}}}}}},
         R"(component "Mountain": field "mObjects[0].objects": needs at least one template)"},
        {"sky without its trigger area",
         {{{"type", "Sky_Fall"}, {"dashObjects", {ref("flake")}}}},
         R"(component "Sky_Fall": needs a 2D collider)"},
        {"sky with nothing to let fall",
         {kCollider, {{"type", "Sky_Fall"}, {"dashObjects", json::array()}}},
         R"(component "Sky_Fall": field "dashObjects": needs at least one template)"},
        {"rack item without a sound on its first child",
         {{{"type", "Hangging_Objects"}, {"datas", {{{"objs", {ref("plain")}}}}}}},
         R"(component "Hangging_Objects": field "datas[0].objs[0]": template "plain" needs an )"
         R"(AudioSource on its first child)"},
        {"bunch without sets",
         {{{"type", "Bunch_Of_Objects"}, {"eles", json::array()}}},
         R"(component "Bunch_Of_Objects": field "eles": needs at least one set)"},
    };
    // Two separate searches are made so that a failure shows whether the place (file and object)
    // or the reason (component and field) is wrong. For the rack item the place is still
    // "scenery", while the reason names "plain".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("scenery", c.components);
        const std::string error = start();
        EXPECT_NE(error.find(R"(templates/scenery.json: object "scenery" )"), std::string::npos)
            << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    // The counterpart to the refusals: the same blocks put together in full are accepted, so the
    // errors above come from what was left out and not from the blocks themselves.
    write("scenery", {kCollider, kSprite, kSound, pipeWith({pipeSet("flake")})});
    EXPECT_EQ(start(), "");
}

// Covers the two ways a ride names its segments, GameManager's "bg_part" and GameController's
// lists. The templates are all valid by themselves; only the combination with the scene's effects
// decides.
TEST_F(SceneryContentCheckTest, ARideWhoseSegmentScenerySpraysBurstingItemsNeedsTheBurstEffects) {
    // All eleven parts carry the pipe, and the error is expected to name the first, "bg_part[0]".
    std::vector<json> parts(11, ref("pipeSegment"));
    const json patternRide = {{"name", "GameManager"},
                              {"components",
                               {{{"type", "GameManager"},
                                 {"bg_part", parts},
                                 {"EndplatForm", ref("segment")},
                                 {"fruits", {ref("plain"), ref("plain"), ref("plain")}}}}}};
    // Only the second entry of "common_bg" carries a pipe, so the expected index is 1. This ride
    // is itself a "GameController" object, so what it lacks is the list of burst templates and not
    // the object.
    const json listRide = {{"name", "GameController"},
                           {"components",
                            {{{"type", "GameController"},
                              {"common_bg", {ref("segment"), ref("pipeSegment")}},
                              {"oneTime_bg", {ref("segment")}},
                              {"pair_bg", {{{"one", ref("segment")}, {"two", ref("segment")}}}},
                              {"lastBg", ref("segment")},
                              {"EndplatForm", ref("segment")}}}}};
    struct Case {
        const char* what;
        json objects;
        std::string expected;  // empty: loads
    };
    // The wording that the refusals share. What follows it differs: "an object" when there is no
    // GameController, "burst templates in" when there is one with nothing listed.
    const std::string tail =
        R"(template "pipeSegment" releases items that burst when tapped (OnTapDestroy), so the )"
        R"(scene needs )";
    const std::vector<Case> cases = {
        {"pattern ride without effects",
         {camera(), patternRide},
         R"(Ride.json: object "GameManager" component "GameManager": field "bg_part[0]": )" + tail +
             R"(an object "GameController")"},
        {"pattern ride with an empty list",
         {camera(), patternRide, effects(false)},
         R"(field "bg_part[0]": )" + tail + R"(burst templates in the "GameController" object's)"},
        {"pattern ride with effects", {camera(), patternRide, effects(true)}, ""},
        {"list ride without effects",
         {camera(), listRide},
         R"(Ride.json: object "GameController" component "GameController": field )"
         R"("common_bg[1]": )" +
             tail + R"(burst templates in the "GameController" object's)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = loadScene(c.objects);
        // An empty expectation needs its own comparison, because searching for an empty string
        // succeeds in any text, including an error.
        if (c.expected.empty()) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        }
    }
}

}  // namespace
