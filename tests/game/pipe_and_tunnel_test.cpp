// Pipes and upper tunnels release their showers as the train comes near: how many items, where,
// for how long, in which colours and with which sounds; presses refill them only while the
// train is slow, and the sets and looks they take rotate across every element of the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/html_color.h"
#include "elements/on_tap_destroy.h"
#include "elements/pipe.h"
#include "elements/upper_turnnel.h"
#include "engine/animator.h"
#include "engine/assets.h"
#include "engine/audio_source.h"
#include "engine/content/template.h"
#include "engine/game_object.h"
#include "engine/particle_burst.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "ride/game_controller.h"
#include "ride/game_manager.h"
#include "tests/game/scenery_fixture.h"

namespace tk_test {
namespace {

// All three points share y 3, so the gap along x is the whole distance: 1000 units at kFar, 10 at
// kNear. Ten lies inside the smallest tunnel distance tried below, 14, so kNear counts as near at
// each of those speeds.
constexpr engine::Vec2 kPipeAt{0.f, 3.f};
constexpr engine::Vec2 kFar{-1000.f, 3.f};
constexpr engine::Vec2 kNear{-10.f, 3.f};

// The check is an EXPECT because gtest's ASSERT macros need a function that returns void. A code
// that fails to parse is therefore reported, and the test goes on with whatever colour `c` holds.
engine::Color hex(const std::string& code) {
    engine::Color c;
    EXPECT_TRUE(parseHtmlColor(code, c)) << code;
    return c;
}

// Each test loads a scene holding one pipe or one tunnel under the fixed names "pipe" and
// "tunnel", moves the train with trainAt(), steps, and then reads the element and the items it
// made. The accessors look the object up by those names, so a scene that names it otherwise breaks
// them.
class PipeAndTunnelTest : public SceneryFixture {
  protected:
    // One entry of a pipe's `ls`: the templates it may drop and the picture it wears while that
    // entry is shown.
    static json pipeSet(const std::vector<std::string>& items, const std::string& picture) {
        return {{"objects", refs(items)}, {"sp", spriteRef(picture)}};
    }
    // The sound does not play on awake, so a source found playing later was started by the
    // release. The trigger box surrounds kPipeAt, which is where the tests press.
    static json pipe(json sets) {
        return object(
            "pipe", kPipeAt,
            {{{"type", "BoxCollider2D"}, {"size", {2, 3}}, {"isTrigger", true}},
             {{"type", "SpriteRenderer"}},
             {{"type", "AudioSource"}, {"clip", {{"clip", "long"}}}, {"playOnAwake", false}},
             {{"type", "Animator"}},
             {{"type", "Pipe"}, {"ls", std::move(sets)}}});
    }
    // The three groups share no template, so an item's template name alone tells which group it
    // came from. They hold 3, 2 and 1 templates, all fewer than the six items of a release, so
    // each group has to repeat.
    static json tunnel() {
        return object(
            "tunnel", kPipeAt,
            {{{"type", "BoxCollider2D"}, {"size", {2, 3}}, {"isTrigger", true}},
             {{"type", "SpriteRenderer"}},
             {{"type", "AudioSource"}, {"clip", {{"clip", "long"}}}, {"playOnAwake", false}},
             {{"type", "UpperTurnnel"},
              {"groundDashObj", refs({"item0", "item1", "item2"})},
              {"bawDashObj", refs({"item3", "item4"})},
              {"buwDashObj", refs({"item5"})},
              {"img", {spriteRef("look0"), spriteRef("look1"), spriteRef("look2")}}}});
    }
    // Neither accessor checks for a missing object or component, so call them only after
    // loadScenery() has succeeded. They search again on each call, which keeps them right when a
    // test loads several scenes.
    Pipe& thePipe() { return *e().find("pipe")->getComponent<Pipe>(); }
    UpperTurnnel& theTunnel() { return *e().find("tunnel")->getComponent<UpperTurnnel>(); }
    std::string pictureOf(const char* name) {
        const auto* r = e().find(name)->getComponent<engine::SpriteRenderer>();
        return r->sprite != nullptr ? r->sprite->name : "";
    }
    // The tunnel's items, in the order they were made.
    std::vector<engine::GameObject*> tunnelItems() {
        // Returns a copy, so a list taken before a press does not grow with it. Every child counts
        // as an item, which holds because the tunnel is written without children of its own.
        const auto& items = e().find("tunnel")->children();
        return {items.begin(), items.end()};
    }
};

TEST_F(PipeAndTunnelTest, ASnowflakePipeReleasesSixColouredFlakesOnceAsTheTrainNears) {
    ASSERT_TRUE(
        loadScenery({pipe({pipeSet({"snow_flower", "item0", "item1"}, "snowflake-pipe")})}));
    publishTapSounds(4);
    step();  // the pipe starts and deals its sounds from the shared list
    // Copied after the step in which the pipe starts, so it has the order the pipe left the list
    // in. Flake k is compared with entry k % size: with four sounds, flakes 4 and 5 take sounds 0
    // and 1 again.
    const std::vector<const engine::AudioClip*> dealt = GameController::tapSounds;
    EXPECT_EQ(pictureOf("pipe"), "snowflake-pipe");
    EXPECT_TRUE(thePipe().released().empty()) << "the train is far away";

    trainAt(kNear);
    step();
    ASSERT_TRUE(thePipe().near());
    const auto& flakes = thePipe().released();
    ASSERT_EQ(flakes.size(), 6u) << "six flakes whatever the set's length";
    EXPECT_TRUE(e().find("pipe")->getComponent<engine::AudioSource>()->isPlaying());
    // All copies of the set's first template after its shuffle, bottom to top in six colours.
    const std::string first = thePipe().ls[0].objects.front()->name();
    // Listed from the lowest flake up, so the index into this list is also the flake's place in
    // the column.
    const std::vector<std::string> colours = {"#0077FF", "#F300FF", "#19B400",
                                              "#FF0000", "#F34F87", "#7400FF"};
    for (std::size_t k = 0; k < flakes.size(); ++k) {
        SCOPED_TRACE(k);
        const engine::GameObject* flake = flakes[k].get();
        ASSERT_NE(flake, nullptr);
        EXPECT_EQ(templateOf(*flake), first);
        const engine::Vec3 p = flake->transform().position();
        EXPECT_FLOAT_EQ(p.x, kPipeAt.x - 0.3f);
        // Items stand 2.5 apart from 6.36 up: the second is at 8.86 and the sixth at 18.86.
        EXPECT_FLOAT_EQ(p.y, 6.36f + 2.5f * static_cast<float>(k));
        EXPECT_EQ(flake->getComponent<engine::SpriteRenderer>()->color, hex(colours[k]));
        EXPECT_EQ(flake->getComponent<engine::AudioSource>()->clip, dealt[k % dealt.size()]);
        const auto* body = flake->getComponent<engine::Rigidbody2D>();
        EXPECT_FALSE(body->freezeRotation()) << "constraints freed";
        EXPECT_FLOAT_EQ(body->velocity().y, -10.f);
    }
    // Torque shows as angular velocity only once physics has stepped, so the spin is read one step
    // after the release.
    step();
    EXPECT_NE(flakes[0].get()->getComponent<engine::Rigidbody2D>()->angularVelocity(), 0.f)
        << "a push of torque sets each flake spinning";

    // A tapped flake bursts in its own colour, whatever its option says (white here).
    for (const std::size_t k : {std::size_t{0}, std::size_t{2}}) {
        SCOPED_TRACE(k);
        engine::GameObject* flake = flakes[k].get();
        ASSERT_NE(flake, nullptr);
        // All six flakes copy the first template of the shuffled set, so this holds only when the
        // shuffle put snow_flower first. With item0 or item1 in front the test stops here instead
        // of failing on the burst.
        ASSERT_EQ(flake->name(), "snow_flower(Clone)");
        // The position is read afresh for the press and for the release, because the flake is a
        // moving body.
        press(engine::Vec2(flake->transform().position()));
        release(engine::Vec2(flake->transform().position()));
        const auto* tapped = flake->getComponent<OnTapDestroy>();
        ASSERT_NE(tapped->lastBurst(), nullptr) << "the flake under the finger burst";
        EXPECT_EQ(tapped->lastBurst()->getComponent<engine::ParticleBurst>()->tint(),
                  hex(colours[k]));
    }

    // Once per pipe: the train staying near or coming again releases nothing more.
    trainAt(kFar);
    step();
    trainAt(kNear);
    step();
    // The sum covers all three templates, so a second release would show whichever one it copied.
    // The expected six includes the two flakes tapped above.
    EXPECT_EQ(count("snow_flower(Clone)") + count("item0(Clone)") + count("item1(Clone)"), 6);
    EXPECT_EQ(GameController::pObject, 0) << "one set: the index wraps straight back";
}

TEST_F(PipeAndTunnelTest, PipeItemsGoAfterTheirTimesFromTheBottomUp) {
    struct Case {
        const char* what;
        json set;
        int items;
        float first;  // seconds the lowest item lives; 2 more per item up the column
    };
    // Lives run 15, 17, up to 25 seconds for the six flakes, and 8, 10, up to 22 for the column of
    // eight.
    const std::vector<Case> cases = {
        {"snowflakes", pipeSet({"snow_flower"}, "snowflake-pipe"), 6, 15.f},
        {"a column of eight",
         pipeSet({"item0", "item1", "item2", "item3", "item4", "item5", "item6", "item7"},
                 "plain-pipe"),
         8, 8.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadScenery({pipe({c.set})}));
        step();
        trainAt(kNear);
        step();
        // A copy of the references, not of the items: each one can still be asked whether its
        // object is alive after that object has gone.
        const engine::ObjectRefList items = thePipe().released();
        ASSERT_EQ(items.size(), static_cast<std::size_t>(c.items));
        trainAt(kFar);
        // Seconds since the release at which the loop now stands.
        float t = 0.f;
        for (int k = 0; k < c.items; ++k) {
            SCOPED_TRACE(k);
            const float life = c.first + 2.f * static_cast<float>(k);
            // Steps to 0.1 s before the end of this life, then 0.2 s across it. For flakes: 14.9
            // s, then on to 15.1; the next life is 17, so the wait is 17 - 0.1 - 15.1 = 1.8 s.
            stepSeconds(life - 0.1f - t);
            EXPECT_TRUE(alive(items[k])) << "still there just before " << life << " s";
            stepSeconds(0.2f);
            t = life + 0.1f;
            EXPECT_FALSE(alive(items[k])) << "gone just after " << life << " s";
            // The next item must outlast this one, which shows that they go singly; the top item
            // has none above it.
            if (k + 1 < c.items) {
                EXPECT_TRUE(alive(items[k + 1]));
            }
        }
    }
}

TEST_F(PipeAndTunnelTest, APipeColumnUsesAtMostItsFirstFiveTemplatesInTurn) {
    ASSERT_TRUE(loadScenery(
        {pipe({pipeSet({"item0", "item1", "item2", "item3", "item4", "item5", "item6", "item7"},
                       "plain-pipe")})}));
    // Three sounds against five templates make the two cycles differ: item 5 is back at template 0
    // but takes sound 2.
    publishTapSounds(3);
    step();
    const std::vector<const engine::AudioClip*> dealt = GameController::tapSounds;
    trainAt(kNear);
    step();
    const auto& shuffled = thePipe().ls[0].objects;  // the set's own array, shuffled in place
    const auto& items = thePipe().released();
    ASSERT_EQ(items.size(), 8u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::GameObject* item = items[i].get();
        // Only the first five of the eight shuffled templates are used, so items 5, 6 and 7 repeat
        // templates 0, 1 and 2.
        EXPECT_EQ(templateOf(*item), shuffled[i % 5]->name());
        EXPECT_FLOAT_EQ(item->transform().position().x, kPipeAt.x) << "straight under the pipe";
        EXPECT_FLOAT_EQ(item->transform().position().y, 6.36f + 2.5f * static_cast<float>(i));
        EXPECT_EQ(item->getComponent<engine::AudioSource>()->clip, dealt[i % 3]);
        EXPECT_FLOAT_EQ(item->getComponent<engine::Rigidbody2D>()->velocity().y, -10.f);
    }
}

TEST_F(PipeAndTunnelTest, APressRefillsAPipeOnlyWhileTheTrainIsSlowerThanItsSetCount) {
    struct Case {
        float speed;
        bool refills;
    };
    // Two sets: below 2 units a second a press refills.
    for (const Case& c :
         std::vector<Case>{{0.f, true}, {1.5f, true}, {2.5f, false}, {9.f, false}}) {
        SCOPED_TRACE(c.speed);
        // Both values are static and outlast a scene load. Without the reset, a case would start
        // from the set and the tap flag the previous one left.
        GameController::pObject = 0;
        Pipe::pipeTapStatus = false;
        ASSERT_TRUE(loadScenery({pipe({pipeSet({"snow_flower"}, "snowflake-pipe"),
                                       pipeSet({"item0", "item1"}, "plain-pipe")})}));
        step();
        trainAt(kNear);
        step();
        // The approach uses set 0 and moves the index to 1, so a refill in the press below has to
        // come from set 1.
        ASSERT_EQ(thePipe().released().size(), 6u) << "the approach took set 0";
        EXPECT_EQ(GameController::pObject, 1);
        // Moving up and down past the pipe keeps its distance near while it has a speed.
        trainAt(kNear, {0.f, c.speed});
        step();
        press(kPipeAt);
        release(kPipeAt);
        EXPECT_TRUE(Pipe::pipeTapStatus) << "any press counts";
        EXPECT_EQ(e().find("pipe")->getComponent<engine::Animator>()->lastTriggers().back(),
                  "onTouch")
            << "every press shows";
        if (c.refills) {
            EXPECT_EQ(pictureOf("pipe"), "plain-pipe") << "the look of the set it moved on to";
            // The list holds the latest release alone: the two items of set 1, not 6 + 2. Using
            // the last set wraps the index from 1 to 0.
            EXPECT_EQ(thePipe().released().size(), 2u);
            EXPECT_EQ(GameController::pObject, 0);
        } else {
            // The index already stood at 1 after the approach, yet the picture stays: it changes
            // with an accepted press.
            EXPECT_EQ(pictureOf("pipe"), "snowflake-pipe");
            EXPECT_EQ(thePipe().released().size(), 6u);
            EXPECT_EQ(GameController::pObject, 1);
        }
    }
}

TEST_F(PipeAndTunnelTest, ATunnelReleasesAtTheDistanceItsTrainsSpeedSets) {
    struct Case {
        const char* what;
        std::vector<float> speeds;  // frames with the train far away, each at one speed
        float distance;
        bool releases;
    };
    // Speeds 5 and 9 set distances of 14 and 20. Speed 1 leaves an earlier distance alone, and
    // 20.5 applies if none was set. The last two rows show this: 20.3 and 14.3 are inside 20.5 but
    // outside the kept 20 and 14, so nothing is released.
    const std::vector<Case> cases = {
        {"speed 5: 14", {5.f}, 13.8f, true},
        {"speed 5: not at 14.3", {5.f}, 14.3f, false},
        {"speed 9: 20", {9.f}, 19.8f, true},
        {"speed 9: not at 20.3", {9.f}, 20.3f, false},
        {"speed 1: 20.5", {1.f}, 20.3f, true},
        {"speed 1: not at 20.7", {1.f}, 20.7f, false},
        {"9 then 1 keeps 20", {9.f, 1.f}, 20.3f, false},
        {"5 then 1 keeps 14", {5.f, 1.f}, 14.3f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadScenery({tunnel()}));
        step();
        // Each speed gets a frame of its own far from the tunnel, so the distance it sets is in
        // place before the train is moved close.
        for (const float s : c.speeds) {
            trainAt(kFar, {0.f, s});
            step();
        }
        // Moving across the line to the tunnel keeps the distance while the speed holds.
        trainAt({kPipeAt.x - c.distance, kPipeAt.y}, {0.f, c.speeds.back()});
        step();
        EXPECT_EQ(theTunnel().releasedCount(), c.releases ? 6 : 0);
        // Unlike a pipe, whose near() is still true after the step that releases its items.
        EXPECT_FALSE(theTunnel().near()) << "cleared in the frame of its release";
    }
}

TEST_F(PipeAndTunnelTest, ATunnelDropsSixItemsThatStayAttachedToIt) {
    ASSERT_TRUE(loadScenery({tunnel()}));
    step();
    trainAt(kNear);
    step();
    const auto items = tunnelItems();
    ASSERT_EQ(items.size(), 6u);
    const auto& group = theTunnel().groundDashObj;  // shuffled in place, twice
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // The place is cut to five first and then to the group's length. With three templates,
        // items 0 to 5 take 0, 1, 2, 0, 1, 0; the sixth starts over at 0 and does not go on to 2.
        EXPECT_EQ(templateOf(*items[i]), group[i % 5 % group.size()]->name())
            << "a group shorter than five repeats what it has";
        EXPECT_FLOAT_EQ(items[i]->transform().position().x, kPipeAt.x - 0.3f);
        EXPECT_FLOAT_EQ(items[i]->transform().position().y, 6.36f + 2.5f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(items[i]->getComponent<engine::Rigidbody2D>()->velocity().y, -10.f);
    }
    EXPECT_TRUE(e().find("tunnel")->getComponent<engine::AudioSource>()->isPlaying());
    // No timed end, and the approach never fires again.
    trainAt(kFar);
    stepSeconds(1.f);
    trainAt(kNear);
    // Thirty seconds is longer than the longest life of a pipe item above, 25 s, so a timed end
    // like the pipe's would show here.
    stepSeconds(30.f);
    EXPECT_EQ(tunnelItems().size(), 6u);
    EXPECT_FALSE(GameManager::tapOnPipe) << "the approach is no pipe tap";
}

TEST_F(PipeAndTunnelTest, TunnelPressesWhileSlowCycleTheGroupAndLookOfEveryTunnel) {
    ASSERT_TRUE(loadScenery({tunnel()}));
    step();
    EXPECT_EQ(pictureOf("tunnel"), "look0");

    // The train stays far off throughout this test, so whatever is released comes from a press and
    // not from the approach.
    trainAt(kFar, {0.f, 4.f});
    step();
    press(kPipeAt);
    EXPECT_EQ(theTunnel().offsetCounter(), -1.f);
    EXPECT_EQ(UpperTurnnel::index, 0) << "at speed 3 or more a press releases nothing";
    EXPECT_FALSE(GameManager::tapOnPipe);
    EXPECT_TRUE(tunnelItems().empty());
    release(kPipeAt);

    trainAt(kFar, {0.f, 1.f});
    step();
    struct Step {
        // The values expected after the press. A tunnel moves its index on first and then drops
        // from the new group, so the first press, from index 0, gives look1 and its items. A pipe
        // uses its current set and moves on afterwards.
        int index;
        const char* look;
        std::vector<std::string> group;
    };
    const std::vector<Step> steps = {{1, "look1", {"item3", "item4"}},
                                     {2, "look2", {"item5"}},
                                     {0, "look0", {"item0", "item1", "item2"}}};
    // Number of items already hanging before this press. Earlier columns stay, so the totals run
    // 6, 12, 18, and only the items from `before` on belong to the new group.
    std::size_t before = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        press(kPipeAt);
        release(kPipeAt);
        EXPECT_EQ(UpperTurnnel::index, s.index);
        EXPECT_TRUE(GameManager::tapOnPipe);
        EXPECT_EQ(pictureOf("tunnel"), s.look);
        const auto items = tunnelItems();
        ASSERT_EQ(items.size(), before + 6) << "each accepted press drops a new column";
        for (std::size_t k = before; k < items.size(); ++k) {
            const std::string name = templateOf(*items[k]);
            // The group is shuffled, so membership is checked and not position.
            EXPECT_NE(std::find(s.group.begin(), s.group.end(), name), s.group.end()) << name;
        }
        before = items.size();
    }
}

TEST_F(PipeAndTunnelTest, RotatingIndicesCarryAcrossScenesAndComeBackIntoRange) {
    // A scene whose pipe has three sets takes them in turn across loads.
    const json three = {pipeSet({"snow_flower"}, "snowflake-pipe"),
                        pipeSet({"item0"}, "plain-pipe"), pipeSet({"item1"}, "look0")};
    const std::vector<std::string> looks = {"snowflake-pipe", "plain-pipe", "look0",
                                            "snowflake-pipe"};
    // Each load shows the set the index has reached, and the approach then moves it on. The starts
    // see 0, 1, 2 and 0 again, and the fourth approach leaves 1.
    for (const std::string& look : looks) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(loadScenery({pipe(three)}));
        step();
        EXPECT_EQ(pictureOf("pipe"), look);
        trainAt(kNear);
        step();
    }
    EXPECT_EQ(GameController::pObject, 1);
    // A later scene with fewer sets than the index has reached brings it back into range.
    GameController::pObject = 5;
    ASSERT_TRUE(
        loadScenery({pipe({pipeSet({"item0"}, "plain-pipe"), pipeSet({"item1"}, "look1")})}));
    step();
    EXPECT_EQ(pictureOf("pipe"), "look1") << "5 comes back to 1 of two sets";
    trainAt(kNear);
    step();
    // The set at the corrected index is also the one dropped: one item, copied from item1, after
    // which the index wraps to 0.
    ASSERT_EQ(thePipe().released().size(), 1u);
    EXPECT_EQ(templateOf(*thePipe().released()[0].get()), "item1");
    EXPECT_EQ(GameController::pObject, 0);

    // The tunnels' index too, kept from the scene before.
    UpperTurnnel::index = 2;
    ASSERT_TRUE(loadScenery({tunnel()}));
    step();
    EXPECT_EQ(pictureOf("tunnel"), "look2");
    // 7 % 3 = 1, hence look1; merely holding the index at the last entry would give look2.
    UpperTurnnel::index = 7;
    ASSERT_TRUE(loadScenery({tunnel()}));
    step();
    EXPECT_EQ(pictureOf("tunnel"), "look1");
}

}  // namespace
}  // namespace tk_test
