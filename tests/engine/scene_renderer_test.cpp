// The scene renderer: what it hands a back-end, where and in which order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/line_renderer.h"
#include "engine/particle_burst.h"
#include "engine/physics/collider2d.h"
#include "engine/platform/video_backend.h"
#include "engine/render/render_backend.h"
#include "engine/render/scene_renderer.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/video/video_decoder.h"
#include "engine/video/video_player.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

// Writes down every call, in order.
struct RecordingBackend : engine::RenderBackend {
    // UI rectangles and images are both written down as "ui", so a test of the order can't tell
    // them apart.
    std::vector<std::string> calls;
    std::vector<engine::SpriteDraw> sprites;
    std::vector<std::vector<Vec2>> lines;
    // drawUiRect, drawUiImage and drawPixels all add here. In a scene without UI, entry k belongs
    // to entry k of pixelSizes.
    std::vector<engine::UiRect> uiRects;
    Color clear;
    bool wants = true;            // answer to wantsFrame
    std::vector<double> askedAt;  // game times wantsFrame was asked at

    // The time is noted before the answer is given, so refused frames count in askedAt as well.
    bool wantsFrame(const engine::Time& time) override {
        askedAt.push_back(time.time);
        return wants;
    }
    // The same size as the engine's configured screen. A test that changes it has to do so after
    // `backend = {}`, which puts this default back.
    Vec2 output{1000.f, 500.f};
    Vec2 outputSize() const override { return output; }
    void beginFrame(Color c) override {
        clear = c;
        calls.push_back("begin");
    }
    void drawSprite(const engine::SpriteDraw& d) override {
        sprites.push_back(d);
        calls.push_back("sprite");
    }
    // A span doesn't own its points, so they are copied to be still there when the test looks at
    // them.
    void drawLine(std::span<const Vec2> points, float, Color) override {
        lines.emplace_back(points.begin(), points.end());
        calls.push_back("line");
    }
    void drawUiRect(const engine::UiRect& r, Color) override {
        uiRects.push_back(r);
        calls.push_back("ui");
    }
    void drawUiImage(const engine::UiRect& r, const engine::Sprite&, Color, bool) override {
        uiRects.push_back(r);
        calls.push_back("ui");
    }
    void drawUiText(const engine::TextDraw&) override { calls.push_back("text"); }
    // w and h are the size of the video frame itself, r the place on screen it is stretched over.
    // The two differ when a small frame fills a large area.
    void drawPixels(const engine::UiRect& r, const std::uint8_t*, int w, int h, bool) override {
        uiRects.push_back(r);
        pixelSizes.emplace_back(w, h);
        calls.push_back("pixels");
    }
    std::vector<std::pair<int, int>> pixelSizes;
    void endFrame() override { calls.push_back("end"); }
};

// The test framework calls SetUp() before each test. Tests that change `platform` or loop over
// cases call it again to get a new engine with an empty scene.
class SceneRendererTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::EngineConfig c;
        c.screenWidth = 1000;
        c.screenHeight = 500;
        c.dataDir = dir.path();
        // Without the reset, make_unique would build the new engine while the old one still lives,
        // as the assignment drops the old one only afterwards.
        e.reset();  // one engine at a time
        e = std::make_unique<engine::Engine>(c, platform);
        GameObject& cam = e->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0.f, 0.f, -10.f});
        // The view is 2 * 5 = 10 units high over 500 pixels, hence the 50, and 1000 / 50 = 20
        // units wide. World (0, 0) lands on pixel (500, 250).
        camera = &cam.addComponent<engine::Camera>();  // half height 5: 50 pixels per unit
        camera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.f};
    }

    // Puts an object with the shared picture into the current engine. The returned reference is
    // good until the next SetUp(), which destroys that engine.
    engine::SpriteRenderer& sprite(const std::string& name, Vec3 at, int order) {
        GameObject& o = e->createObject(name);
        o.transform().setPosition(at);
        auto& r = o.addComponent<engine::SpriteRenderer>();
        r.sprite = &picture;
        r.sortingOrder = order;
        // Red holds the sorting order and green the z, so a recorded draw can be traced back to
        // its object by its tint.
        r.color = {static_cast<float>(order), at.z, 0.f, 1.f};  // identifies the draw
        return r;
    }

    // Members are destroyed in reverse order, so the directory outlives the engine that was given
    // its path as data directory.
    tk_test::TempDir dir{"scene_renderer"};
    engine::Platform platform;  // headless unless a test hands in back-ends and calls SetUp()
    std::unique_ptr<engine::Engine> e;
    engine::Camera* camera = nullptr;
    engine::Sprite picture{"box", "art/box.svg", {100.f, 50.f}, 100.f};  // 1 x 0.5 units
    RecordingBackend backend;
};

TEST_F(SceneRendererTest, ProjectsThroughTheMainCamera) {
    engine::SpriteRenderer& r = sprite("thing", {2.f, 1.f, 0.f}, 0);
    r.transform().setLocalScale({2.f, 1.f, 1.f});
    r.transform().setAngleZ(30.f);
    engine::SceneRenderer renderer(*e, backend);
    renderer.render();
    ASSERT_EQ(backend.sprites.size(), 1u);
    const engine::SpriteDraw& d = backend.sprites[0];
    EXPECT_EQ(d.sprite, &picture);
    EXPECT_NEAR(d.center.x, 600.f, 1e-3);  // 2 units right of the centre, 50 pixels each
    // y grows upwards in pixels too: 250 + 1 * 50 = 300.
    EXPECT_NEAR(d.center.y, 300.f, 1e-3);
    // The size is that of the unturned picture: 1 unit * scale 2 * 50 = 100 wide and 0.5 * 50 = 25
    // high. The angle is handed over separately and doesn't widen it.
    EXPECT_NEAR(d.size.x, 100.f, 1e-3);
    EXPECT_NEAR(d.size.y, 25.f, 1e-3);
    EXPECT_NEAR(d.angle, 30.f, 1e-3);
    EXPECT_EQ(backend.clear, camera->backgroundColor);
}

// From the pivot to the picture's centre is (1, 0.5) units, or (50, 25) pixels. Upright that gives
// (550, 275). Mirroring negates x and gives (450, 275). A quarter turn makes (50, 25) into (-25,
// 50) and gives (475, 300).
TEST_F(SceneRendererTest, ThePivotSitsAtTheObjectsPositionAndTurnsAndMirrorsWithIt) {
    // A 2 x 1 unit picture whose pivot is its lower-left corner, drawn at the world origin.
    engine::Sprite cornered{"ground", "art/ground.svg", {200.f, 100.f}, 100.f, {0.f, 0.f}};
    struct Case {
        std::string name;
        float angle;
        bool flipX;
        Vec2 expectedCenter;  // pixels: the origin is at (500, 250), 50 pixels per unit
    };
    const std::vector<Case> cases = {
        {"upright", 0.f, false, {550.f, 275.f}},
        {"mirrored", 0.f, true, {450.f, 275.f}},
        {"turned a quarter", 90.f, false, {475.f, 300.f}},
    };
    for (const Case& c : cases) {
        // Both resets are needed: this one drops the draws recorded for the last case, SetUp() the
        // objects that case created. Otherwise the count of one sprite below would fail from the
        // second case on.
        backend = {};
        SetUp();
        engine::SpriteRenderer& r = sprite("ground", {0.f, 0.f, 0.f}, 0);
        r.sprite = &cornered;
        r.flipX = c.flipX;
        r.transform().setAngleZ(c.angle);
        engine::SceneRenderer(*e, backend).render();
        ASSERT_EQ(backend.sprites.size(), 1u);
        EXPECT_NEAR(backend.sprites[0].center.x, c.expectedCenter.x, 1e-3) << c.name;
        EXPECT_NEAR(backend.sprites[0].center.y, c.expectedCenter.y, 1e-3) << c.name;
    }
}

// The camera stands at z = -10 and looks towards larger z, so z = 3 is farther away than z = -1
// and is drawn before it. Sorting order goes first: "low" is the nearest of all at z = -5, yet its
// order of -2 puts it at the bottom.
TEST_F(SceneRendererTest, DrawsBySortingOrderThenFartherFirstThenCreation) {
    sprite("front", {0.f, 0.f, -1.f}, 1);
    sprite("back", {0.f, 0.f, 3.f}, 1);
    sprite("low", {0.f, 0.f, -5.f}, -2);
    sprite("back twin", {0.f, 0.f, 3.f}, 1);
    sprite("top", {0.f, 0.f, 0.f}, 7);
    engine::SceneRenderer(*e, backend).render();
    std::vector<std::pair<float, float>> order;
    // Each pair is (sorting order, z), as sprite() packed them into the tint.
    for (const auto& d : backend.sprites) order.emplace_back(d.tint.r, d.tint.g);
    const std::vector<std::pair<float, float>> expected = {
        {-2.f, -5.f}, {1.f, 3.f}, {1.f, 3.f}, {1.f, -1.f}, {7.f, 0.f}};
    EXPECT_EQ(order, expected);
}

TEST_F(SceneRendererTest, MirroringFromTheFlagOrANegativeScale) {
    struct Case {
        bool flipX;
        float scaleX;
        bool expected;
    };
    // The flag and a negative scale each mirror once, so both together cancel out and the picture
    // is drawn as it is.
    for (const Case c : {Case{false, 1.f, false}, Case{true, 1.f, true}, Case{false, -1.f, true},
                         Case{true, -1.f, false}}) {
        backend = {};
        SetUp();
        engine::SpriteRenderer& r = sprite("s", {0.f, 0.f, 0.f}, 0);
        r.flipX = c.flipX;
        r.transform().setLocalScale({c.scaleX, 1.f, 1.f});
        engine::SceneRenderer(*e, backend).render();
        ASSERT_EQ(backend.sprites.size(), 1u);
        EXPECT_EQ(backend.sprites[0].flipX, c.expected) << c.flipX << " " << c.scaleX;
        // The sign of the scale goes into flipX alone; the width stays positive, 1 unit * 50, for
        // a scale of -1 as well.
        EXPECT_NEAR(backend.sprites[0].size.x, 50.f, 1e-3);
    }
}

// The box is centred on position plus offset: (-4 + 3, -3 - 1) = (-1, -4) units, which is pixel
// (450, 50). Its 6 x 2 units become 300 x 100 pixels.
TEST_F(SceneRendererTest, WithoutASpriteTheColliderGivesThePlaceholdersSize) {
    GameObject& ground = e->createObject("ground");
    ground.transform().setPosition({-4.f, -3.f, 0.f});
    auto& box = ground.addComponent<engine::BoxCollider2D>();
    box.setSize({6.f, 2.f});
    box.setOffset({3.f, -1.f});
    ground.addComponent<engine::SpriteRenderer>().color = {0.f, 1.f, 0.f, 1.f};
    // The renderer gets a name here because lastFrame() is read from it after the drawing.
    engine::SceneRenderer renderer(*e, backend);
    renderer.render();
    ASSERT_EQ(backend.sprites.size(), 1u);
    const engine::SpriteDraw& d = backend.sprites[0];
    // A null sprite tells the back-end that there is no picture, so a back-end has to check for it
    // before reading the sprite.
    EXPECT_EQ(d.sprite, nullptr);
    EXPECT_NEAR(d.center.x, 500.f + (-4.f + 3.f) * 50.f, 1e-3);
    EXPECT_NEAR(d.center.y, 250.f + (-3.f - 1.f) * 50.f, 1e-3);
    EXPECT_NEAR(d.size.x, 300.f, 1e-3);
    EXPECT_NEAR(d.size.y, 100.f, 1e-3);
    EXPECT_EQ(renderer.lastFrame().placeholders, 1);
}

// The view reaches 10 units to either side. The sprite at 30 starts at 29.5 and is left out; the
// one at 9.9 spans 9.4 to 10.4, crosses the edge and has to be drawn.
TEST_F(SceneRendererTest, SkipsWhatIsOffScreenHiddenOrDisabled) {
    sprite("far right", {30.f, 0.f, 0.f}, 0);
    sprite("hidden", {0.f, 0.f, 0.f}, 0).gameObject().setActive(false);
    sprite("disabled", {0.f, 0.f, 0.f}, 0).setEnabled(false);
    sprite("seen", {9.9f, 0.f, 0.f}, 0);  // its right half is still on screen
    engine::SceneRenderer renderer(*e, backend);
    renderer.render();
    EXPECT_EQ(backend.sprites.size(), 1u);
    // Only the sprite out of view counts as culled; the inactive object and the disabled component
    // don't.
    EXPECT_EQ(renderer.lastFrame().culled, 1);
}

TEST_F(SceneRendererTest, LinesAndThenTheUiOverTheWorld) {
    // The engine receives the platform when it is built, so SetUp() has to run again after the
    // back-end is set.
    platform.drawing = &backend;
    SetUp();
    GameObject& rope = e->createObject("rope");
    rope.transform().setPosition({1.f, 0.f, 0.f});
    auto& line = rope.addComponent<engine::LineRenderer>();
    // The points are relative to the rope, which stands at x = 1: both get x = 500 + 50 = 550, and
    // y runs from 250 down to 250 - 2 * 50 = 150.
    line.useWorldSpace = false;
    line.positions = {{0.f, 0.f, 0.f}, {0.f, -2.f, 0.f}};
    GameObject& canvas = e->createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    GameObject& panel = e->createObject("panel");
    panel.setParent(&canvas);
    auto& rt = panel.addComponent<engine::RectTransform>();
    // The anchors span the full width at the bottom edge. sizeDelta adds nothing to that width and
    // gives a height of 50, which the pivot at the bottom lets grow upwards: corners (0, 0) and
    // (1000, 50).
    rt.anchorMin = {0.f, 0.f};
    rt.anchorMax = {1.f, 0.f};
    rt.pivot = {0.5f, 0.f};
    rt.sizeDelta = {0.f, 50.f};
    panel.addComponent<engine::Image>();
    // Even a sorting order of 100 doesn't lift a world sprite above the UI, as the recorded calls
    // show.
    sprite("in the world", {0.f, 0.f, 0.f}, 100);

    e->step();  // drawn at the engine's drawing step, through its drawing back-end
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"begin", "line", "sprite", "ui", "end"}));
    ASSERT_EQ(backend.lines.size(), 1u);
    EXPECT_EQ(backend.lines[0], (std::vector<Vec2>{{550.f, 250.f}, {550.f, 150.f}}));
    ASSERT_EQ(backend.uiRects.size(), 1u);
    EXPECT_EQ(backend.uiRects[0], (engine::UiRect{{0.f, 0.f}, {1000.f, 50.f}}));
    EXPECT_EQ(e->sceneRenderer().lastFrame().uiElements, 1);
    // The next step still asks the back-end but adds no call, not even "begin", so the five calls
    // of the first frame remain.
    backend.wants = false;
    e->step();
    EXPECT_EQ(backend.calls.size(), 5u) << "a frame the back-end does not want is not drawn";
    EXPECT_EQ(backend.askedAt.size(), 2u) << "asked once per frame";
}

// Hands out a few 4 x 2 frames, a tenth of a second each.
struct StillDecoder : engine::VideoDecoder {
    // Counted down before the time is worked out: the first frame leaves 2 and gets time 0.1 * (2
    // - 2) = 0, the next ones 0.1 and 0.2. After that next() returns false, the end of the video.
    int left = 3;
    // Accepts any path without looking at it, so the tests need no video file.
    bool open(const std::string&, std::string&) override { return true; }
    bool next(engine::VideoFrame& f, std::string&) override {
        if (left-- <= 0) return false;
        f.width = 4;
        f.height = 2;
        f.rgba.assign(4 * 2 * 4, 255);
        f.time = 0.1 * (2 - left);
        return true;
    }
    double duration() const override { return 0.3; }
    double frameDuration() const override { return 0.1; }
};

struct StillVideo : engine::VideoBackend {
    // A new decoder for each request, so the player of every case starts at the first frame.
    std::unique_ptr<engine::VideoDecoder> makeDecoder() override {
        return std::make_unique<StillDecoder>();
    }
};

TEST_F(SceneRendererTest, VideoFramesGoBehindOrOverTheWorldByRenderMode) {
    StillVideo video;
    // Only engines built after this line see the backend, which is why the loop calls SetUp() for
    // its first case too.
    platform.video = &video;
    struct Case {
        engine::VideoRenderMode mode;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {engine::VideoRenderMode::CameraNearPlane, {"begin", "sprite", "pixels", "end"}},
        {engine::VideoRenderMode::CameraFarPlane, {"begin", "pixels", "sprite", "end"}},
        {engine::VideoRenderMode::ApiOnly, {"begin", "sprite", "end"}},
    };
    for (const Case& c : cases) {
        backend = {};
        SetUp();
        sprite("thing", {0.f, 0.f, 0.f}, 0);
        GameObject& screen = e->createObject("splash");
        auto& player = screen.addComponent<engine::VideoPlayer>();
        player.url = "splash.mp4";
        player.renderMode = c.mode;
        // The step gives the player its first frame. It records no calls, as `platform.drawing`
        // isn't set here; those compared below come from the explicit render().
        e->step();
        engine::SceneRenderer(*e, backend).render();
        EXPECT_EQ(backend.calls, c.calls);
        if (c.mode == engine::VideoRenderMode::CameraNearPlane) {
            // A 2:1 picture on a 2:1 screen covers it.
            ASSERT_EQ(backend.pixelSizes.size(), 1u);
            EXPECT_EQ(backend.pixelSizes[0], std::make_pair(4, 2));
            EXPECT_EQ(backend.uiRects[0], (engine::UiRect{{0.f, 0.f}, {1000.f, 500.f}}));
        }
    }
    e.reset();  // before `video` goes
}

// Frames of a 4 x 2 video, a tenth of a second each, at the size last asked for.
struct SizedDecoder : engine::VideoDecoder {
    // Counts the frames handed out and gives their times, 0 to 1.9. With 20 frames of 0.1 seconds
    // the video is the 2.0 seconds long that duration() reports.
    int made = 0;
    // Zero means that no size was asked for yet, and next() then uses the video's own 4 x 2.
    int width = 0, height = 0;
    bool open(const std::string&, std::string&) override { return true; }
    bool next(engine::VideoFrame& f, std::string&) override {
        if (made == 20) return false;
        f.width = width > 0 ? width : 4;
        f.height = height > 0 ? height : 2;
        // The source size stays 4 x 2 whatever size was asked for, so the video's proportions can
        // still be read from a resized frame.
        f.sourceWidth = 4;
        f.sourceHeight = 2;
        f.opaque = true;
        f.rgba.assign(static_cast<std::size_t>(f.width * f.height * 4), 255);
        f.time = 0.1 * made++;
        return true;
    }
    double duration() const override { return 2.0; }
    double frameDuration() const override { return 0.1; }
    // Only keeps the size; it applies from the next decoded frame on, and frames already handed
    // out stay as they are.
    void setOutputSize(int w, int h) override {
        width = w;
        height = h;
    }
};

struct SizedVideo : engine::VideoBackend {
    std::unique_ptr<engine::VideoDecoder> makeDecoder() override {
        return std::make_unique<SizedDecoder>();
    }
};

// The 2:1 picture is fitted into the screen. On 1000 x 600 the width limits it to 1000 x 500, with
// 100 / 2 = 50 pixels left below. On 901 x 300 the height limits it to 600 x 300, and the margin
// of 301 / 2 = 150.5 becomes 150, a whole pixel.
TEST_F(SceneRendererTest, VideoFramesAreAskedForAtTheSizeTheyAreDrawnAtInTheSamePlace) {
    SizedVideo video;
    platform.video = &video;
    const struct {
        Vec2 screen;
        engine::UiRect drawn;  // the picture's proportions, centred on whole pixels
    } cases[] = {
        {{1000.f, 500.f}, {{0.f, 0.f}, {1000.f, 500.f}}},
        {{1000.f, 600.f}, {{0.f, 50.f}, {1000.f, 550.f}}},
        {{901.f, 300.f}, {{150.f, 0.f}, {750.f, 300.f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << " x " << c.screen.y);
        backend = {};
        backend.output = c.screen;
        SetUp();
        auto& player = e->createObject("splash").addComponent<engine::VideoPlayer>();
        player.url = "splash.mp4";
        // One renderer serves all frames of a case, as the change of size is something that
        // happens between them.
        engine::SceneRenderer renderer(*e, backend);
        // Twelve steps of 0.1 seconds make 1.2 seconds, well within the video's 2.0, so there is a
        // frame to draw each time.
        for (int i = 0; i < 12; ++i) {
            e->step(0.1f);
            renderer.render();
        }
        ASSERT_EQ(backend.pixelSizes.size(), 12u);
        EXPECT_EQ(backend.pixelSizes.front(), std::make_pair(4, 2)) << "the video's own size first";
        const std::pair<int, int> drawn(static_cast<int>(c.drawn.width()),
                                        static_cast<int>(c.drawn.height()));
        EXPECT_EQ(backend.pixelSizes.back(), drawn) << "then the size it is drawn at";
        // Checked for every frame, those at 4 x 2 included: the place on screen must not depend on
        // the size of the decoded frame.
        for (const engine::UiRect& r : backend.uiRects) EXPECT_EQ(r, c.drawn);
        // The switch happens once, and the picture stays put while it does.
        int switches = 0;
        // Starts at 1 because each size is compared with the one before it. A size that went back
        // and forth would count more than once.
        for (std::size_t k = 1; k < backend.pixelSizes.size(); ++k) {
            switches += backend.pixelSizes[k] != backend.pixelSizes[k - 1] ? 1 : 0;
        }
        EXPECT_EQ(switches, 1);
    }
    e.reset();  // before `video` goes
}

}  // namespace

TEST_F(SceneRendererTest, ParticleBurstsAreDrawnAsTintedDotsAboveTheirFlash) {
    GameObject& o = e->createObject("burst(Clone)");
    auto& flash = o.addComponent<engine::SpriteRenderer>();
    flash.sprite = &picture;
    flash.color = {1.f, 0.f, 0.f, 1.f};
    // One below the burst's 21, so the flash is drawn first and the dots come on top.
    flash.sortingOrder = 20;
    auto& b = o.addComponent<engine::ParticleBurst>();
    b.count = 6;
    b.sortingOrder = 21;
    // A single frame's step is enough for all six particles to be out and still alive when the
    // scene is rendered.
    e->step(1.f / 60.f);
    engine::SceneRenderer renderer(*e, backend);
    renderer.render();
    EXPECT_EQ(renderer.lastFrame().particles, 6);
    // Six particles and the flash's own sprite.
    ASSERT_EQ(backend.sprites.size(), 7u);
    EXPECT_EQ(backend.sprites.front().sprite, &picture) << "the flash first";
    // Starts at 1 to pass over the flash, which unlike the dots has a picture.
    for (std::size_t k = 1; k < backend.sprites.size(); ++k) {
        const engine::SpriteDraw& d = backend.sprites[k];
        EXPECT_EQ(d.sprite, nullptr);
        EXPECT_EQ(d.roundness, 0.5f) << "round dots";
        EXPECT_EQ(d.tint.r, 1.f);
        // The exact size is left open; the test only asks that a dot can be seen at all.
        EXPECT_GT(d.size.x, 0.f);
    }
}
