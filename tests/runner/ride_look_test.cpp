// How the rides look, checked on real frames: neighbouring ground segments meet without a
// column of sky at any screen size, the signal lights one lamp at a time and holds the train
// before it, an empty tap sparkles in the next frame and a tap on the engine shows at once.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "app/scene_music.h"
#include "elements/tap_sparkle.h"
#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics/collider2d.h"
#include "engine/scene_manager.h"
#include "engine/sprite_renderer.h"
#include "framework/norrik_plugin_config.h"
#include "ride/game_manager.h"
#include "runner/autoplay.h"
#include "runner/play_targets.h"
#include "runner/screenshot.h"
#include "tests/runner/picture_probe.h"
#include "tests/support/temp_dir.h"
#include "train/train_chug.h"

namespace {

using engine::Vec2;

using tk_test::near;
using tk_test::Picture;
using tk_test::Rgb;
using tk_test::toRgb;

class RideLookTest : public ::testing::Test {
  protected:
    std::unique_ptr<engine::Engine> startRide(const std::string& scene, int width = 960,
                                              int height = 540) {
        // GameManager::isEnd and its like are static and outlive an engine, while several tests
        // start more than one ride. The reset therefore comes before the new engine is built, so
        // that the waiting loops don't begin with the last ride's values.
        GameStatics::resetAll();
        registerGameComponents(engine::content::ComponentRegistry::global());
        engine::EngineConfig c;
        c.seed = 1;
        c.screenWidth = width;
        c.screenHeight = height;
        c.contentDir = std::filesystem::path(TK_SOURCE_DIR) / "content";
        c.dataDir = dir.path() / "data";
        auto e = std::make_unique<engine::Engine>(c);
        NorrikPlugin::NorrikPluginConfig::load(e->persistentDataPath());
        // An EXPECT, because gtest's ASSERT macros return without a value and can't be used in a
        // function that returns one. A failed load is reported, but the caller still gets the
        // engine.
        EXPECT_TRUE(e->scenes().loadSceneNow(scene));
        return e;
    }
    void autoplayFor(engine::Engine& e, Autoplay& child, double seconds) {
        // Rounded, not cut: the tests pass 1.0 / 60 to step exactly one frame, and a product a
        // hair under 1 would otherwise give none. 0.2 s gives 12 frames.
        const int frames = static_cast<int>(std::lround(seconds * 60.0));
        for (int k = 0; k < frames; ++k) {
            // The child is told the time of the frame about to run, which is one frame time past
            // the engine's present time. The very first frame runs at 0, so nothing is added
            // there.
            child.beforeFrame(
                e, e.time().frameCount == 0 ? 0.0 : e.time().time + e.config().frameTime);
            e.step();
        }
    }
    std::unique_ptr<Picture> capture(engine::Engine& e, const std::string& name) {
        std::string error;
        auto camera = ScreenshotCamera::create(e, error);
        EXPECT_NE(camera, nullptr) << error;
        // The failure is already reported; the null lets the caller stop. Callers also have to ask
        // ok(), since IMG_Load gives null for an unreadable file and that still comes back wrapped
        // in a Picture.
        if (camera == nullptr) return nullptr;
        const auto file = dir.path() / (name + ".png");
        EXPECT_TRUE(camera->capture(file, error)) << error;
        return std::make_unique<Picture>(IMG_Load(file.c_str()));
    }
    // The run's music object, playing `clip`, as the home screen's loader leaves it.
    static engine::AudioSource& musicObject(engine::Engine& e, const std::string& clip) {
        engine::GameObject& music = e.createObject("LevelMusic");
        music.setTag("LevelMusic");
        // The music test loads another scene and then reads the returned reference, so the object
        // has to outlive that load.
        e.dontDestroyOnLoad(music);
        auto& source = music.addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.loop = true;
        source.clip = e.content()->findClip(clip);
        source.play();
        return source;
    }
    tk_test::TempDir dir{"ride-look"};
};

// Ground segments: top-level objects whose box is as long as a segment.
bool isSegment(const engine::GameObject& o) {
    const auto* box = o.getComponent<engine::BoxCollider2D>();
    // Children are left out because callers add half the box to the object's own position, and a
    // copy marked for destruction can still be in the object list.
    return box != nullptr && box->size().x >= 20.f && o.parent() == nullptr && !o.pendingDestroy();
}

class SeamTest : public RideLookTest,
                 public ::testing::WithParamInterface<std::tuple<std::string, int, int>> {};

TEST_P(SeamTest, NoSkyColumnWhereTwoSegmentsMeet) {
    const auto& [ride, width, height] = GetParam();
    auto e = startRide(ride, width, height);
    Autoplay child(2);
    // Counts the segment ends that were really looked at, so the test can't pass by finding none
    // on screen.
    int seams = 0;
    // Moments 4 s apart over the first half minute: segments of every length meet on screen.
    for (int moment = 0; moment < 7; ++moment) {
        autoplayFor(*e, child, 4.0);
        const auto shot = capture(*e, ride + std::to_string(moment));
        ASSERT_TRUE(shot != nullptr && shot->ok());
        const engine::Camera* cam = e->mainCamera();
        ASSERT_NE(cam, nullptr);
        const Rgb sky = toRgb(cam->backgroundColor);
        for (engine::GameObject* o : e->objects()) {
            if (!isSegment(*o)) continue;
            const auto* box = o->getComponent<engine::BoxCollider2D>();
            // The segment's right end and the top of its box, in world units without scale. A box
            // 24 wide with no offset at x 10 ends at 22.
            const float right = o->transform().position().x + box->offset().x + box->size().x / 2;
            const float track = o->transform().position().y + box->offset().y + box->size().y / 2;
            // Just under the rails every segment has its bed (grass, deck, beam).
            const Vec2 top = cam->worldToScreen({right, track - 0.08f});
            // Screen y grows upwards, so the point 0.3 under the track has the smaller y and the
            // pixel loop runs from it up to the point 0.08 under the track.
            const Vec2 bottom = cam->worldToScreen({right, track - 0.3f});
            const int x = static_cast<int>(std::lround(top.x));
            // The loop below reads two columns to either side, so ends too close to the border are
            // passed over: x = 3 reads columns 1 to 5, and x = width - 4 reads up to width - 2.
            if (x < 3 || x > width - 4) continue;
            ++seams;
            // Five columns are read because rounding may put a gap one pixel to either side of the
            // computed end.
            for (int dx = -2; dx <= 2; ++dx) {
                for (int y = static_cast<int>(bottom.y); y <= static_cast<int>(top.y); ++y) {
                    EXPECT_FALSE(near(shot->at(x + dx, y), sky, 3))
                        << ride << " " << width << "x" << height << ": sky at " << x + dx << ", "
                        << y << " where " << o->name() << " ends";
                }
            }
        }
    }
    EXPECT_GT(seams, 0) << "no two segments met on screen";
}

// Two rides, two widths and two heights make eight runs. Mixing the sizes changes both the shape
// of the screen and the pixels per world unit, so segment ends fall on different fractions of a
// pixel.
INSTANTIATE_TEST_SUITE_P(Sizes, SeamTest,
                         ::testing::Combine(::testing::Values("TrainS2", "TrainS1"),
                                            ::testing::Values(960, 1366),
                                            ::testing::Values(540, 768)));

TEST_F(RideLookTest, EachSignalPictureLightsOneLampOnly) {
    struct Case {
        const char* sprite;
        bool redLit;
    };
    for (const Case& c : {Case{"signal", true}, Case{"signal_green", false}}) {
        auto e = startRide("TrainS2");
        const engine::Sprite* s = e->content()->findSprite(c.sprite);
        ASSERT_NE(s, nullptr) << c.sprite;
        SDL_RWops* rw = SDL_RWFromFile((e->config().contentDir / s->file).c_str(), "rb");
        ASSERT_NE(rw, nullptr);
        // Drawn at a fixed 100 x 300, so the lamp positions sampled below don't depend on the size
        // the sprite has in the game.
        Picture art(IMG_LoadSizedSVG_RW(rw, 100, 300));
        // IMG_LoadSizedSVG_RW leaves its source open, so it is closed here, before the ASSERT that
        // may leave the test.
        SDL_RWclose(rw);
        ASSERT_TRUE(art.ok());
        const Rgb red = art.atTopDown(50, 48);
        const Rgb green = art.atTopDown(50, 104);
        // A lit lamp needs its own channel high and the other one low. White (255, 255, 255)
        // therefore counts as neither red nor green, and a dimmed lamp fails on its own channel.
        const bool redOn = red.r > 200 && red.g < 140;
        const bool greenOn = green.g > 170 && green.r < 160;
        EXPECT_EQ(redOn, c.redLit) << c.sprite << " red lamp";
        EXPECT_EQ(greenOn, !c.redLit) << c.sprite << " green lamp";
    }
}

TEST_F(RideLookTest, TheSignalShowsRedWhileItHoldsTheTrainBeforeItThenGreen) {
    for (const std::string ride : {"TrainS2", "TrainS1"}) {
        auto e = startRide(ride);
        engine::GameObject* signal = e->find("Signal");
        ASSERT_NE(signal, nullptr);
        const auto* lamp = signal->getComponent<engine::SpriteRenderer>();
        Autoplay child(1);
        // The cap is 3600 single frames, one minute of game time, so a ride that doesn't reach its
        // end fails instead of hanging. Going one frame at a time stops the loop on the very frame
        // isEnd turns true.
        int frames = 0;
        while (!GameManager::isEnd && frames++ < 60 * 60) autoplayFor(*e, child, 1.0 / 60);
        ASSERT_TRUE(GameManager::isEnd) << ride << ": the train never reached the signal";
        // Times count from the frame isEnd turned true: at 6 s the signal must still be red and
        // the train held, and at 9 s it must be green with isEnd false again.
        autoplayFor(*e, child, 6.0);
        EXPECT_EQ(lamp->sprite->name, "signal") << ride;
        // The engine waits before the signal post, not past it.
        const engine::GameObject* body = e->find("body");
        // The 1.2 units move the check from the engine's own position to a point ahead of it: with
        // the signal at x 50, the body has to stand below 48.8.
        EXPECT_LT(body->transform().position().x + 1.2f, signal->transform().position().x) << ride;
        autoplayFor(*e, child, 3.0);
        EXPECT_FALSE(GameManager::isEnd) << ride;
        EXPECT_EQ(lamp->sprite->name, "signal_green") << ride;
    }
}

TEST_F(RideLookTest, AnEmptyTapSparklesInTheNextFrameAndATapOnSomethingDoesNot) {
    auto e = startRide("TrainS2");
    for (int k = 0; k < 10; ++k) e->step();
    const engine::Camera* cam = e->mainCamera();
    const engine::GameObject* body = e->find("body");
    struct Case {
        const char* what;
        Vec2 screen;
        bool sparkles;
    };
    // Projected once, before the loop. The tap on the engine comes four frames later, after two
    // cases of two steps each, so it relies on the body staying near this spot on the screen.
    const Vec2 engineAt = cam->worldToScreen(Vec2(body->transform().position()));
    for (const Case& c :
         {Case{"empty sky", {480.f, 400.f}, true}, Case{"the ground", {700.f, 60.f}, true},
          Case{"the engine", engineAt, false}}) {
        // Counts the live sparkle copies. The check compares the count before and after the press,
        // because a sparkle from an earlier case may still be there.
        auto count = [&] {
            int n = 0;
            for (engine::GameObject* o : e->objects()) n += o->name() == "TapSparkle(Clone)";
            return n;
        };
        const int before = count();
        e->input().queue({engine::PointerPhase::Down, 0, c.screen});
        e->step();
        EXPECT_EQ(count() - before, c.sparkles ? 1 : 0) << c.what;
        // Releasing the same pointer makes the next case start with a fresh press and not with one
        // still held down.
        e->input().queue({engine::PointerPhase::Up, 0, c.screen});
        e->step();
    }
}

// A press is unanswered when it hits nothing, or hits an object on which no component takes the
// pointer; a collider alone doesn't count as an answer. The opposite case is the tap on the engine
// in the previous test.
TEST(TapSparkleRule, OnlyPressesNothingAnswersAreUnanswered) {
    EXPECT_TRUE(TapSparkle::unanswered(nullptr));
    engine::Engine e;
    engine::GameObject& plain = e.createObject("plain");
    plain.addComponent<engine::BoxCollider2D>();
    EXPECT_TRUE(TapSparkle::unanswered(&plain));
    engine::GameObject& button = e.createObject("sparkle-host");
    button.addComponent<TapSparkle>();  // answers no pointer itself
    EXPECT_TRUE(TapSparkle::unanswered(&button));
}

TEST_F(RideLookTest, ATapOnTheEngineChangesItsPixelsInTheNextFrame) {
    auto e = startRide("TrainS2");
    for (int k = 0; k < 30; ++k) e->step();
    const engine::GameObject* body = e->find("body");
    const auto* look = body->getComponent<engine::SpriteRenderer>();
    // A copy of the tint, while look->color is read afresh after the step. The check is on this
    // tint, with no picture taken, and a change within 10 would not count as visible.
    const Rgb before = toRgb(look->color);
    const Vec2 at = e->mainCamera()->worldToScreen(Vec2(body->transform().position()));
    e->input().queue({engine::PointerPhase::Down, 0, at});
    e->step();
    EXPECT_FALSE(near(toRgb(look->color), before, 10)) << "the engine's tint did not change";
}

TEST_F(RideLookTest, TheStandInChildPlaysWithEveryKindOfElementThatStaysOnScreen) {
    // Whatever can be played with for a few seconds gets played with at least once.
    constexpr int kLongEnough = 6;  // seconds on screen
    for (const std::string ride : {"TrainS2", "TrainS1"}) {
        auto e = startRide(ride);
        Autoplay child(3);
        std::map<std::string, int> secondsSeen;
        for (int second = 0; second < 70; ++second) {
            // A set, so that a kind with several copies on screen counts once for this second.
            std::set<std::string> now;
            for (const PlayTarget& t : findPlayTargets(*e)) {
                // The target's handle may no longer lead to an object, so it is tested before its
                // name is asked for.
                if (const engine::GameObject* o = t.object.get()) now.insert(kindName(*o));
            }
            for (const std::string& kind : now) ++secondsSeen[kind];
            autoplayFor(*e, child, 1.0);
        }
        EXPECT_GT(child.plays(PlayTarget::Kind::Tap), 2) << ride;
        std::string missed;
        int longSeen = 0;
        for (const auto& [kind, seconds] : secondsSeen) {
            // secondsSeen adds up one-second samples over the whole ride, in a row or not. A kind
            // seen in 5 of them may go unplayed; one seen in 6 must be among those the child
            // played with.
            if (seconds < kLongEnough) continue;
            ++longSeen;
            if (!child.playedWith().count(kind)) missed += " " + kind;
        }
        // Without enough long-lasting kinds the list of missed ones would be empty for lack of
        // anything to check.
        EXPECT_GE(longSeen, 2) << ride;
        EXPECT_TRUE(missed.empty()) << ride << ": never played with" << missed;
    }
}

TEST(PlayTargets, KindsComeFromBehaviourTagsAndTheCopyTheyBelongTo) {
    engine::Engine e;
    // Three levels, segment over element over picture: the picture must get its name from the
    // nearest copy, "bird1", and not from the outermost, "meadow". The copy itself loses its
    // "(Clone)" ending.
    engine::GameObject& segment = e.createObject("meadow(Clone)");
    engine::GameObject& element = e.createObject("bird1(Clone)");
    element.setParent(&segment);
    engine::GameObject& picture = e.createObject("bird1");
    picture.setParent(&element);
    engine::GameObject& weight = e.createObject("weight");
    // The tag is what sets this object apart: it is to be dragged, while the untagged ones are
    // tapped.
    weight.setTag("Weight");
    engine::GameObject& loose = e.createObject("stone");
    struct Case {
        const engine::GameObject* object;
        const char* kind;
        PlayTarget::Kind play;
    };
    for (const Case& c : {Case{&picture, "bird1", PlayTarget::Kind::Tap},
                          Case{&element, "bird1", PlayTarget::Kind::Tap},
                          Case{&weight, "weight", PlayTarget::Kind::Drag},
                          Case{&loose, "stone", PlayTarget::Kind::Tap}}) {
        EXPECT_EQ(kindName(*c.object), c.kind) << c.object->name();
        EXPECT_EQ(playKindOf(*c.object), c.play) << c.object->name();
    }
}

TEST_F(RideLookTest, ARidesMusicPlaysFromItsFirstFrame) {
    for (const std::string ride : {"TrainS2", "TrainS1"}) {
        // Started straight away: no music object, the ride's own source plays.
        auto e = startRide(ride);
        e->step();
        const engine::GameObject* own = e->find("SceneMusic");
        ASSERT_NE(own, nullptr) << ride;
        const auto* source = own->getComponent<engine::AudioSource>();
        ASSERT_TRUE(source->isPlaying()) << ride;
        EXPECT_EQ(source->clip->name, "ride_music") << ride;
    }
}

TEST_F(RideLookTest, ScenesSwitchTheMusicObjectOnlyAwayFromWhatTheyReplace) {
    struct Case {
        const char* scene;
        const char* playing;   // the music object's clip as the scene loads
        const char* expected;  // after its first frame
    };
    // Read each row as scene, clip before, clip after. The two SelectionScreen rows show the rule:
    // ride_music is replaced by drop, but home_music is left to play on.
    for (const Case& c :
         {Case{"TrainS2", "drop", "ride_music"}, Case{"TrainS1", "home_music", "ride_music"},
          Case{"SelectionScreen", "ride_music", "drop"},
          Case{"SelectionScreen", "home_music", "home_music"},
          Case{"Home", "ride_music", "home_music"}}) {
        // A ride is started only to have an engine; the music object is then made by hand and the
        // scene under test is loaded over it, TrainS2 over itself in the first row.
        auto e = startRide("TrainS2");
        engine::AudioSource& music = musicObject(*e, c.playing);
        ASSERT_TRUE(e->scenes().loadSceneNow(c.scene)) << c.scene;
        e->step();
        ASSERT_NE(music.clip, nullptr);
        EXPECT_EQ(music.clip->name, c.expected) << c.scene << " over " << c.playing;
        // Whether the clip was swapped or kept, the source must be playing after the scene's first
        // frame.
        EXPECT_TRUE(music.isPlaying()) << c.scene;
    }
}

TEST(TrainChugVolume, FollowsTheSpeedUpToItsLoudest) {
    TrainChug chug;
    chug.fullSpeed = 8.f;
    chug.loudest = 0.4f;
    struct Case {
        float speed, volume;
    };
    for (const Case& c :
         {Case{0.f, 0.f}, Case{2.f, 0.1f}, Case{-4.f, 0.2f}, Case{8.f, 0.4f}, Case{30.f, 0.4f}}) {
        EXPECT_FLOAT_EQ(chug.targetVolume(c.speed), c.volume) << c.speed;
    }
}

TEST_F(RideLookTest, TheChugGrowsAsTheTrainRunsAndFadesWhileItWaits) {
    auto e = startRide("TrainS2");
    const auto* chug = e->find("Chug")->getComponent<engine::AudioSource>();
    Autoplay child(1);
    autoplayFor(*e, child, 0.2);
    const float standing = chug->volume;
    // The standing train is nearly silent by volume alone; its source has to be playing already.
    EXPECT_TRUE(chug->isPlaying());
    int frames = 0;
    while (!GameManager::isEnd && frames++ < 60 * 60) autoplayFor(*e, child, 1.0 / 60);
    ASSERT_TRUE(GameManager::isEnd);
    autoplayFor(*e, child, 0.2);
    const float running = chug->volume;  // still rolling up to the barrier
    // This reading comes 5.2 s after isEnd, while the signal still holds the train; the signal
    // test finds it red at 6 s. A much longer wait could catch the train moving again.
    autoplayFor(*e, child, 5.0);
    const float waiting = chug->volume;
    EXPECT_LT(standing, 0.05f);
    EXPECT_GT(running, waiting + 0.05f);
    EXPECT_LT(waiting, 0.05f);
}

}  // namespace
