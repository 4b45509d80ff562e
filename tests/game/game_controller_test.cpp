// The list-based track builder: list generation from the shuffled pools, the closing segment,
// the budget, the ride music and the end menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/content/template.h"
#include "engine/log.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "tests/game/ride_content_fixture.h"

namespace {

using tk_test::RideContentFixture;

// Sizes of the three segment pools. A pair counts once but supplies two segments, so pairs = 2
// creates p0a, p0b, p1a and p1b.
struct Pools {
    int common;
    int oneTime;
    int pairs;
};

// Tests author a ride with buildRide() and then step the engine: the list is built, the pools are
// shuffled and the first segment is placed in the first frame, not while the scene loads.
class GameControllerTest : public RideContentFixture {
  protected:
    // A list ride with pools of plain 10-unit segments named c0.., o0.., p0a/p0b..
    void buildRide(Pools pools, int bgCount, json extra = json::object(), json objects = nullptr,
                   std::uint64_t seed = 1) {
        json common = json::array(), oneTime = json::array(), pairs = json::array();
        for (int k = 0; k < pools.common; ++k) {
            segment("c" + std::to_string(k), 10.f);
            common.push_back(templateRef("c" + std::to_string(k)));
        }
        for (int k = 0; k < pools.oneTime; ++k) {
            segment("o" + std::to_string(k), 10.f);
            oneTime.push_back(templateRef("o" + std::to_string(k)));
        }
        for (int k = 0; k < pools.pairs; ++k) {
            const std::string a = "p" + std::to_string(k) + "a", b = "p" + std::to_string(k) + "b";
            segment(a, 10.f);
            segment(b, 10.f);
            // The halves of a pair are stored together, because the builder has to lay them one
            // directly after the other.
            pairs.push_back({{"one", templateRef(a)}, {"two", templateRef(b)}});
        }
        segment("last", 10.f);
        // The end platform is three times as long as a plain segment, so the position of whatever
        // follows it shows whether its own length was used.
        segment("EndPlatform", 30.f);
        clip("music", 60.f);
        clip("tap1", 0.5f);
        clip("tap2", 0.5f);
        // Null selects the default camera and body. A caller passing its own objects must include
        // those itself, as only the menu objects and the controller are added below.
        if (objects.is_null()) objects = cameraAndBody();
        // These three start hidden while "home" below starts visible; the end menu swaps them, so
        // each state differs before and after.
        for (const auto* name : {"replay", "back", "panel"}) {
            objects.push_back({{"id", name}, {"name", name}, {"active", false}});
        }
        objects.push_back({{"id", "home"}, {"name", "home"}});
        json controller = {{"type", "GameController"},
                           {"common_bg", common},
                           {"oneTime_bg", oneTime},
                           {"pair_bg", pairs},
                           {"lastBg", templateRef("last")},
                           {"bgCOunt", bgCount},
                           {"EndplatForm", templateRef("EndPlatform")},
                           {"replayBtn", {{"object", "replay"}}},
                           {"backBtn", {{"object", "back"}}},
                           {"homeBtn", {{"object", "home"}}},
                           {"panel", {{"object", "panel"}}},
                           {"sounds", {{{"clip", "tap1"}}, {{"clip", "tap2"}}}},
                           {"bgMusic", {{"clip", "music"}}}};
        // Applied last, so an extra key replaces a default of the same name or adds a new one,
        // such as CloneLimit.
        for (auto& [key, value] : extra.items()) controller[key] = value;
        objects.push_back({{"name", "GameController"}, {"components", {controller}}});
        // A failure here leaves buildRide() only, and the test goes on with whatever engine state
        // there is.
        ASSERT_TRUE(load(objects, seed)) << loadError();
    }

    GameController& controller() {
        return *engine_->find("GameController")->getComponent<GameController>();
    }
    // Reads the flag of the first object with that name, inactive ones included. An unknown name
    // is a test failure of its own, so an expectation of false cannot pass because of a
    // misspelling.
    bool active(const std::string& name) {
        for (auto* o : engine_->objects()) {
            if (o->name() == name) return o->activeSelf();
        }
        ADD_FAILURE() << "no object " << name;
        return false;
    }
    // These are template names; the objects placed from them carry "(Clone)" at the end.
    std::vector<std::string> listNames() {
        std::vector<std::string> names;
        for (const auto* t : controller().list()) names.push_back(t->name());
        return names;
    }
    static std::vector<std::string> names(const std::vector<GameController::TemplateRef>& list) {
        std::vector<std::string> out;
        for (const auto* t : list) out.push_back(t->name());
        return out;
    }
};

// A ride to build and the list length expected from it.
struct ListCase {
    Pools pools;
    int bgCount;
    std::size_t entries;
};

// Every started group of three in bgCOunt adds five entries: common, one-time, common and both
// halves of a pair. One common entry closes the list. So 21 gives 7 * 5 + 1 = 36, 7 gives 3 * 5 +
// 1 = 16, the counts 1 to 3 all give 6, and 0 leaves the closing entry alone.
TEST_F(GameControllerTest, ListIsBuiltFromCyclesOfTheShuffledPools) {
    const std::vector<ListCase> cases = {
        {{3, 2, 2}, 21, 36}, {{3, 2, 2}, 0, 1}, {{1, 2, 3}, 1, 6},
        {{1, 2, 3}, 2, 6},   {{1, 2, 3}, 3, 6}, {{4, 3, 2}, 7, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pools " + std::to_string(c.pools.common) + "/" +
                     std::to_string(c.pools.oneTime) + "/" + std::to_string(c.pools.pairs) +
                     ", bgCOunt " + std::to_string(c.bgCount));
        buildRide(c.pools, c.bgCount);
        // The pools are shuffled in this frame, so their order may only be read after it.
        engine_->step();
        const auto list = listNames();
        ASSERT_EQ(list.size(), c.entries);
        // The pools as shuffled in place at ride start.
        const auto common = names(controller().common_bg);
        const auto oneTime = names(controller().oneTime_bg);
        ASSERT_EQ(common.size(), static_cast<std::size_t>(c.pools.common));
        std::vector<std::string> expected;
        // Each pool has its own index and wraps separately. The common index moves twice per
        // cycle: with three common segments the first cycle takes 0 and 1, the second 2 and 0.
        // Pairs are expected in authored order, p0 first.
        std::size_t ci = 0, oi = 0, pi = 0;
        for (int n = 0; n < c.bgCount; n += 3) {
            expected.push_back(common[ci]);
            ci = (ci + 1) % common.size();
            expected.push_back(oneTime[oi]);
            expected.push_back(common[ci]);
            ci = (ci + 1) % common.size();
            expected.push_back("p" + std::to_string(pi) + "a");
            expected.push_back("p" + std::to_string(pi) + "b");
            oi = (oi + 1) % oneTime.size();
            pi = (pi + 1) % static_cast<std::size_t>(c.pools.pairs);
        }
        // The closing entry is the first of the shuffled common pool, wherever the index stopped.
        expected.push_back(common[0]);
        EXPECT_EQ(list, expected);
        // The pools are permutations of what was authored.
        auto sorted = common;
        // Sorting as text matches counting order because no pool here has ten or more names.
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t k = 0; k < sorted.size(); ++k)
            EXPECT_EQ(sorted[k], "c" + std::to_string(k));
    }
}

// Seed 5 is built twice and must repeat itself. One of the other seeds may happen to give the same
// list, so the test fails only if all three do; begin() + 2 skips both runs of seed 5.
TEST_F(GameControllerTest, ShuffleOfThePoolsDependsOnTheSeedOnly) {
    std::vector<std::vector<std::string>> lists;
    for (std::uint64_t seed : {5u, 5u, 6u, 7u, 8u}) {
        buildRide({4, 3, 2}, 21, json::object(), nullptr, seed);
        engine_->step();
        lists.push_back(listNames());
    }
    EXPECT_EQ(lists[0], lists[1]);
    const bool allSame =
        std::all_of(lists.begin() + 2, lists.end(), [&](const auto& l) { return l == lists[0]; });
    EXPECT_FALSE(allSame) << "different seeds should shuffle the pools differently";
}

TEST_F(GameControllerTest, ZeroCountPlacesOneEntryThenTheEndPlatformAndClosingSegment) {
    buildRide({3, 2, 2}, 0);
    engine_->step();
    EXPECT_EQ(placed().size(), 1u);
    EXPECT_FALSE(controller().endPlatformShown());
    // Moving the camera far ahead makes the builder want more track once the single entry is used
    // up.
    setCameraX(1000.f);
    engine_->step();
    ASSERT_TRUE(controller().endPlatformShown());
    ASSERT_EQ(placed().size(), 3u);
    // The entry covers 0 to 10, so the 30-unit end platform starts at 10 and the closing segment
    // at 40. The built length stays 10 + 30 = 40.
    EXPECT_EQ(placed()[1].name, "EndPlatform(Clone)");
    EXPECT_FLOAT_EQ(placed()[1].x, 10.f);
    EXPECT_EQ(placed()[2].name, "last(Clone)");
    EXPECT_FLOAT_EQ(placed()[2].x, 40.f);
    // The closing segment neither lengthens the track nor counts against the budget.
    EXPECT_FLOAT_EQ(controller().builtLength(), 40.f);
    // Only the list entry is counted; the end platform takes nothing from the budget either.
    EXPECT_EQ(GameManager::bg_clone_count, 1);
    // The camera is still far ahead, so further frames would show any placement that went on after
    // the end.
    for (int k = 0; k < 5; ++k) engine_->step();
    EXPECT_EQ(placed().size(), 3u);
}

TEST_F(GameControllerTest, WholeListIsLaidEdgeToEdgeBeforeTheEnd) {
    buildRide({3, 2, 2}, 21);
    for (int k = 0; k < 200 && !controller().endPlatformShown(); ++k) {
        // Nothing leaves the track in this test, so the count is cleared by hand before each
        // frame; otherwise building would stop at the budget of five. The limit of 200 frames
        // turns a stalled builder into a failure instead of an endless loop.
        GameManager::bg_clone_count = 0;
        setCameraX(1e6f);
        engine_->step();
    }
    ASSERT_TRUE(controller().endPlatformShown());
    ASSERT_EQ(placed().size(), 38u);  // 36 entries, the end platform, the closing segment
    const auto list = listNames();
    for (std::size_t k = 0; k < list.size(); ++k) {
        EXPECT_EQ(placed()[k].name, list[k] + "(Clone)");
        // With 10-unit segments entry k starts at 10 * k, so the last of the 36 lies at 350.
        EXPECT_FLOAT_EQ(placed()[k].x, 10.f * static_cast<float>(k));
    }
    EXPECT_EQ(placed()[36].name, "EndPlatform(Clone)");
    EXPECT_EQ(placed()[37].name, "last(Clone)");
}

TEST_F(GameControllerTest, SceneCloneLimitIsReplacedByFiveAtRideStart) {
    GameManager::bg_clone_count = 4;  // left over from an earlier ride
    buildRide({3, 2, 2}, 21, {{"CloneLimit", 2}});
    // Creation takes the scene's value and publishes the tap sounds...
    EXPECT_EQ(GameManager::cloneLimit, 2);
    ASSERT_EQ(GameController::tapSounds.size(), 2u);
    EXPECT_EQ(GameController::tapSounds[1]->name, "tap2");
    // ...ride start resets the budget to five, whatever the scene says.
    engine_->step();
    EXPECT_EQ(GameManager::cloneLimit, 5);
    // The one is the first segment just placed; nothing of the earlier ride's four remains.
    EXPECT_EQ(GameManager::bg_clone_count, 1);
    setCameraX(1e6f);
    // Twenty frames with the camera far ahead would place many more segments, so stopping at five
    // shows the budget at work.
    for (int k = 0; k < 20; ++k) engine_->step();
    EXPECT_EQ(GameManager::bg_clone_count, 5);
    EXPECT_EQ(placed().size(), 5u);
}

TEST_F(GameControllerTest, EndMenuOpensFiveSecondsAfterArrival) {
    buildRide({3, 2, 2}, 21);
    // The first frame performs ride start, which clears isEnd, so the flag can be raised only
    // after it.
    engine_->step(0.5f);
    EXPECT_FALSE(GameController::isShowMenu);
    EXPECT_TRUE(active("home"));
    GameManager::isEnd = true;  // the end platform's proximity
    engine_->step(0.5f);
    EXPECT_TRUE(GameController::isShowMenu);
    // Frames last half a second: nine of them reach 4.5 s, where the menu must still be closed.
    // Two more reach 5.5 s, so the check does not depend on which frame meets the five-second mark
    // exactly.
    for (int k = 0; k < 9; ++k) engine_->step(0.5f);  // 4.5 s after the menu sequence began
    EXPECT_FALSE(active("replay"));
    EXPECT_TRUE(active("home"));
    engine_->step(0.5f);
    engine_->step(0.5f);
    EXPECT_TRUE(active("replay"));
    EXPECT_TRUE(active("back"));
    EXPECT_TRUE(active("panel"));
    EXPECT_FALSE(active("home"));
}

// With isShowMenu already up when isEnd arrives, the menu sequence must not start. Thirty
// half-second frames make 15 s, three times its delay.
TEST_F(GameControllerTest, SignalHoldDoesNotOpenTheEndMenu) {
    buildRide({3, 2, 2}, 21);
    engine_->step(0.5f);
    // A signal raises isShowMenu before isEnd.
    GameController::isShowMenu = true;
    GameManager::isEnd = true;
    for (int k = 0; k < 30; ++k) engine_->step(0.5f);
    EXPECT_FALSE(active("replay"));
    EXPECT_FALSE(active("panel"));
    EXPECT_TRUE(active("home"));
}

TEST_F(GameControllerTest, RideStartsSilentlyWithoutAMusicObject) {
    // Capturing begins before the ride is built, so messages from loading the scene count as well.
    engine::LogCapture log;
    buildRide({3, 2, 2}, 21);
    engine_->step();
    EXPECT_FALSE(log.anyAt(engine::LogLevel::Error));
    EXPECT_FALSE(log.anyAt(engine::LogLevel::Warning));
    EXPECT_FALSE(log.contains("..............name="));
}

TEST_F(GameControllerTest, RideMusicPlaysOnTheLevelMusicObject) {
    engine::LogCapture log;
    json objects = cameraAndBody();
    // The source has no clip and does not play on awake, so the clip and the playback seen later
    // can only come from ride start.
    objects.push_back({{"name", "Music"},
                       {"tag", "LevelMusic"},
                       {"components", {{{"type", "AudioSource"}, {"playOnAwake", false}}}}});
    buildRide({3, 2, 2}, 21, json::object(), objects);
    engine_->step();
    auto* source = engine_->find("Music")->getComponent<engine::AudioSource>();
    ASSERT_NE(source->clip, nullptr);
    EXPECT_EQ(source->clip->name, "music");
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(log.contains("..............name=Music,sc=0"));
}

TEST_F(GameControllerTest, RideStartResetsTheMenuFlagAndTheEndFlag) {
    // Both flags are static and outlive a ride, so they are raised before loading to stand for
    // what the last ride left behind.
    GameController::isShowMenu = true;
    GameManager::isEnd = true;
    buildRide({3, 2, 2}, 21);
    engine_->step();
    EXPECT_FALSE(GameController::isShowMenu);
    EXPECT_FALSE(GameManager::isEnd);
}

}  // namespace
