// The screens around the rides: the two splashes, the home screen's touch, the one music object
// and the selection screen's music, and the duration statistic.
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/menu_script.h"
#include "app/music_loader.h"
#include "engine/audio_source.h"
#include "engine/content/library.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "tests/game/flow_fixture.h"

namespace tk_test {
namespace {

using Params = std::map<std::string, std::string>;

class FlowScreensTest : public FlowFixture {};

// The splash scene's VideoPlayer is given no clip, so playback fails and a single frame is enough
// to reach Home.
TEST_F(FlowScreensTest, ASplashVideoThatCannotPlayLoadsHomeAtOnceWithOneLogLine) {
    engine::LogCapture log;
    start("Splash", R"([{"type": "SplashScreen"}])");
    engine_->step();
    EXPECT_EQ(scene(), "Home");
    int problems = 0;
    // Each line above or below Debug adds one, so an extra warning fails the test just as an extra
    // error would.
    for (const auto& line : log.lines()) problems += line.level != engine::LogLevel::Debug;
    EXPECT_EQ(problems, 1);
    EXPECT_TRUE(log.contains("Video could not be played"));
}

// The two runs bracket the limit: 9.9 s is still the splash, and 9.9 + 0.2 = 10.1 s is past it.
TEST_F(FlowScreensTest, TheTimedSplashWaitsTenSeconds) {
    start("Splash", R"([{"type": "SplashScreen1"}])");
    runFor(9.9f);
    EXPECT_EQ(scene(), "Splash");
    runFor(0.2f);
    EXPECT_EQ(scene(), "Home");
}

TEST_F(FlowScreensTest, EachTouchOnHomeStartsTheGameOnce) {
    start("Home");
    engine_->step();
    tapMiddle();
    EXPECT_EQ(scene(), "SelectionScreen");
    EXPECT_EQ(events_, (std::vector<SeenEvent>{{"Game Started", {}}}));
    // The scene changes when the frame ends, so a step has to follow before Home can be tapped
    // again. Clearing the events after it leaves only those of the second tap.
    on<MenuScript>("Menu").ButtonName("Home");
    engine_->step();
    events_.clear();
    tapMiddle();
    EXPECT_EQ(scene(), "SelectionScreen");
    EXPECT_EQ(events_, (std::vector<SeenEvent>{{"Game Started", {}}}));
}

// Each visit counts the music objects twice, once on Home, where a second one could be made, and
// once in the ride, where the first could have been lost.
TEST_F(FlowScreensTest, OneMusicObjectHoweverOftenHomeIsEntered) {
    start("Home");
    for (int visit = 0; visit < 4; ++visit) {
        SCOPED_TRACE(visit);
        runFor(0.5f);
        EXPECT_EQ(scene(), "Home");
        EXPECT_EQ(countTagged(MusicLoader::kMusicTag), 1);
        tapMiddle();
        on<MenuScript>("Menu").LoadScene("TrainS1");
        engine_->step();
        EXPECT_EQ(countTagged(MusicLoader::kMusicTag), 1);  // it survives the scene loads
        on<MenuScript>("Menu").ButtonName("Home");
        engine_->step();
    }
}

TEST_F(FlowScreensTest, LeavingARideForTheSelectionSwitchesTheMusicToTheDrop) {
    start("Home");
    runFor(0.5f);
    tapMiddle();
    on<MenuScript>("Menu").LoadScene("TrainS2");
    engine_->step();
    // This pointer is used across several scene loads, which is valid only because the music
    // object outlives them.
    auto* music = engine_->findWithTag(MusicLoader::kMusicTag)->getComponent<engine::AudioSource>();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, engine_->content()->findClip("home_music"));
    on<MenuScript>("Menu").LoadScene("Home");  // elsewhere: no change
    engine_->step();
    EXPECT_EQ(music->clip, engine_->content()->findClip("home_music"));
    tapMiddle();
    on<MenuScript>("Menu").LoadScene("TrainS1");
    engine_->step();
    // The play count is taken just before the call and compared with no step in between, so the
    // clip must change inside LoadScene itself and not when the new scene arrives.
    const int plays = music->playCount();
    on<MenuScript>("Menu").LoadScene("SelectionScreen");
    EXPECT_EQ(music->clip, engine_->content()->findClip("drop"));
    EXPECT_EQ(music->playCount(), plays + 1);
    EXPECT_TRUE(music->isPlaying());
}

// Starting directly in the ride skips Home and its loader, so no music object exists when
// LoadScene looks for one.
TEST_F(FlowScreensTest, ARideLeftWithoutAMusicObjectStaysQuiet) {
    start("TrainS1");
    engine::LogCapture log;
    on<MenuScript>("Menu").LoadScene("SelectionScreen");
    engine_->step();
    EXPECT_EQ(scene(), "SelectionScreen");
    EXPECT_FALSE(log.anyAt(engine::LogLevel::Error));
}

// The ride's name is the parameter key and the duration label its value. Comparing the whole
// vector also proves that each call reports exactly one event, in call order.
TEST_F(FlowScreensTest, GameDurationIsKeyedByTheGameAndBucketed) {
    start("Home");
    Globals::TimeAnalytics(*engine_, "TrainS1", 75.f);
    Globals::TimeAnalytics(*engine_, "TrainS2", 10.5f);
    EXPECT_EQ(events_, (std::vector<SeenEvent>{
                           {"Game Duration", Params{{"TrainS1", "1-2 min"}}},
                           {"Game Duration", Params{{"TrainS2", "Less than 10 secs"}}}}));
}

}  // namespace
}  // namespace tk_test
