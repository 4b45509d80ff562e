// The pictures a scene names to its drawing back-end when it loads: every sprite its objects and
// the templates they can place show, at the sizes the scene draws them (authored scales, the
// camera's pixels per unit, the back-end's scale), grown as animations and flashes swell them,
// once per load.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/render/render_backend.h"
#include "engine/render/scene_renderer.h"
#include "engine/scene_manager.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;

// Names a template, as a level builder would.
struct SpBuilder : engine::Component {
    const engine::content::Template* segment = nullptr;
    static void reflect(engine::content::Fields<SpBuilder>& f) {
        f.field("segment", &SpBuilder::segment);
    }
};

// Keeps what the scene named; draws nothing.
struct NamingBackend : engine::RenderBackend {
    std::vector<std::vector<engine::SpriteDraw>> named;
    Vec2 output{1000.f, 500.f};

    Vec2 outputSize() const override { return output; }
    void beginFrame(engine::Color) override {}
    void drawSprite(const engine::SpriteDraw&) override {}
    void prepareScene(std::span<const engine::SpriteDraw> pictures) override {
        named.emplace_back(pictures.begin(), pictures.end());
    }
    void drawLine(std::span<const Vec2>, float, engine::Color) override {}
    void drawUiRect(const engine::UiRect&, engine::Color) override {}
    void drawUiImage(const engine::UiRect&, const engine::Sprite&, engine::Color, bool) override {}
    void drawUiText(const engine::TextDraw&) override {}
    void drawPixels(const engine::UiRect&, const std::uint8_t*, int, int, bool) override {}
    void endFrame() override {}
};

struct Named {
    std::string sprite;
    Vec2 size;
    bool flipX = false;
    bool turned = false;
};

class ScenePicturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& registry = engine::content::ComponentRegistry::global();
        if (registry.find("SpBuilder") == nullptr) registry.add<SpBuilder>("SpBuilder");
        static int counter = 0;
        dir_ = fs::temp_directory_path() / ("tk-scene-pictures-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(++counter));
        // 100 pixels per unit in the files; the camera's half height of 5 units over 500
        // pixels draws 50 screen pixels per unit.
        write("build.json", R"({"scenes": ["Ride", "Home"]})");
        write("assets.json", R"({"sprites": {
            "ground": {"file": "ground.svg", "size": [600, 100]},
            "tree": {"file": "tree.svg", "size": [100, 200]},
            "blink": {"file": "blink.svg", "size": [100, 200]},
            "leaf": {"file": "leaf.svg", "size": [40, 40]},
            "star": {"file": "star.svg", "size": [50, 50]},
            "spark": {"file": "spark.svg", "size": [20, 20]},
            "bob": {"file": "bob.svg", "size": [100, 100]},
            "post": {"file": "post.svg", "size": [50, 100]},
            "sun": {"file": "sun.svg", "size": [100, 100]}}})");
        write("animations/sway.json", R"({"triggers": {}, "clips": {"sway": {"keys": [
            {"time": 0, "scale": [1, 1]}, {"time": 1, "scale": [1.5, 1.5], "sprite": "blink"},
            {"time": 2, "scale": [1, 1], "sprite": "tree"}]}}})");
        // A segment: its ground, a mirrored tree that sways (with a leaf on it), a burst, a
        // mirrored bob that swings on a body and a mirrored post on a fixed one.
        write("templates/Segment.json", R"({"name": "Segment", "scale": [2, 2],
            "components": [{"type": "SpriteRenderer", "sprite": {"sprite": "ground"}},
                           {"type": "SpBuilder", "segment": {"template": "Segment"}}],
            "children": [
              {"name": "Tree", "scale": [0.5, 0.5], "components": [
                {"type": "SpriteRenderer", "sprite": {"sprite": "tree"}, "flipX": true},
                {"type": "Animator", "controller": "sway"}],
               "children": [{"name": "Leaf", "components": [
                 {"type": "SpriteRenderer", "sprite": {"sprite": "leaf"}}]}]},
              {"name": "Sparkle", "components": [
                {"type": "SpriteRenderer", "sprite": {"sprite": "star"}},
                {"type": "ParticleBurst", "sprite": {"sprite": "spark"}, "size": 0.5,
                 "flashScale": 3}]},
              {"name": "Bob", "components": [
                {"type": "SpriteRenderer", "sprite": {"sprite": "bob"}, "flipY": true},
                {"type": "Rigidbody2D"}]},
              {"name": "Post", "components": [
                {"type": "SpriteRenderer", "sprite": {"sprite": "post"}, "flipX": true},
                {"type": "Rigidbody2D", "bodyType": "Static"}]}]})");
        // Decor that builders face either way.
        write("templates/Bush.json", R"({"name": "Bush", "components": [
            {"type": "SpriteRenderer", "sprite": {"sprite": "leaf"}}]})");
        write("scenes/Ride.json", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]},
            {"name": "Sun", "position": [100, 0], "scale": [-1, 1], "rotation": 30,
             "components": [{"type": "SpriteRenderer", "sprite": {"sprite": "sun"}}]},
            {"name": "Builder", "components": [
              {"type": "SpBuilder", "segment": {"template": "Segment"}}]},
            {"name": "Decorator", "components": [
              {"type": "SpBuilder", "segment": {"template": "Bush"}}]}]})");
        write("scenes/Home.json", R"({"objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
             "components": [{"type": "Camera", "orthographicSize": 5}]}]})");
        engine::EngineConfig c;
        c.contentDir = dir_;
        c.dataDir = dir_ / "data";
        c.screenWidth = 1000;
        c.screenHeight = 500;
        engine::Platform platform;
        platform.drawing = &backend_;
        e_ = std::make_unique<engine::Engine>(c, platform);
        ASSERT_TRUE(e_->content()->ok()) << e_->content()->error();
    }
    void TearDown() override {
        e_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative) << text;
    }
    std::vector<Named> lastNamed() const {
        std::vector<Named> out;
        if (backend_.named.empty()) return out;
        for (const engine::SpriteDraw& d : backend_.named.back()) {
            out.push_back({d.sprite->name, d.size, d.flipX, d.angle != 0.f});
        }
        return out;
    }
    static bool has(const std::vector<Named>& named, const Named& want) {
        for (const Named& n : named) {
            if (n.sprite == want.sprite && std::fabs(n.size.x - want.size.x) < 0.01f &&
                std::fabs(n.size.y - want.size.y) < 0.01f && n.flipX == want.flipX &&
                n.turned == want.turned) {
                return true;
            }
        }
        return false;
    }

    fs::path dir_;
    NamingBackend backend_;
    std::unique_ptr<engine::Engine> e_;
};

TEST_F(ScenePicturesTest, ASceneNamesEveryPictureItsTemplatesCanShowAtTheDrawnSizes) {
    ASSERT_TRUE(e_->scenes().loadSceneNow("Ride"));
    e_->step();
    ASSERT_EQ(backend_.named.size(), 1u);
    const std::vector<Named> named = lastNamed();
    struct Case {
        const char* what;
        Named want;
    };
    const Case cases[] = {
        // 1 x 2 units at the camera's 50 pixels per unit, mirrored by its negative scale,
        // turned by its rotation (turned pictures are kept unmirrored).
        {"a scene object", {"sun", {50, 50}, true, true}},
        // The segment's root scale of 2: 6 x 1 units drawn 12 x 2; a strip wider than half
        // the view, never mirrored.
        {"a template's root", {"ground", {600, 100}, false, false}},
        {"a template's small root, either way", {"leaf", {20, 20}, true, false}},
        // The tree's own half scale under the root's 2, mirrored as authored.
        {"a template's child", {"tree", {50, 100}, true, false}},
        {"grown by its animation", {"tree", {75, 150}, true, false}},
        {"swapped in by its animation", {"blink", {50, 100}, true, false}},
        {"the animation's picture grown", {"blink", {75, 150}, true, false}},
        // Children of an animated object swell with it.
        {"under an animated parent (and the decor's root)", {"leaf", {20, 20}, false, false}},
        {"under an animated parent, grown", {"leaf", {30, 30}, false, false}},
        // The burst's flash swells its picture to three times; particles spin, at most 1.2
        // times the burst's size of 0.5 units.
        {"a flash", {"star", {50, 50}, false, false}},
        {"a flash at its largest", {"star", {150, 150}, false, false}},
        {"a particle", {"spark", {30, 30}, false, true}},
        // Turned pictures are drawn from the plain one: a body that swings needs that too,
        // a fixed one not.
        {"a swinging body's picture, upright", {"bob", {100, 100}, false, false}},
        {"a swinging body's picture, turned", {"bob", {100, 100}, false, true}},
        {"a fixed body's picture, upright only", {"post", {50, 100}, true, false}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(has(named, c.want))
            << c.what << ": " << c.want.sprite << " at " << c.want.size.x << "x" << c.want.size.y;
    }
    EXPECT_EQ(named.size(), std::size(cases)) << "each picture once, though the template "
                                                 "names itself";
}

TEST_F(ScenePicturesTest, NamedOnceALoadAndAgainWhenTheViewsScaleChanges) {
    ASSERT_TRUE(e_->scenes().loadSceneNow("Ride"));
    for (int frame = 0; frame < 3; ++frame) e_->step();
    EXPECT_EQ(backend_.named.size(), 1u);

    // A surface twice as large: the same pictures, twice the pixels.
    backend_.output = {2000.f, 1000.f};
    e_->step();
    ASSERT_EQ(backend_.named.size(), 2u);
    EXPECT_TRUE(has(lastNamed(), {"ground", {1200, 200}, false, false}));

    ASSERT_TRUE(e_->scenes().loadScene("Home"));
    e_->step();  // the load takes effect at the end of this frame
    e_->step();
    ASSERT_EQ(backend_.named.size(), 3u);
    EXPECT_TRUE(lastNamed().empty()) << "the home scene shows no picture";
}

}  // namespace
