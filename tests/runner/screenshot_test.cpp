// Offscreen screenshots: the real rides drawn by the software renderer, checked pixel by
// pixel against where the game has put its objects.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_components.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/norrik_plugin_config.h"
#include "runner/autoplay.h"
#include "runner/headless_runner.h"
#include "runner/options.h"
#include "runner/screenshot.h"
#include "tests/runner/picture_probe.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::Color;
using engine::Vec2;

using tk_test::near;
using tk_test::Picture;
using tk_test::Rgb;
using tk_test::toRgb;

// Fixture for tests that draw real frames: startRide gives an engine with a scene loaded, of the
// same size as the picture to be taken, and the temporary directory holds both the saved data and
// the PNG files.
class ScreenshotTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::Engine> startRide(int width, int height,
                                              const std::string& scene = "TrainS2") {
        // Scene loading builds components through this global registry, so it is filled before the
        // scene is loaded. Each ride started in the process fills it again, so registration has to
        // bear repeats.
        registerGameComponents(engine::content::ComponentRegistry::global());
        engine::EngineConfig c;
        c.seed = 1;
        c.screenWidth = width;
        c.screenHeight = height;
        c.contentDir = std::filesystem::path(TK_SOURCE_DIR) / "content";
        c.dataDir = dir.path() / "data";
        auto e = std::make_unique<engine::Engine>(c);
        NorrikPlugin::NorrikPluginConfig::load(e->persistentDataPath());
        EXPECT_TRUE(e->scenes().loadSceneNow(scene));
        return e;
    }

    tk_test::TempDir dir{"screenshot"};
};

// Where a sprite renderer may cover the screen: the bounding box of its turned rectangle, with
// a margin for the rim and rounding.
struct Footprint {
    // Corners in screen pixels, with y growing upwards; a point on the border counts as inside.
    Vec2 min, max;
    bool contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Collects the screen boxes of sprite renderers and UI graphics on active objects. The boxes are
// generous on purpose: one that is too large only costs a sky sample, while one that is too small
// would take a sprite's pixel for sky.
std::vector<Footprint> footprints(const engine::Engine& e, const engine::Camera& cam) {
    std::vector<Footprint> out;
    for (engine::GameObject* o : e.objects()) {
        if (!o->activeInHierarchy()) continue;
        for (const auto* r : o->getComponents<engine::SpriteRenderer>()) {
            const engine::Transform& t = o->transform();
            const engine::Vec3 s = t.lossyScale();
            Vec2 origin(t.position());
            Vec2 lo, hi;  // the rectangle around `origin`, before turning
            if (r->sprite != nullptr) {
                const Vec2 size = r->worldSize();
                // The pivot is a fraction of the size, counted from the lower left. A 4 x 2
                // picture with its pivot at (0.5, 0) reaches from (-2, 0) to (2, 2) around the
                // object's position.
                lo = -r->sprite->pivot * size;
                hi = lo + size;
                // Mirroring flips the rectangle about the pivot.
                if (r->flipX != (s.x < 0.f)) std::swap(lo.x, hi.x), lo.x = -lo.x, hi.x = -hi.x;
                // The flip flag and a negative scale cancel each other out, hence the comparison.
                // Swapping before negating keeps lo below hi: 0 to 2 becomes -2 to 0. The commas
                // keep all three steps under the one if.
                if (r->flipY != (s.y < 0.f)) std::swap(lo.y, hi.y), lo.y = -lo.y, hi.y = -hi.y;
            } else {
                // Without a picture the shape starts as a unit square times the scale. Signs are
                // dropped because mirroring a centred rectangle changes nothing.
                Vec2 size(std::fabs(s.x), std::fabs(s.y));
                if (const auto* box = o->getComponent<engine::BoxCollider2D>()) {
                    size *= box->size();
                    // The box may sit off the object's centre, and its offset is scaled and turned
                    // along with the object.
                    origin = Vec2(t.transformPoint(engine::Vec3(box->offset(), 0.f)));
                } else if (const auto* circle = o->getComponent<engine::CircleCollider2D>()) {
                    // A circle takes the larger of the two scales: radius 0.5 at scale (2, 3)
                    // gives a square of side 2 x 0.5 x 3 = 3.
                    size = Vec2(2.f * circle->radius() * std::fmax(size.x, size.y));
                }
                lo = -0.5f * size;
                hi = 0.5f * size;
            }
            const float a = t.angleZ() * engine::kDegToRad;
            // Starts inside out, so the first corner sets both ends and the later ones can only
            // widen the box.
            Footprint f{Vec2(1e9f), Vec2(-1e9f)};
            // All four corners are needed, because after turning any of them may be the outermost.
            for (const Vec2 corner : {lo, hi, Vec2(lo.x, hi.y), Vec2(hi.x, lo.y)}) {
                const Vec2 turned(corner.x * std::cos(a) - corner.y * std::sin(a),
                                  corner.x * std::sin(a) + corner.y * std::cos(a));
                const Vec2 p = cam.worldToScreen(origin + turned);
                f.min = glm::min(f.min, p - Vec2(4.f));
                f.max = glm::max(f.max, p + Vec2(4.f));
            }
            out.push_back(f);
        }
        // UI elements are drawn over everything.
        const auto* rt = o->getComponent<engine::RectTransform>();
        if (rt != nullptr && o->getComponent<engine::Graphic>() != nullptr) {
            // Already in screen pixels, so unlike the sprites it doesn't go through the camera.
            const engine::UiRect r = rt->screenRect();
            out.push_back({r.min - Vec2(2.f), r.max + Vec2(2.f)});
        }
    }
    return out;
}

// The colour a sprite renderer shows at its own position: its picture's colour at the pivot
// (or, without a picture, its plain colour), times its tint.
Rgb colourAtPivot(const engine::SpriteRenderer& r, const std::filesystem::path& contentDir) {
    if (r.sprite == nullptr) return toRgb(r.color);
    SDL_RWops* rw = SDL_RWFromFile((contentDir / r.sprite->file).c_str(), "rb");
    EXPECT_NE(rw, nullptr) << r.sprite->file;
    // Reported above by EXPECT, as ASSERT can't be used in a function that returns a value; the
    // caller goes on with a default colour.
    if (rw == nullptr) return {};
    // The art is drawn at the sprite's own size, so a pivot fraction leads straight to a pixel.
    const int w = static_cast<int>(r.sprite->size.x);
    const int h = static_cast<int>(r.sprite->size.y);
    Picture art(IMG_LoadSizedSVG_RW(rw, w, h));
    SDL_RWclose(rw);
    EXPECT_TRUE(art.ok());
    // The pivot's y counts from the bottom and atTopDown from the top, so y is turned over.
    // Multiplying by size - 1 keeps a pivot of 1 inside the picture: at width 100 it reads column
    // 99.
    const Rgb a = art.atTopDown(static_cast<int>(r.sprite->pivot.x * (w - 1)),
                                static_cast<int>((1.f - r.sprite->pivot.y) * (h - 1)));
    // Each channel is multiplied by its tint, so 200 under a tint of 0.5 shows as 100. Alpha is
    // left out, so this fits an opaque spot of the picture.
    return {static_cast<int>(std::lround(a.r * r.color.r)),
            static_cast<int>(std::lround(a.g * r.color.g)),
            static_cast<int>(std::lround(a.b * r.color.b))};
}

class RideScreenshotTest : public ScreenshotTest,
                           public ::testing::WithParamInterface<std::string> {};

TEST_P(RideScreenshotTest, RideIsDrawnWhereTheGamePutsItsObjects) {
    // Eight seconds into an autoplay ride, so the train has moved on.
    auto e = startRide(960, 540, GetParam());
    Autoplay autoplay(1);
    for (int frame = 0; frame < 8 * 60; ++frame) {
        // The child gets the time of the frame that step() is about to run: 0 for the first, then
        // one frame time past the present.
        autoplay.beforeFrame(*e, frame == 0 ? 0.0 : e->time().time + e->config().frameTime);
        e->step();
    }
    std::string error;
    auto camera = ScreenshotCamera::create(*e, error);
    ASSERT_NE(camera, nullptr) << error;
    const auto file = dir.path() / (GetParam() + ".png");
    ASSERT_TRUE(camera->capture(file, error)) << error;

    const auto shot = Picture::load(file);
    ASSERT_TRUE(shot->ok());
    ASSERT_EQ(shot->width(), 960);
    ASSERT_EQ(shot->height(), 540);
    const engine::Camera* cam = e->mainCamera();
    ASSERT_NE(cam, nullptr);
    const Rgb sky = toRgb(cam->backgroundColor);

    // The train's engine: its colour at its projected position.
    engine::GameObject* body = e->find("body");
    ASSERT_NE(body, nullptr);
    const auto* bodyRenderer = body->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(bodyRenderer, nullptr);
    const Vec2 bodyAt = cam->worldToScreen(Vec2(body->transform().position()));
    // Both ends are checked before the pixel is read, so that a train off the screen is reported
    // as such and not as a wrong colour.
    ASSERT_GT(bodyAt.x, 0.f);
    ASSERT_LT(bodyAt.x, 960.f);
    // Worked out from the content file and the tint, apart from the ride's own drawing. The
    // comparison relies on nothing else being drawn over the pivot at this moment.
    const Rgb expected = colourAtPivot(*bodyRenderer, e->config().contentDir);
    EXPECT_TRUE(near(shot->at(bodyAt), expected))
        << "body at " << bodyAt.x << ", " << bodyAt.y << ": " << shot->at(bodyAt) << ", expected "
        << expected;

    // The sky: the camera's background wherever nothing is drawn near the top.
    const auto drawn = footprints(*e, *cam);
    int skyChecked = 0;
    // Twenty points, from x 8 to 920 in steps of 48, on a row 10 pixels below the top edge. Those
    // under a footprint are skipped.
    for (float x = 8.f; x < 960.f; x += 48.f) {
        const Vec2 p(x, 530.f);
        bool covered = false;
        for (const Footprint& f : drawn) covered = covered || f.contains(p);
        if (covered) continue;
        EXPECT_TRUE(near(shot->at(p), sky, 2)) << "sky at x " << x << ": " << shot->at(p);
        ++skyChecked;
    }
    // At least six of the twenty points must have been open sky, or the check would say too
    // little.
    EXPECT_GT(skyChecked, 5);

    // Every segment on screen shows its track bed (grass, deck or gravel) just under the rails,
    // where it lies: over water or a valley there is sky further down.
    int segmentsChecked = 0;
    for (engine::GameObject* o : e->objects()) {
        const auto* box = o->getComponent<engine::BoxCollider2D>();
        if (box == nullptr || box->size().x < 20.f || o->parent() != nullptr) continue;
        const float left = o->transform().position().x + box->offset().x - box->size().x / 2;
        const float right = left + box->size().x;
        // The point of the segment nearest to the camera, kept half a unit inside both ends. For a
        // segment from 10 to 34, a camera at 20 gives 20, one at 5 gives 10.5 and one at 40 gives
        // 33.5.
        const float x =
            std::fmax(left + 0.5f, std::fmin(right - 0.5f, cam->transform().position().x));
        // The track is the top of the segment's box.
        const float track = o->transform().position().y + box->offset().y + box->size().y / 2;
        const Vec2 p = cam->worldToScreen({x, track - 0.2f});
        // Segments whose nearest point is still off the screen have no pixel to read.
        if (p.x < 0.f || p.x >= 960.f || p.y < 0.f || p.y >= 540.f) continue;
        EXPECT_FALSE(near(shot->at(p), sky, 2)) << o->name() << " at " << p.x << ", " << p.y;
        ++segmentsChecked;
    }
    EXPECT_GT(segmentsChecked, 0);
}

INSTANTIATE_TEST_SUITE_P(Rides, RideScreenshotTest, ::testing::Values("TrainS2", "TrainS1"));

TEST_F(ScreenshotTest, MissingPictureBecomesAPlaceholderInTheRenderersColour) {
    engine::EngineConfig c;
    c.screenWidth = 200;
    c.screenHeight = 100;
    c.dataDir = dir.path() / "data";
    engine::Engine e(c);
    engine::GameObject& cam = e.createObject("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<engine::Camera>();
    // The renderer keeps a pointer to this local sprite, so it has to live through both captures.
    engine::Sprite missing{"ghost", (dir.path() / "not-there.svg").string(), {100.f, 100.f}, 100.f};
    auto& r = e.createObject("ghost").addComponent<engine::SpriteRenderer>();
    r.sprite = &missing;
    r.color = {0.2f, 0.8f, 0.4f, 1.f};

    // Set up before the camera is created, so a message from either the creation or the captures
    // is counted.
    engine::LogCapture log;
    std::string error;
    auto camera = ScreenshotCamera::create(e, error);
    ASSERT_NE(camera, nullptr) << error;
    const auto file = dir.path() / "ghost.png";
    ASSERT_TRUE(camera->capture(file, error)) << error;
    ASSERT_TRUE(camera->capture(file, error)) << error;  // reported once, not every frame
    EXPECT_EQ(log.count("cannot be loaded"), 1);
    const auto shot = Picture::load(file);
    ASSERT_TRUE(shot->ok());
    // Camera and ghost both stand at the origin, so the ghost is drawn at the middle of the 200 x
    // 100 screen. The point at x 5 lies outside it and must still show the background.
    EXPECT_TRUE(near(shot->at({100.f, 50.f}), toRgb(r.color), 2)) << shot->at({100.f, 50.f});
    EXPECT_TRUE(
        near(shot->at({5.f, 50.f}), toRgb(cam.getComponent<engine::Camera>()->backgroundColor), 2));
}

TEST_F(ScreenshotTest, CommandLineWritesEachPictureAtItsTime) {
    // Nothing in the test creates the "shots" directory, so the run has to do so before it writes.
    const auto a = dir.path() / "shots" / "a.png";
    const auto b = dir.path() / "shots" / "b.png";
    std::ostringstream out, err;
    // The pictures are asked for out of order, 1 s before 0.5 s, and the third lies beyond the 1.5
    // s the run lasts.
    const int status = runMain({"--headless",
                                "--scene",
                                "TrainS2",
                                "--seconds",
                                "1.5",
                                "--seed",
                                "1",
                                "--screen",
                                "320x180",
                                "--data-dir",
                                (dir.path() / "data").string(),
                                "--screenshot",
                                b.string(),
                                "--at",
                                "1",
                                "--screenshot",
                                a.string(),
                                "--at",
                                "0.5",
                                "--screenshot",
                                (dir.path() / "late.png").string(),
                                "--at",
                                "9"},
                               out, err);
    // A picture whose time doesn't come is no failure of the run: the status stays kExitOk, and
    // only a message on the error stream tells of it.
    ASSERT_EQ(status, kExitOk) << err.str();
    for (const auto& file : {a, b}) {
        const auto shot = Picture::load(file);
        ASSERT_TRUE(shot->ok()) << file;
        EXPECT_EQ(shot->width(), 320);
        EXPECT_EQ(shot->height(), 180);
    }
    EXPECT_NE(out.str().find("screenshot at 0.5 s: " + a.string()), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("screenshot at 1 s: " + b.string()), std::string::npos) << out.str();
    EXPECT_NE(err.str().find("late.png\" at 9 s not taken"), std::string::npos) << err.str();
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "late.png"));
}

TEST_F(ScreenshotTest, TheScheduleWantsOnlyTheFramesItPictures) {
    ScreenshotSchedule schedule({{dir.path() / "x.png", 0.5}}, 32, 18, {});
    engine::Time t;
    // A frame at 60 per second lasts about 0.0167 s. The frame at 0.495 is less than half of that
    // from 0.5 and is wanted, while the one at 0.48 is more than a whole frame early.
    t.deltaTime = 1.f / 60.f;
    EXPECT_FALSE(schedule.wantsFrame(t)) << "not started: draws nothing";
    std::string error;
    ASSERT_TRUE(schedule.start(error)) << error;
    struct Case {
        double time;
        bool wanted;
    };
    // Asking doesn't take the picture, so it is still due at 0.6: a late frame is better than
    // none.
    for (const Case& c :
         std::vector<Case>{{0.0, false}, {0.48, false}, {0.495, true}, {0.6, true}}) {
        t.time = c.time;
        EXPECT_EQ(schedule.wantsFrame(t), c.wanted) << c.time;
    }
    ScreenshotSchedule none({}, 32, 18, {});
    ASSERT_TRUE(none.start(error));
    EXPECT_FALSE(none.drawing()) << "nothing asked: the engine keeps its null back-end";
}

TEST_F(ScreenshotTest, TheScheduleIsTheEnginesDrawingBackEndForThePicturedFramesOnly) {
    registerGameComponents(engine::content::ComponentRegistry::global());
    const auto content = std::filesystem::path(TK_SOURCE_DIR) / "content";
    // Given out of order and with two pictures for one moment, to show that they are taken by time
    // and that one frame can serve several files. Size and content directory must match the
    // engine's below.
    ScreenshotSchedule schedule(
        {{dir.path() / "b.png", 0.5}, {dir.path() / "a.png", 0.25}, {dir.path() / "c.png", 0.5}},
        320, 180, content);
    std::string error;
    ASSERT_TRUE(schedule.start(error)) << error;
    ASSERT_TRUE(schedule.drawing());
    engine::EngineConfig c;
    c.seed = 1;
    c.screenWidth = 320;
    c.screenHeight = 180;
    c.contentDir = content;
    c.dataDir = dir.path() / "data";
    engine::Platform platform;
    // The platform holds a plain pointer. The schedule is declared before the engine, so it is
    // destroyed after it and outlives its use.
    platform.drawing = &schedule;
    engine::Engine e(c, platform);
    ASSERT_TRUE(e.scenes().loadSceneNow("TrainS2"));
    // One second of frames, well past the last picture at 0.5 s.
    for (int frame = 0; frame < 60; ++frame) e.step();
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(schedule.taken().size(), 3u);
    EXPECT_EQ(schedule.taken()[0].file, dir.path() / "a.png");
    // The picture falls on the frame nearest to the time asked for, so it may be off by half a
    // frame at most.
    EXPECT_NEAR(schedule.taken()[0].time, 0.25, 0.5 / 60);
    EXPECT_EQ(schedule.taken()[1].time, schedule.taken()[2].time) << "one frame for both";
    EXPECT_NEAR(schedule.taken()[1].time, 0.5, 0.5 / 60);
    EXPECT_TRUE(schedule.problems().empty());
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        const auto shot = Picture::load(dir.path() / name);
        ASSERT_TRUE(shot->ok()) << name;
        EXPECT_EQ(shot->width(), 320);
    }
}

TEST(ScreenshotOptions, EachPictureNeedsAFileAndATime) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    // Each --at belongs to the --screenshot just before it, so one without a file and a file
    // without a time are both refused. Zero is a valid time, a negative one is not.
    const std::vector<Case> cases = {
        {{"--screenshot", "a.png", "--at", "2"}, ""},
        {{"--screenshot", "a.png", "--at", "0", "--screenshot", "b.png", "--at", "3.5"}, ""},
        {{"--at", "2"}, "--at follows a --screenshot FILE"},
        {{"--screenshot", "a.png"}, "--screenshot a.png needs --at SECONDS after it"},
        {{"--screenshot", "a.png", "--screenshot", "b.png", "--at", "1"},
         "--screenshot a.png needs --at SECONDS after it"},
        {{"--screenshot", "a.png", "--at", "-1"}, "--at needs a game time in seconds, got '-1'"},
        {{"--screenshot", "a.png", "--at", "soon"},
         "--at needs a game time in seconds, got 'soon'"},
        {{"--screenshot"}, "--screenshot needs a file"},
    };
    for (const Case& c : cases) {
        const ParseResult r = parseOptions(c.args);
        EXPECT_EQ(r.error, c.error) << c.args.front();
        // Parsing gives either options or an error: a row with an empty error must have options,
        // and the others must have none.
        EXPECT_EQ(r.options.has_value(), c.error.empty());
    }
    // The accepted row with two pictures, parsed again to see that each time stays with its own
    // file and that the order given is kept.
    const ParseResult two = parseOptions(cases[1].args);
    ASSERT_TRUE(two.options);
    ASSERT_EQ(two.options->screenshots.size(), 2u);
    EXPECT_EQ(two.options->screenshots[1].file, "b.png");
    EXPECT_DOUBLE_EQ(two.options->screenshots[1].at, 3.5);
}

}  // namespace

namespace {

// The framework's panels over a screen, opened from the command line: the gate's keys and
// panel, and the rate-us dialog's rate-now button once its entry has settled.
TEST_F(ScreenshotTest, DialogsOpenedFromTheCommandLineAreDrawn) {
    // One pixel to look at in one dialog. A dialog with two rows is run and drawn twice, the
    // second picture replacing the first.
    struct Row {
        const char* dialog;
        Vec2 at;  // in 1920x1080 screen pixels, origin lower-left
        Rgb color;
        const char* what;
    };
    const std::vector<Row> rows = {
        {"parental-gate", {1365.f, 340.f}, {0xF4, 0xF7, 0xFB}, "the key \"5\""},
        {"parental-gate", {300.f, 200.f}, {0x26, 0x38, 0x59}, "the panel"},
        {"rate-us", {880.f, 260.f}, {0x66, 0xBB, 0x6A}, "the rate-now button"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.dialog) + ": " + r.what);
        const auto file = dir.path() / (std::string(r.dialog) + ".png");
        std::ostringstream out, err;
        // The picture is taken at 1 s of a 1.2 s run, which leaves the panel time to come to rest.
        // Autoplay is off so that the child can't press anything on it.
        const int status =
            runMain({"--headless", "--scene", "SelectionScreen", "--seconds", "1.2", "--screen",
                     "480x270", "--no-autoplay", "--data-dir", (dir.path() / "data").string(),
                     "--dialog", r.dialog, "--screenshot", file.string(), "--at", "1"},
                    out, err);
        ASSERT_EQ(status, kExitOk) << err.str();
        const auto shot = Picture::load(file);
        ASSERT_TRUE(shot->ok());
        // The picture is a quarter of the size the rows are given in, so (1365, 340) is read at
        // (341.25, 85). The wider tolerance of 12 allows for edges and blending at this small
        // size.
        EXPECT_TRUE(near(shot->at(r.at * 0.25f), r.color, 12)) << shot->at(r.at * 0.25f);
    }
}

// The name is checked while the options are parsed, so an unknown panel is refused before a run
// starts, and the message lists the names that are accepted.
TEST(DialogOption, OnlyTheKnownPanels) {
    EXPECT_TRUE(parseOptions({"--headless", "--dialog", "rate-us"}).options);
    const auto bad = parseOptions({"--headless", "--dialog", "web-view"});
    EXPECT_FALSE(bad.options);
    EXPECT_EQ(bad.error, "--dialog needs parental-gate, rate-us or more-apps");
}

}  // namespace
