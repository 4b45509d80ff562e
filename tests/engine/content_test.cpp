// Content files: validation errors, template copies and their references, authored values.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/scene_data.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"

namespace {

namespace fs = std::filesystem;
using engine::content::ContentLibrary;
using engine::content::Fields;

// The default of 1.5 differs from zero so that a record which authors only "n" shows whether "f"
// kept its construction value. The order of the two fields also appears in the error text for an
// unknown field.
struct CtRecord {
    int n = 0;
    float f = 1.5f;
    static void reflect(Fields<CtRecord>& f) {
        f.field("n", &CtRecord::n);
        f.field("f", &CtRecord::f);
    }
};

// Only "value" is reflected, so content cannot set the awake counter, and the error for a misspelt
// field lists "value" alone.
struct CtProbe : engine::Component {
    int value = 0;
    int awakeCount = 0;
    static void reflect(Fields<CtProbe>& f) { f.field("value", &CtProbe::value); }
    void awake() override { ++awakeCount; }
};

// Has a field for each kind of value the content reader is tested with: references, templates,
// assets, plain values, records and lists. The defaults differ from what the Bullet template
// authors, so a test can tell a value that was read from one that was left alone.
struct CtHolder : engine::Component {
    engine::ObjectRef target;
    engine::ComponentRef<CtProbe> probe;
    // Plain pointers that own nothing. The tests compare them by address with what the library
    // returns, so they must point at the library's own objects and not at copies.
    const engine::content::Template* spawn = nullptr;
    std::vector<const engine::content::Template*> parts;
    const engine::AudioClip* clip = nullptr;
    const engine::Sprite* sprite = nullptr;
    int count = 3;
    float speed = 2.f;
    std::string label = "default";
    engine::Vec2 size{1.f, 1.f};
    engine::Color color;
    CtRecord record;
    std::vector<CtRecord> records;
    // Shows when awake ran: -1 means never, 3 means before the authored fields were set, and 7
    // means after the Bullet values were in place. It is not reflected, so content cannot change
    // it.
    int countAtAwake = -1;

    // The names given here are the keys content files must use. Renaming one breaks the JSON in
    // this file and the expected error texts.
    static void reflect(Fields<CtHolder>& f) {
        f.field("target", &CtHolder::target);
        f.field("probe", &CtHolder::probe);
        f.field("spawn", &CtHolder::spawn);
        f.field("parts", &CtHolder::parts);
        f.field("clip", &CtHolder::clip);
        f.field("sprite", &CtHolder::sprite);
        f.field("count", &CtHolder::count);
        f.field("speed", &CtHolder::speed);
        f.field("label", &CtHolder::label);
        f.field("size", &CtHolder::size);
        f.field("color", &CtHolder::color);
        f.field("record", &CtHolder::record);
        f.field("records", &CtHolder::records);
    }
    void awake() override { countAtAwake = count; }
};

void registerTestComponents() {
    auto& registry = engine::content::ComponentRegistry::global();
    // The registry is shared by the whole process while SetUp runs before each test, so later
    // calls leave early. The two types are added together, so finding one means both are there.
    if (registry.find("CtHolder") != nullptr) return;
    registry.add<CtHolder>("CtHolder");
    registry.add<CtProbe>("CtProbe");
}

// A content folder of its own under the system's temporary folder, removed afterwards.
class TempContent {
  public:
    TempContent() {
        // Counts folders within the process. With the process id it keeps names apart when test
        // programs run side by side and when one test makes several folders.
        static int counter = 0;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("tk-content-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(++counter) + "-" + info->name());
        fs::create_directories(dir_ / "scenes");
        fs::create_directories(dir_ / "templates");
    }
    ~TempContent() {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) const {
        // Opening truncates, so writing the same name again replaces the file. The stream is a
        // temporary that closes at the end of the statement, so the text is complete before a
        // library reads it. The parent folder must exist already.
        std::ofstream(dir_ / relative) << text;
    }
    const fs::path& dir() const { return dir_; }
    // How the library names a file of this folder in messages.
    std::string label(const std::string& relative) const {
        // Messages name a file by the last part of the content folder and the relative path, not
        // by the full path.
        return dir_.filename().string() + "/" + relative;
    }

  private:
    fs::path dir_;
};

// The order matters: Main has build index 0 and Second has 1. Naming a scene here does not require
// its file to exist, since several tests build a good library with no scene files at all.
constexpr const char* kBuild = R"json({"scenes": ["Main", "Second"]})json";
// Neither the sound nor the picture exists in the test folder, yet the library is expected to be
// fine, so sizes and lengths have to come from this text.
constexpr const char* kAssets = R"json({
  "clips": {"beep": {"file": "audio/beep.ogg", "length": 0.5}},
  "sprites": {"moon": {"file": "sprites/moon.png", "size": [200, 100], "pixelsPerUnit": 50}}
})json";
// A shared template whose root refers to its own child (object and component references).
constexpr const char* kBullet = R"json({
  "name": "Bullet",
  "scale": [2, 3],
  "components": [
    {"type": "CtHolder", "count": 7, "speed": 4.5, "target": {"object": "tip"},
     "probe": {"object": "tip"}, "clip": {"clip": "beep"}, "sprite": {"sprite": "moon"},
     "color": "#FF000080", "size": [3, 0.5], "record": {"n": 4},
     "records": [{"n": 1}, {"f": 9}]},
    {"type": "SpriteRenderer", "color": [0, 1, 0, 1], "sortingOrder": 5, "flipX": true}
  ],
  "children": [
    {"id": "tip", "name": "Tip", "position": [1, 0.25], "components": [{"type": "CtProbe", "value": 11}]}
  ]
})json";

class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes before a library is built, because a component type the registry does not know is
        // a content error.
        registerTestComponents();
        content.write("build.json", kBuild);
        content.write("assets.json", kAssets);
        content.write("templates/Bullet.json", kBullet);
    }
    engine::EngineConfig config() const {
        engine::EngineConfig c;
        c.contentDir = content.dir();
        // Inside the temporary folder, so whatever the engine stores there goes away with the
        // test.
        c.dataDir = content.dir() / "data";
        return c;
    }
    TempContent content;
};

TEST_F(ContentTest, ReadsBuildListAssetsAndTemplates) {
    ContentLibrary library(content.dir());
    ASSERT_TRUE(library.ok()) << library.error();
    EXPECT_EQ(library.buildList(), (std::vector<std::string>{"Main", "Second"}));
    EXPECT_EQ(library.buildIndex("Second"), 1);
    // An unlisted scene gives -1, which cannot be mistaken for index 0.
    EXPECT_EQ(library.buildIndex("Elsewhere"), -1);
    ASSERT_NE(library.findClip("beep"), nullptr);
    EXPECT_FLOAT_EQ(library.findClip("beep")->length, 0.5f);
    ASSERT_NE(library.findSprite("moon"), nullptr);
    // 200 x 100 pixels at 50 pixels per unit is 4 x 2 world units.
    EXPECT_EQ(library.findSprite("moon")->worldSize(), engine::Vec2(4.f, 2.f));
    EXPECT_EQ(library.findClip("boop"), nullptr);
    ASSERT_NE(library.findTemplate("Bullet"), nullptr);
    EXPECT_EQ(library.findTemplate("Bullet")->scope(), engine::content::TemplateScope::Shared);
}

// Reads the template itself without making a copy, the way a caller looks up authored values
// before it spawns anything.
TEST_F(ContentTest, RootComponentHoldsAuthoredValuesWithoutWaking) {
    ContentLibrary library(content.dir());
    ASSERT_TRUE(library.ok()) << library.error();
    const auto* bullet = library.findTemplate("Bullet");
    const auto* holder = bullet->rootComponent<CtHolder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->count, 7);
    EXPECT_FLOAT_EQ(holder->speed, 4.5f);
    EXPECT_EQ(holder->label, "default");  // not authored: construction value
    EXPECT_EQ(holder->size, engine::Vec2(3.f, 0.5f));
    // The last two digits of "#FF000080" are the alpha: hexadecimal 80 is 128, so 128 / 255.
    EXPECT_EQ(holder->color, (engine::Color{1.f, 0.f, 0.f, 128.f / 255.f}));
    EXPECT_EQ(holder->record.n, 4);
    // The record authors only "n", so the other member keeps its default.
    EXPECT_FLOAT_EQ(holder->record.f, 1.5f);
    ASSERT_EQ(holder->records.size(), 2u);
    EXPECT_FLOAT_EQ(holder->records[1].f, 9.f);
    // Compared by address: the field points at the library's own clip.
    EXPECT_EQ(holder->clip, library.findClip("beep"));
    EXPECT_EQ(holder->sprite, library.findSprite("moon"));
    EXPECT_TRUE(holder->target.empty());  // references are only checked in templates
    EXPECT_EQ(holder->countAtAwake, -1);  // never awoken
    const auto* renderer = bullet->rootComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sortingOrder, 5);
    EXPECT_TRUE(renderer->flipX);
    EXPECT_EQ(bullet->rootComponent<CtProbe>(), nullptr);  // only on the child
}

TEST_F(ContentTest, CopiesAreNamedCloneAndReferToTheirOwnChildren) {
    engine::Engine e(config());
    ASSERT_TRUE(e.content()->ok()) << e.content()->error();
    const auto& bullet = *e.content()->findTemplate("Bullet");
    engine::GameObject& a = e.instantiate(bullet, {5.f, 1.f, 0.f});
    engine::GameObject& b = e.instantiate(bullet, {-2.f, 0.f, 0.f});

    EXPECT_EQ(a.name(), "Bullet(Clone)");
    EXPECT_EQ(a.transform().position(), engine::Vec3(5.f, 1.f, 0.f));
    // The file gives two scale numbers, [2, 3], so the third stays 1.
    EXPECT_EQ(a.transform().localScale(), engine::Vec3(2.f, 3.f, 1.f));  // authored scale kept
    ASSERT_EQ(a.children().size(), 1u);
    ASSERT_EQ(b.children().size(), 1u);
    engine::GameObject* tipA = a.children()[0];
    engine::GameObject* tipB = b.children()[0];
    EXPECT_EQ(tipA->name(), "Tip");  // children keep their names
    EXPECT_NE(tipA, tipB);
    // The child sits at (1, 0.25) in its parent's space. The root's scale of (2, 3) makes that (2,
    // 0.75), and the root's position of (5, 1) moves it to (7, 1.75).
    EXPECT_EQ(tipA->transform().position(), engine::Vec3(5.f + 2.f, 1.f + 0.75f, 0.f));

    const auto* holderA = a.getComponent<CtHolder>();
    const auto* holderB = b.getComponent<CtHolder>();
    ASSERT_NE(holderA, nullptr);
    EXPECT_EQ(holderA->target.get(), tipA);
    // The second copy must find its own tip. A reference resolved once for the template and then
    // shared would make both copies point at the same child.
    EXPECT_EQ(holderB->target.get(), tipB);
    // The file names only an object id; the field's type decides which component on that object is
    // meant.
    EXPECT_EQ(holderA->probe.get(), tipA->getComponent<CtProbe>());
    EXPECT_EQ(holderA->probe->value, 11);
    EXPECT_EQ(holderA->countAtAwake, 7);  // awake ran after the fields were set
    // Once per copy: building the template and making the other copy must not wake this probe as
    // well.
    EXPECT_EQ(tipA->getComponent<CtProbe>()->awakeCount, 1);
}

// The scene file covers both directions: an object refers to a template declared after it in the
// file, and that template refers back to an object of the scene.
TEST_F(ContentTest, SceneLocalTemplateKeepsReferencesToSceneObjects) {
    content.write("scenes/Main.json", R"json({
      "objects": [
        {"id": "anchor", "name": "Anchor", "components": [{"type": "CtProbe", "value": 1}]},
        {"name": "Spawner", "components": [{"type": "CtHolder", "spawn": {"template": "Local"}}]}
      ],
      "templates": [
        {"name": "Local", "components": [
          {"type": "CtHolder", "target": {"object": "anchor"}, "probe": {"object": "anchor"},
           "spawn": {"template": "Bullet"}}]}
      ]
    })json");
    engine::Engine e(config());
    ASSERT_TRUE(e.scenes().loadSceneNow("Main"));
    engine::GameObject* anchor = e.find("Anchor");
    const auto* spawner = e.find("Spawner")->getComponent<CtHolder>();
    ASSERT_NE(spawner->spawn, nullptr);
    // The scope tells a template written inside a scene from one that has a file in the templates
    // folder.
    EXPECT_EQ(spawner->spawn->scope(), engine::content::TemplateScope::Scene);

    engine::GameObject& copy = e.instantiate(*spawner->spawn, {0.f, 0.f, 0.f});
    EXPECT_EQ(copy.name(), "Local(Clone)");
    const auto* holder = copy.getComponent<CtHolder>();
    // "anchor" lies outside the template, so the copy refers to the one live scene object.
    // References are made the copy's own only when they point inside the template.
    EXPECT_EQ(holder->target.get(), anchor);
    EXPECT_EQ(holder->probe.get(), anchor->getComponent<CtProbe>());
    EXPECT_EQ(holder->spawn, e.content()->findTemplate("Bullet"));  // shared one, through the scene
}

TEST_F(ContentTest, ParsesSingleFilesFromText) {
    std::string error;
    // Parses with no library and no folder; the file name is passed only so that messages can
    // quote it.
    auto tmpl = ContentLibrary::parseTemplate(
        R"json({"name": "Solo", "components": [{"type": "CtProbe", "value": 5}]})json", "solo.json",
        &error);
    ASSERT_NE(tmpl, nullptr) << error;
    EXPECT_EQ(tmpl->name(), "Solo");
    EXPECT_EQ(tmpl->rootComponent<CtProbe>()->value, 5);

    auto scene = ContentLibrary::parseScene(R"json({"objects": [{"name": "A"}]})json", "S",
                                            "s.json", &error);
    ASSERT_NE(scene, nullptr) << error;
    EXPECT_EQ(scene->objects.at(0).name, "A");
    // An object without a "tag" key gets this tag.
    EXPECT_EQ(scene->objects.at(0).tag, "Untagged");

    EXPECT_EQ(ContentLibrary::parseTemplate(R"json({"components": []})json", "t.json", &error),
              nullptr);
    // With no name to quote, the object is identified by its position, "[0]".
    EXPECT_EQ(error, "t.json: object \"[0]\": missing \"name\"");
}

// One broken scene and the message it must give. The first member only labels the case in test
// output.
struct BadScene {
    const char* what;
    const char* json;
    const char* message;  // after "<file>: "; a prefix when `prefixOnly`
    // Set for the syntax case, where only the start of the message is fixed and the parser's own
    // wording after it is left open.
    bool prefixOnly = false;
};

// Each row has a single mistake, so the message can be compared in full. Nested objects appear as
// paths, such as "B/C". List positions count from 0 and include null entries: in the "parts" row
// the bad template is third, after a null, and is reported as [2].
const BadScene kBadScenes[] = {
    {"syntax", R"json({"objects": [ {"name": "A",, } ]})json", "invalid JSON: ", true},
    {"unknown component type",
     R"json({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})json",
     "object \"A\": unknown component type \"Nope\""},
    {"unknown field",
     R"json({"objects": [{"name": "A", "components": [{"type": "CtProbe", "valeu": 1}]}]})json",
     "object \"A\" component \"CtProbe\": unknown field \"valeu\" (fields: value)"},
    {"wrong value type",
     R"json({"objects": [{"name": "A", "components": [{"type": "CtHolder", "count": 1.5}]}]})json",
     "object \"A\" component \"CtHolder\" field \"count\": expected integer, got number 1.5"},
    {"wrong vector",
     R"json({"objects": [{"name": "A", "components": [{"type": "CtHolder", "size": [1]}]}]})json",
     "object \"A\" component \"CtHolder\" field \"size\": expected [x, y], got array of 1 [1]"},
    {"missing object id",
     R"json({"objects": [{"name": "A", "components": [
        {"type": "CtHolder", "target": {"object": "nobody"}}]}]})json",
     "object \"A\" component \"CtHolder\" field \"target\": no object with id \"nobody\""},
    {"missing template",
     R"json({"objects": [{"name": "GameManager", "components": [
        {"type": "CtHolder", "parts": [{"template": "Bullet"}, null, {"template": "Bulet"}]}]}]})json",
     "object \"GameManager\" component \"CtHolder\" field \"parts\": [2]: no template named "
     "\"Bulet\""},
    {"missing clip",
     R"json({"objects": [{"name": "A", "components": [
        {"type": "CtHolder", "clip": {"clip": "boop"}}]}]})json",
     "object \"A\" component \"CtHolder\" field \"clip\": no audio clip named \"boop\""},
    {"missing sprite",
     R"json({"objects": [{"name": "A", "components": [
        {"type": "CtHolder", "sprite": {"sprite": "sun"}}]}]})json",
     "object \"A\" component \"CtHolder\" field \"sprite\": no sprite named \"sun\""},
    {"duplicate ids",
     R"json({"objects": [{"id": "x", "name": "A"}, {"name": "B", "children": [{"id": "x", "name": "C"}]}]})json",
     "object \"B/C\": duplicate id \"x\" (also on object \"A\")"},
    {"component reference to an object without it",
     R"json({"objects": [{"id": "b", "name": "B"}, {"name": "A", "components": [
        {"type": "CtHolder", "probe": {"object": "b"}}]}]})json",
     "object \"A\" component \"CtHolder\" field \"probe\": object \"B\" (id \"b\") has no CtProbe "
     "component"},
    {"nested child",
     R"json({"objects": [{"name": "A", "children": [{"name": "Kid", "components": [
        {"type": "CtProbe", "value": "many"}]}]}]})json",
     "object \"A/Kid\" component \"CtProbe\" field \"value\": expected integer, got text \"many\""},
    {"record field",
     R"json({"objects": [{"name": "A", "components": [
        {"type": "CtHolder", "records": [{"n": 1}, {"m": 2}]}]}]})json",
     "object \"A\" component \"CtHolder\" field \"records\": [1]: unknown field \"m\" (fields: n, "
     "f)"},
    {"scene-local template",
     R"json({"objects": [], "templates": [{"name": "Local", "children": [{"name": "Part",
        "components": [{"type": "CtHolder", "target": {"object": "gone"}}]}]}]})json",
     "template \"Local\" object \"Local/Part\" component \"CtHolder\" field \"target\": no object "
     "with id \"gone\""},
    {"reference into a template",
     R"json({"objects": [{"name": "A", "components": [{"type": "CtHolder", "target": {"object": "inner"}}]}],
        "templates": [{"name": "Local", "children": [{"id": "inner", "name": "In"}]}]})json",
     "object \"A\" component \"CtHolder\" field \"target\": object id \"inner\" belongs to "
     "template "
     "\"Local\" and cannot be referred to from here"},
    {"unknown object key", R"json({"objects": [{"name": "A", "positon": [1, 2]}]})json",
     "object \"A\": unknown key \"positon\" (keys: id, name, tag, active, persistent, position, "
     "rotation, scale, components, children)"},
    {"bad colour",
     R"json({"objects": [{"name": "A", "components": [{"type": "CtHolder", "color": "red"}]}]})json",
     "object \"A\" component \"CtHolder\" field \"color\": expected colour \"#RRGGBB\", "
     "\"#RRGGBBAA\" or [r, g, b, a], got text \"red\""},
};

TEST_F(ContentTest, BadScenesGiveOneClearErrorAndBuildNothing) {
    // The good scene that must still be running after each failed load.
    content.write("scenes/Main.json", R"json({"objects": [{"name": "Keep"}]})json");
    for (const BadScene& bad : kBadScenes) {
        SCOPED_TRACE(bad.what);
        content.write("scenes/Second.json", bad.json);
        // A new engine for each case, so nothing it remembers about the previous text of the scene
        // can hide the new error.
        engine::Engine e(config());
        ASSERT_TRUE(e.scenes().loadSceneNow("Main"));
        const std::size_t before = e.objectCount();

        std::string error;
        // Asks for the scene data directly first, which gives the exact error to compare with the
        // logged one further down.
        EXPECT_EQ(e.content()->scene("Second", &error), nullptr);
        const std::string expected = content.label("scenes/Second.json") + ": " + bad.message;
        if (bad.prefixOnly) {
            // Searching backwards from position 0 can match only at the start, so this checks a
            // prefix.
            EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
        } else {
            EXPECT_EQ(error, expected);
        }

        // Starts after the direct request, so the single line expected below comes from the load
        // alone.
        engine::LogCapture log;
        EXPECT_FALSE(e.scenes().loadSceneNow("Second"));
        // The file has to be checked completely before the running scene is touched. A load that
        // cleared the old scene first, or built objects as it read, would change the count or lose
        // "Keep".
        EXPECT_EQ(e.objectCount(), before);
        EXPECT_NE(e.find("Keep"), nullptr);
        EXPECT_EQ(e.scenes().activeSceneName(), "Main");
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, engine::LogLevel::Error);
        EXPECT_EQ(log.lines()[0].text, "Cannot load scene \"Second\": " + error);
    }
}

TEST_F(ContentTest, MissingSceneIsNamed) {
    ContentLibrary library(content.dir());
    std::string error;
    EXPECT_EQ(library.scene("Nowhere", &error), nullptr);
    EXPECT_EQ(error, "no scene named \"Nowhere\" (" + content.label("scenes/Nowhere.json") +
                         " does not exist)");
    // A build.json does exist one level above the scenes folder, so a plain file lookup would find
    // it. The name is refused as a name, and the message therefore mentions no file.
    EXPECT_EQ(library.scene("../build", &error), nullptr);
    EXPECT_EQ(error, "no scene named \"../build\"");
}

// One good file to replace with a broken one. The path is relative to the content folder, and the
// message starts with the same path.
struct BadIndex {
    const char* what;
    const char* file;
    const char* text;
    const char* message;
};

// Covers the files read when the library is constructed, before a scene is asked for. A missing
// clip length is reported as null, and a sprite width of 0 is refused as well as a wrong type. The
// last row shows that a shared template can only refer to ids of its own.
const BadIndex kBadIndexes[] = {
    {"build list", "build.json", R"json({"scenes": "Main"})json",
     "build.json: expected {\"scenes\": [\"<scene name>\", ...]}, got object "
     "{\"scenes\":\"Main\"}"},
    {"build list twice", "build.json", R"json({"scenes": ["Main", "Main"]})json",
     "build.json: scene \"Main\" is listed twice"},
    {"clip length", "assets.json", R"json({"clips": {"beep": {"file": "b.ogg"}}})json",
     "assets.json: clip \"beep\": \"length\" must be seconds (a number >= 0), got null"},
    {"sprite size", "assets.json", R"json({"sprites": {"moon": {"size": [0, 3]}}})json",
     "assets.json: sprite \"moon\": \"size\" must be [width, height] in pixels, got array of 2 "
     "[0,3]"},
    {"shared template field", "templates/Bullet.json",
     R"json({"name": "Bullet", "components": [{"type": "CtHolder", "spawn": {"template": "Nope"}}]})json",
     "templates/Bullet.json: object \"Bullet\" component \"CtHolder\" field \"spawn\": no template "
     "named \"Nope\""},
    {"shared template reference to a scene id", "templates/Bullet.json",
     R"json({"name": "Bullet", "components": [{"type": "CtHolder", "target": {"object": "x"}}]})json",
     "templates/Bullet.json: object \"Bullet\" component \"CtHolder\" field \"target\": no object "
     "with id \"x\""},
};

TEST_F(ContentTest, BadIndexFilesMakeTheLibraryNotOk) {
    for (const BadIndex& bad : kBadIndexes) {
        SCOPED_TRACE(bad.what);
        // A fresh folder each time, so the broken file of one case does not remain for the next.
        // The three good files are written first and one is then overwritten, which leaves a
        // single fault.
        TempContent folder;
        folder.write("build.json", kBuild);
        folder.write("assets.json", kAssets);
        folder.write("templates/Bullet.json", kBullet);
        folder.write(bad.file, bad.text);
        // In place before the library, which logs its error while it is being constructed.
        engine::LogCapture log;
        ContentLibrary library(folder.dir());
        EXPECT_FALSE(library.ok());
        // The expected text already begins with the file's relative path, so the helper only has
        // to put the folder name in front.
        EXPECT_EQ(library.error(), folder.label(bad.message));
        EXPECT_TRUE(log.contains(library.error()));
    }
}

TEST_F(ContentTest, TemplatesReferToOtherSharedTemplates) {
    content.write(
        "templates/Gun.json",
        R"json({"name": "Gun", "components": [{"type": "CtHolder", "spawn": {"template": "Bullet"}}]})json");
    ContentLibrary library(content.dir());
    ASSERT_TRUE(library.ok()) << library.error();
    // The same object, not a second reading of the Bullet file.
    EXPECT_EQ(library.findTemplate("Gun")->rootComponent<CtHolder>()->spawn,
              library.findTemplate("Bullet"));
}

// The edits go to the template held by this engine's library. A copy made earlier must keep the
// old values and a later one must start with the new ones.
TEST_F(ContentTest, EditedTemplateValuesCarryToLaterCopies) {
    engine::Engine e(config());
    const auto& bullet = *e.content()->findTemplate("Bullet");
    engine::GameObject& before = e.instantiate(bullet, {0.f, 0.f, 0.f});
    // Works through a const reference: finding a template gives read-only access, and this call is
    // the way to change its values.
    bullet.editRootComponent<engine::SpriteRenderer>()->flipX = false;
    bullet.editRootComponent<CtHolder>()->count = 9;
    engine::GameObject& after = e.instantiate(bullet, {0.f, 0.f, 0.f});

    EXPECT_TRUE(before.getComponent<engine::SpriteRenderer>()->flipX);
    EXPECT_FALSE(after.getComponent<engine::SpriteRenderer>()->flipX);
    EXPECT_EQ(bullet.rootComponent<engine::SpriteRenderer>()->flipX,
              false);  // the template keeps it
    const auto* holder = after.getComponent<CtHolder>();
    EXPECT_EQ(holder->count, 9);
    // Had the edit been applied after waking, this would show the authored 7 or the default 3
    // instead of 9.
    EXPECT_EQ(holder->countAtAwake, 9);
    // Editing plain values must not disturb how references are resolved for each copy.
    EXPECT_EQ(holder->target.get(), after.children().at(0));  // references still the copy's own
    EXPECT_EQ(holder->clip, e.content()->findClip("beep"));
}

TEST_F(ContentTest, BuiltInComponentsTakeTheirAuthoredFields) {
    content.write("scenes/Main.json", R"json({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "orthographicSize": 7.5, "backgroundColor": "#000000"}]},
      {"name": "Line", "components": [
        {"type": "LineRenderer", "positions": [[0, 0], [1, 2, 3]], "width": 0.5}]},
      {"name": "Figure", "components": [{"type": "Animator", "enabled": false}]}
    ]})json");
    engine::Engine e(config());
    ASSERT_TRUE(e.scenes().loadSceneNow("Main"));
    ASSERT_NE(e.mainCamera(), nullptr);
    EXPECT_FLOAT_EQ(e.mainCamera()->orthographicSize, 7.5f);
    // Six digits give no alpha, so the colour is opaque.
    EXPECT_EQ(e.mainCamera()->backgroundColor, (engine::Color{0.f, 0.f, 0.f, 1.f}));
    const auto* line = e.find("Line")->getComponent<engine::LineRenderer>();
    // The first point has two numbers and the second has three; both forms are accepted in the
    // same list.
    ASSERT_EQ(line->positionCount(), 2u);
    EXPECT_EQ(line->getPosition(1), engine::Vec3(1.f, 2.f, 3.f));
    EXPECT_FLOAT_EQ(line->width, 0.5f);
    // "enabled" can be authored next to a component's own fields.
    EXPECT_FALSE(e.find("Figure")->getComponent<engine::Animator>()->enabled());
}

// The sound file does not exist, so the end of a sound has to follow from the clip's authored
// length of 0.5 seconds and the engine's clock, not from a device.
TEST_F(ContentTest, AudioSourcePlaysForTheClipsLengthOfGameTime) {
    content.write("scenes/Main.json", R"json({"objects": [
      {"name": "Once", "components": [{"type": "AudioSource", "clip": {"clip": "beep"}}]},
      {"name": "Looped", "components": [{"type": "AudioSource", "clip": {"clip": "beep"}, "loop": true}]},
      {"name": "Quiet", "components": [{"type": "AudioSource", "clip": {"clip": "beep"}, "playOnAwake": false}]},
      {"name": "Empty", "components": [{"type": "AudioSource"}]}
    ]})json");
    engine::Engine e(config());
    ASSERT_TRUE(e.scenes().loadSceneNow("Main"));
    // Looks the object up on each call and does not check the result, so the name has to be one
    // from the scene above.
    auto source = [&](const char* name) {
        return e.find(name)->getComponent<engine::AudioSource>();
    };
    e.step();  // t = 0
    EXPECT_TRUE(source("Once")->isPlaying());
    EXPECT_FALSE(source("Quiet")->isPlaying());
    EXPECT_FALSE(source("Empty")->isPlaying());
    // Each step is 1/60 of a second, so 27 more reach 0.45, still inside the clip. The six after
    // that reach 33/60 = 0.55, which is past its end.
    for (int i = 0; i < 27; ++i) e.step();  // t = 0.45
    EXPECT_TRUE(source("Once")->isPlaying());
    for (int i = 0; i < 6; ++i) e.step();  // t = 0.55
    EXPECT_FALSE(source("Once")->isPlaying());
    // Also past the clip's length, but looping keeps it going until it is stopped.
    EXPECT_TRUE(source("Looped")->isPlaying());

    source("Quiet")->play();
    // True straight after the call, with no step in between.
    EXPECT_TRUE(source("Quiet")->isPlaying());
    source("Looped")->stop();
    EXPECT_FALSE(source("Looped")->isPlaying());
    source("Empty")->play();  // no clip: nothing plays
    EXPECT_FALSE(source("Empty")->isPlaying());
    // The sound has already run out by now, so only the re-enabling can make the check below true.
    source("Once")->setEnabled(false);
    source("Once")->setEnabled(true);  // plays on enable again
    EXPECT_TRUE(source("Once")->isPlaying());
}

TEST(AnimatorTest, RecordsTriggersAndParameters) {
    engine::EngineConfig c;
    c.dataDir = ::testing::TempDir() + "/animator";
    engine::Engine e(c);
    auto& animator = e.createObject("figure").addComponent<engine::Animator>();
    animator.setTrigger("onTouch");
    animator.setTrigger("isNear");
    animator.setTrigger("onTouch");
    // The history is in call order and keeps repeats, unlike a set of the triggers that are on.
    EXPECT_EQ(animator.lastTriggers(), (std::vector<std::string>{"onTouch", "isNear", "onTouch"}));
    EXPECT_EQ(animator.triggerCount("onTouch"), 2);
    EXPECT_EQ(animator.triggerCount("isClick"), 0);
    EXPECT_TRUE(animator.isTriggerSet("isNear"));
    animator.resetTrigger("isNear");
    EXPECT_FALSE(animator.isTriggerSet("isNear"));
    // Resetting clears the flag but not the count of how often the trigger was set.
    EXPECT_EQ(animator.triggerCount("isNear"), 1);

    animator.setBool("open", true);
    animator.setInteger("step", 3);
    animator.setFloat("speed", 0.5f);
    EXPECT_TRUE(animator.getBool("open"));
    // A parameter that was never set reads as false.
    EXPECT_FALSE(animator.getBool("closed"));
    EXPECT_EQ(animator.getInteger("step"), 3);
    EXPECT_FLOAT_EQ(animator.getFloat("speed"), 0.5f);
    // Sets five more triggers than the history holds, named from x0. The three earlier triggers
    // and x0 to x4 are pushed out, which leaves x5 as the oldest.
    for (std::size_t i = 0; i < engine::Animator::kTriggerHistory + 5; ++i)
        animator.setTrigger("x" + std::to_string(i));
    // The oldest go first: the history keeps the last kTriggerHistory, oldest first.
    const std::vector<std::string> history = animator.lastTriggers();
    ASSERT_EQ(history.size(), engine::Animator::kTriggerHistory);
    EXPECT_EQ(history.front(), "x5");
    // Numbering starts at 0, so the last of kTriggerHistory + 5 names ends in kTriggerHistory + 4.
    EXPECT_EQ(history.back(), "x" + std::to_string(engine::Animator::kTriggerHistory + 4));
}

}  // namespace
