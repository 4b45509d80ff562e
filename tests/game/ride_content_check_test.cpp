// Ride scenes that lack a template or a collider the builders need are rejected at load, with
// an error naming the object, the component and the field; and everything the shipped content
// names is in the built content folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/game_components.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "tests/game/ride_content_fixture.h"
#include "tests/support/content_references.h"
#include "tests/support/temp_dir.h"

namespace {

using tk_test::RideContentFixture;
using json = nlohmann::json;

// Writes one set of templates that satisfies both kinds of ride, then offers complete component
// descriptions. A test spoils one field of a complete description, so an error can come only from
// that field.
class RideContentCheckTest : public RideContentFixture {
  protected:
    RideContentCheckTest() {
        for (const auto* name :
             {"c0", "c1", "o0", "p0a", "p0b", "last", "EndPlatform", "g0", "g9", "g10"}) {
            segment(name, 10.f);
        }
        // Length 0 makes segment() leave the collider out. The template itself exists, so a
        // reference to it resolves and the load fails on the missing collider, not on an unknown
        // name.
        segment("noCollider", 0.f);
        for (const auto* name : {"f0", "f1", "f2", "bird"}) element(name);
    }

    // A complete ride of the list kind: each pool holds at least one entry, and the pair pool
    // holds one object with both halves set.
    static json listRide() {
        return {{"type", "GameController"},
                {"common_bg", templateRefs({"c0", "c1"})},
                {"oneTime_bg", templateRefs({"o0"})},
                {"pair_bg", {{{"one", templateRef("p0a")}, {"two", templateRef("p0b")}}}},
                {"lastBg", templateRef("last")},
                {"EndplatForm", templateRef("EndPlatform")}};
    }
    // A complete ride of the pattern kind. The table has 11 entries, the least the check accepts;
    // places 9 and 10 get templates of their own and the rest share g0.
    static json patternRide() {
        std::vector<std::string> parts(11, "g0");
        parts[9] = "g9";
        parts[10] = "g10";
        return {{"type", "GameManager"},
                {"bg_part", templateRefs(parts)},
                {"EndplatForm", templateRef("EndPlatform")},
                {"fruits", templateRefs({"f0", "f1", "f2"})}};
    }
    // The smallest catalogue that is accepted: one entry with a template and a height.
    static json generator() {
        return {{"type", "GM_Elements_Generator"},
                {"elementObjects", {{{"obj", templateRef("bird")}, {"y", 1}}}}};
    }
    // Puts the components on a single object beside the camera and the body. Each call goes
    // through load(), which starts a new engine, so calls in one test do not share a scene.
    bool loadWith(const json& components) {
        json objects = cameraAndBody();
        objects.push_back({{"name", "GameController"}, {"components", components}});
        return load(objects);
    }
};

// One way to spoil a complete ride: `field` of `component` is replaced by `value`, and the load
// must then fail with `expected` in its error.
struct BadCase {
    std::string label;
    std::string component;  // "GameController", "GameManager" or "GM_Elements_Generator"
    std::string field;
    // A nullptr here becomes a JSON null, which stands for a reference left unset; the key itself
    // stays in the scene file.
    json value;
    std::string expected;  // part of the error
};

// The control for the cases below: if the unspoiled descriptions did not load, a rejection there
// would prove nothing about the spoiled field.
TEST_F(RideContentCheckTest, CompleteRidesLoad) {
    EXPECT_TRUE(loadWith(json::array({listRide(), generator()}))) << loadError();
    EXPECT_TRUE(loadWith(json::array({patternRide()}))) << loadError();
}

// Runs each case through a full scene load and looks for three things: the rejection, the wording
// of the error, and the absence of the rejected object.
TEST_F(RideContentCheckTest, MissingPiecesAreNamedAtLoad) {
    const std::vector<BadCase> cases = {
        {"no closing segment", "GameController", "lastBg", nullptr,
         "field \"lastBg\": no template set"},
        {"closing segment without collider", "GameController", "lastBg", templateRef("noCollider"),
         "template \"noCollider\" has no BoxCollider2D"},
        {"empty common pool", "GameController", "common_bg", json::array(),
         "field \"common_bg\": needs at least one template"},
        {"empty one-time pool", "GameController", "oneTime_bg", json::array(),
         "field \"oneTime_bg\""},
        {"empty pair pool", "GameController", "pair_bg", json::array(), "field \"pair_bg\""},
        {"pair without its second",
         "GameController",
         "pair_bg",
         {{{"one", templateRef("p0a")}, {"two", nullptr}}},
         "field \"pair_bg[0].two\""},
        {"pool entry without collider", "GameController", "common_bg",
         templateRefs({"c0", "noCollider"}), "field \"common_bg[1]\""},
        {"list ride without end platform", "GameController", "EndplatForm", nullptr,
         "field \"EndplatForm\": no template set"},
        {"short segment table", "GameManager", "bg_part", templateRefs({"g0", "g0", "g0"}),
         "needs at least 11 entries"},
        {"pattern template 9 without collider", "GameManager", "bg_part",
         templateRefs({"g0", "g0", "g0", "g0", "g0", "g0", "g0", "g0", "g0", "noCollider", "g10"}),
         "field \"bg_part[9]\": template \"noCollider\" has no BoxCollider2D"},
        {"pattern ride without end platform", "GameManager", "EndplatForm", nullptr,
         "field \"EndplatForm\""},
        {"two fruits", "GameManager", "fruits", templateRefs({"f0", "f1"}), "field \"fruits\""},
        {"empty catalogue", "GM_Elements_Generator", "elementObjects", json::array(),
         "field \"elementObjects\""},
        {"catalogue entry without template",
         "GM_Elements_Generator",
         "elementObjects",
         {{{"obj", nullptr}, {"y", 0}}},
         "field \"elementObjects[0].obj\""},
        {"no ordinary element", "GM_Elements_Generator", "limit", 0, "field \"limit\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Fresh descriptions for each case, so the field spoiled by one case is whole again in the
        // next.
        json list = listRide(), pattern = patternRide(), gen = generator();
        // A reference, not a copy: the write below has to change the description that is loaded. A
        // name other than the first two falls through to the generator.
        json& target = c.component == "GameController" ? list
                       : c.component == "GameManager"  ? pattern
                                                       : gen;
        target[c.field] = c.value;
        // json::array copies its elements, so this must come after the field is replaced. The
        // generator rides along with the list ride in GameController cases too, while the pattern
        // ride is loaded alone.
        const json components =
            c.component == "GameManager" ? json::array({pattern}) : json::array({list, gen});
        EXPECT_FALSE(loadWith(components));
        EXPECT_NE(loadError().find(c.expected), std::string::npos) << loadError();
        // The field text alone would not show which component was blamed, so the component's name
        // is looked for separately.
        EXPECT_NE(loadError().find("component \"" + c.component + "\""), std::string::npos)
            << loadError();
        // Nothing of the rejected scene was built.
        EXPECT_EQ(engine_->find("GameController"), nullptr);
    }
}

// The generated-content folder the files of a content folder are also looked up in, for a test.
class GeneratedContentDir {
  public:
    // The variable belongs to the whole process, so the object must be created before the engine
    // that is to look files up there, and the engine must go first. Both tests get this from the
    // order of their declarations.
    explicit GeneratedContentDir(const std::string& dir) {
        ::setenv("TK_GENERATED_CONTENT_DIR", dir.c_str(), 1);
    }
    ~GeneratedContentDir() { ::unsetenv("TK_GENERATED_CONTENT_DIR"); }
    // Copying is ruled out because the destructor of a copy would remove the variable while the
    // first object still needs it.
    GeneratedContentDir(const GeneratedContentDir&) = delete;
    GeneratedContentDir& operator=(const GeneratedContentDir&) = delete;
};

// Starts an engine on a content folder without loading a scene. The components are registered
// first, since the content is already read when the constructor returns and callers ask at once
// whether it is ok.
std::unique_ptr<engine::Engine> engineOn(const std::filesystem::path& contentDir,
                                         const tk_test::TempDir& data) {
    registerGameComponents(engine::content::ComponentRegistry::global());
    engine::EngineConfig config;
    config.contentDir = contentDir;
    config.dataDir = data / "data";
    return std::make_unique<engine::Engine>(config);
}

// Walks every scene, template and animation of the shipped content against what this build
// made (sounds, music, the splash video) and the source tree's files.
TEST(ShippedContentTest, EverythingNamedIsInTheBuiltContent) {
    const GeneratedContentDir generated(std::string(TK_BINARY_DIR) + "/content");
    const tk_test::TempDir data{"shipped-content"};
    auto e = engineOn(std::string(TK_SOURCE_DIR) + "/content", data);
    // Stops here if the content cannot be read, as there would be no sound library to walk for
    // references.
    ASSERT_TRUE(e->content()->ok()) << e->content()->error();
    const std::vector<std::string> missing = tk_test::missingContent(*e);
    // Joins the problems into one message, so a single failing run shows every missing piece.
    std::string all;
    for (const std::string& line : missing) all += line + "\n";
    EXPECT_TRUE(missing.empty()) << all;
}

// One little content folder: what its scene names, which files are left out, and the problem that
// must be reported.
struct ReferenceCase {
    std::string label;
    // An empty array gives an object without components, so that the scene names no asset and only
    // the asset table does.
    json components;                    // of the one object of scene "S"
    // Paths from the top of the temporary folder, spelled exactly as in the `files` table, because
    // they are compared as plain text.
    std::vector<std::string> leaveOut;  // files of the little content folder not written
    std::string expected;               // part of a problem named; empty: none at all
};

// Builds a new folder for each case from the same table of files, minus those the case leaves out,
// and compares the reported problems with the expected one.
TEST(ContentReferencesTest, EachMissingPieceIsNamedWithItsFile) {
    const json sprite = {{{"type", "SpriteRenderer"}, {"sprite", {{"sprite", "moon"}}}}};
    const json sound = {{{"type", "AudioSource"}, {"clip", {{"clip", "tweet"}}}}};
    const std::vector<ReferenceCase> cases = {
        {"sprite with its file", sprite, {}, ""},
        {"sprite without its file",
         sprite,
         {"content/art/moon.svg"},
         "scenes/S.json: sprite \"moon\": no file art/moon.svg"},
        {"clip found in the generated folder", sound, {}, ""},
        {"clip without its file",
         sound,
         {"generated/audio/tweet.wav"},
         "scenes/S.json: clip \"tweet\": no file audio/tweet.wav"},
        {"asset named by code alone, without its file",
         json::array(),
         {"generated/audio/tweet.wav"},
         "assets.json: clip \"tweet\": no file audio/tweet.wav"},
        {"unknown clip",
         {{{"type", "AudioSource"}, {"clip", {{"clip", "nope"}}}}},
         {},
         "clip \"nope\" is not in the asset table"},
        {"animator with its controller", {{{"type", "Animator"}, {"controller", "blink"}}}, {}, ""},
        {"animator without its controller",
         {{{"type", "Animator"}, {"controller", "blink"}}},
         {"content/animations/blink.json"},
         "animator controller \"blink\": no file animations/blink.json"},
        {"animation naming a sprite without its file",
         {{{"type", "Animator"}, {"controller", "blink"}}},
         {"content/art/moon.svg"},
         "animations/blink.json: sprite \"moon\": no file"},
        {"packaged video of the generated folder",
         {{{"type", "VideoPlayer"}, {"url", "StreamingAssets/splash.mp4"}}},
         {},
         ""},
        {"video without its file",
         {{{"type", "VideoPlayer"}, {"url", "StreamingAssets/splash.mp4"}}},
         {"generated/StreamingAssets/splash.mp4"},
         "video \"StreamingAssets/splash.mp4\": no file"},
        {"unknown template",
         {{{"type", "GameManager"}, {"EndplatForm", {{"template", "nowhere"}}}}},
         {},
         "template \"nowhere\" does not exist"},
    };
    // The full set, with which the complete cases must report nothing. The sound and the video
    // hold only a placeholder word: the walk asks whether a file is there, not whether it can be
    // played.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"content/build.json", R"({"scenes": ["S"]})"},
        {"content/assets.json", R"({
          "clips": {"tweet": {"file": "audio/tweet.wav", "length": 1}},
          "sprites": {"moon": {"file": "art/moon.svg", "size": [10, 10], "pixelsPerUnit": 10}}})"},
        {"content/art/moon.svg", "<svg/>"},
        {"content/animations/blink.json",
         R"({"clips": {"shut": {"keys": [{"time": 0, "sprite": "moon"}]}}})"},
        {"generated/audio/tweet.wav", "RIFF"},
        {"generated/StreamingAssets/splash.mp4", "video"},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case; in a shared one, a file written by an earlier case would
        // still be there when a later case leaves it out.
        const tk_test::TempDir dir{"content-references"};
        for (const auto& [file, text] : files) {
            if (std::find(c.leaveOut.begin(), c.leaveOut.end(), file) == c.leaveOut.end()) {
                dir.write(file, text);
            }
        }
        // Written apart from the table because its components change with the case; build.json
        // always names this scene S.
        dir.write("content/scenes/S.json",
                  json{{"objects", {{{"name", "O"}, {"components", c.components}}}}}.dump());
        // The generated folder lies beside the content folder, not in it, so a clip or video found
        // there proves that the second place is searched.
        const GeneratedContentDir generated((dir / "generated").string());
        auto e = engineOn(dir / "content", dir);
        ASSERT_TRUE(e->content()->ok()) << e->content()->error();
        const std::vector<std::string> problems = tk_test::missingContent(*e);
        std::string all;
        for (const std::string& line : problems) all += line + "\n";
        if (c.expected.empty()) {
            EXPECT_TRUE(problems.empty()) << all;
        } else {
            // Only a part is looked for, since one missing file may be named from several places:
            // moon is used by the asset table and by the blink animation.
            EXPECT_NE(all.find(c.expected), std::string::npos) << all;
        }
    }
}

}  // namespace
