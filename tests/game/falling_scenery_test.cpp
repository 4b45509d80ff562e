// Mountains and patches of sky release whenever the train's engine enters their trigger areas;
// hanging racks and bunches fill as they start. Their sets rotate across every element of the
// game, their items get the shared tap sounds, and a bunch copies its templates again even when
// an earlier copy of its set is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/bunch_of_objects.h"
#include "elements/hangging_objects.h"
#include "elements/mountain.h"
#include "elements/sky_fall.h"
#include "engine/audio_source.h"
#include "engine/content/template.h"
#include "engine/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_controller.h"
#include "tests/game/scenery_fixture.h"

namespace tk_test {
namespace {

// The trigger areas sit at kAt and are 2 x 2, so they span -1 to 1 on both axes; kFar is well
// outside them.
constexpr engine::Vec2 kAt{0.f, 0.f};
constexpr engine::Vec2 kFar{-1000.f, 0.f};

// The helpers build one scenery object each as JSON. The mountain and the sky carry a trigger and
// need passThrough() to release anything; the rack and the bunch have none, as their first frame
// fills them.
class FallingSceneryTest : public SceneryFixture {
  protected:
    static json trigger() {
        return {{"type", "BoxCollider2D"}, {"size", {2, 2}}, {"isTrigger", true}};
    }
    static json mountain(json sets) {
        return object("mountain", kAt,
                      {trigger(), {{"type", "Mountain"}, {"mObjects", std::move(sets)}}});
    }
    static json skyFall(json items) {
        // The source stays quiet on awake, so a test that finds it playing knows the release
        // started it.
        return object(
            "sky", kAt,
            {trigger(),
             {{"type", "AudioSource"}, {"clip", {{"clip", "long"}}}, {"playOnAwake", false}},
             {{"type", "Sky_Fall"}, {"dashObjects", std::move(items)}}});
    }
    static json rack(json sets, engine::Vec2 at = {2.f, 1.5f}) {
        return object("rack", at, {{{"type", "Hangging_Objects"}, {"datas", std::move(sets)}}});
    }
    static json bunch(const std::string& name, json sets, engine::Vec2 at = {1.f, 2.f}) {
        return object(name, at, {{{"type", "Bunch_Of_Objects"}, {"eles", std::move(sets)}}});
    }
    // The train drives out of the trigger area and back in.
    void passThrough() {
        // Only a body that was outside can enter, so the train leaves first. The frames stepped
        // after each move let physics notice the exit before the next entry.
        trainAt(kFar);
        step(2);
        trainAt(kAt);
        step(2);
    }
    template <class T>
    T& component(const char* object) {
        // Nothing is checked for null here: the object must exist in the loaded scene and carry a
        // T.
        return *e().find(object)->getComponent<T>();
    }
};

TEST_F(FallingSceneryTest, AMountainLetsItsSetFallEachTimeTheEngineEntersIt) {
    // The sets differ in size, 3 and 2, so the size of a batch tells which set fell.
    ASSERT_TRUE(loadScenery({mountain({{{"objects", refs({"item0", "item1", "item2"})}},
                                       {{"objects", refs({"item3", "item4"})}}})}));
    publishTapSounds(2);
    step();
    const std::vector<const engine::AudioClip*> dealt = GameController::tapSounds;
    auto& m = component<Mountain>("mountain");

    passThrough();
    ASSERT_EQ(m.releases(), 1);
    EXPECT_EQ(GameController::mObject, 1);
    // A copy, because the next release changes what released() returns.
    const engine::ObjectRefList first = m.released();
    ASSERT_EQ(first.size(), 3u) << "every template of set 0 once";
    for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::GameObject* item = first[i].get();
        EXPECT_EQ(templateOf(*item), m.mObjects[0].objects[i]->name());
        // Two sounds for three items: the third wraps round to sound 0.
        EXPECT_EQ(item->getComponent<engine::AudioSource>()->clip, dealt[i % 2]);
    }
    // The last three placements belong to this batch: x is 4, and y is 10.36, 12.36 and 14.36.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto spawned = placed()[placed().size() - 3 + i];
        EXPECT_FLOAT_EQ(spawned.x, kAt.x + 4.f);
        EXPECT_FLOAT_EQ(spawned.y, 10.36f + 2.f * static_cast<float>(i));
    }

    // Reversing and driving through again: a second batch, from the next set; then the index
    // wraps to set 0.
    passThrough();
    // The index moves on after use. It stood at 1, so set 1 fell and left it at 2; the next pass
    // wraps to set 0 and leaves it at 1.
    EXPECT_EQ(m.releases(), 2);
    ASSERT_EQ(m.released().size(), 2u);
    EXPECT_EQ(GameController::mObject, 2);
    passThrough();
    EXPECT_EQ(m.releases(), 3);
    EXPECT_EQ(m.released().size(), 3u);
    EXPECT_EQ(GameController::mObject, 1);

    // Lifetimes of the first batch: 10, 12 and 14 seconds after it fell.
    const engine::ObjectRefList third = m.released();
    // The train stays away so that no further batch falls while time runs. The checks come at
    // about 9.8, 10.2 and 14.2 seconds, just before or after a lifetime ends.
    trainAt(kFar);
    stepSeconds(9.8f);
    EXPECT_TRUE(alive(third[0]));
    stepSeconds(0.4f);
    EXPECT_FALSE(alive(third[0]));
    EXPECT_TRUE(alive(third[1]));
    stepSeconds(4.f);
    EXPECT_FALSE(alive(third[2]));
}

TEST_F(FallingSceneryTest, OnlyTheObjectNamedBodySetsOffTheMountainAndTheSky) {
    // The car has a body and a collider like the train and no gravity to pull it away, so its name
    // is what keeps it from setting anything off.
    ASSERT_TRUE(
        loadScenery({mountain({{{"objects", refs({"item0"})}}}), skyFall(refs({"item1", "item2"})),
                     object("car", kFar,
                            {{{"type", "Rigidbody2D"}, {"gravityScale", 0}},
                             {{"type", "BoxCollider2D"}, {"size", {1, 1}}}})}));
    step();
    auto* car = e().find("car")->getComponent<engine::Rigidbody2D>();
    car->moveTo(kAt);
    step(3);
    EXPECT_EQ(component<Mountain>("mountain").releases(), 0);
    EXPECT_EQ(component<Sky_Fall>("sky").releases(), 0);
    // The same areas then react to the train, which shows that the zeros above did not come from
    // dead triggers.
    car->moveTo(kFar);
    passThrough();
    EXPECT_EQ(component<Mountain>("mountain").releases(), 1);
    EXPECT_EQ(component<Sky_Fall>("sky").releases(), 1);
}

TEST_F(FallingSceneryTest, TheSkyLetsItsListFallFastInAStaggeredRow) {
    // Seven entries are enough to pass both limits: the templates repeat after five and the
    // heights after four.
    ASSERT_TRUE(loadScenery(
        {skyFall(refs({"item0", "item1", "item2", "item3", "item4", "item5", "item6"}))}));
    step();
    auto& sky = component<Sky_Fall>("sky");
    // Marks where this release's placements begin in the running list.
    const std::size_t before = placed().size();
    passThrough();
    ASSERT_EQ(sky.releases(), 1);
    EXPECT_TRUE(e().find("sky")->getComponent<engine::AudioSource>()->isPlaying());
    const auto& items = sky.released();
    ASSERT_EQ(items.size(), 7u);
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // Items 5 and 6 are copies of the first two templates again; the last two entries of the
        // list are not used.
        EXPECT_EQ(templateOf(*items[i].get()), sky.dashObjects[i % 5]->name())
            << "at most the first five, in turn";
        const Placed& p = placed()[before + i];
        // x runs from -1 to 5. y climbs through 6.36, 8.86, 11.36 and 13.86, then starts over at
        // 6.36 for the fifth item.
        EXPECT_FLOAT_EQ(p.x, kAt.x - 1.f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(p.y, 6.36f + 2.5f * static_cast<float>(i % 4));
    }
    // Its items keep their own sounds and fall until something else removes them.
    EXPECT_EQ(items[0].get()->getComponent<engine::AudioSource>()->clip, clip("pop"));
    trainAt(kFar);
    // Far longer than the 14 seconds a mountain's item lasts at most in the test above.
    stepSeconds(30.f);
    for (const auto& item : items) EXPECT_TRUE(alive(item));
}

TEST_F(FallingSceneryTest, TheSkyItemsLeaveWithTheirFirstFastDrop) {
    ASSERT_TRUE(loadScenery({skyFall(refs({"item0"}))}));
    step();
    // passThrough() is not used here: its two frames after the entry could run past the release,
    // and gravity would already have changed the speed.
    trainAt(kFar);
    step(2);
    trainAt(kAt);
    // The release happens in the physics pass; the velocity is the item's until the next step.
    for (int k = 0; k < 3 && component<Sky_Fall>("sky").released().empty(); ++k) step();
    const auto& items = component<Sky_Fall>("sky").released();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(items[0].get()->getComponent<engine::Rigidbody2D>()->velocity().y, -25.f);
}

TEST_F(FallingSceneryTest, ARackFillsAtStartFromTheSetAfterTheSharedIndex) {
    struct Case {
        const char* what;
        int sets;
        int expected;
    };
    // A rack advances the index before use, unlike a mountain. From 0, two sets give 1, while a
    // single set wraps back to 0.
    for (const Case& c : std::vector<Case>{{"two sets: the first rack takes set 1", 2, 1},
                                           {"one set: set 0", 1, 0}}) {
        SCOPED_TRACE(c.what);
        // The index is static and would otherwise carry over from the case before.
        GameController::hObject = 0;
        json sets = {{{"objs", refs({"hang0", "hang1", "hang2"})}},
                     {{"objs", refs({"hang3", "hang2"})}}};
        // Keeps the first c.sets sets, so the one-set case is left with the set of three.
        sets.erase(sets.begin() + c.sets, sets.end());
        ASSERT_TRUE(loadScenery({rack(sets)}));
        publishTapSounds(2);
        step();
        const std::vector<const engine::AudioClip*> dealt = GameController::tapSounds;
        EXPECT_EQ(GameController::hObject, c.expected);
        auto& r = component<Hangging_Objects>("rack");
        const auto& set = r.datas[static_cast<std::size_t>(c.expected)].objs;
        ASSERT_EQ(r.released().size(), set.size());
        for (std::size_t i = 0; i < set.size(); ++i) {
            SCOPED_TRACE(i);
            const engine::GameObject* item = r.released()[i].get();
            EXPECT_EQ(templateOf(*item), set[i]->name());
            // The items hang 2.5 apart from the rack's own x: 2, 4.5 and 7 for three of them.
            EXPECT_FLOAT_EQ(item->transform().position().x, 2.f + 2.5f * static_cast<float>(i));
            EXPECT_FLOAT_EQ(item->transform().position().y, 1.5f);
            ASSERT_FALSE(item->children().empty());
            EXPECT_EQ(item->children().front()->getComponent<engine::AudioSource>()->clip,
                      dealt[i % 2])
                << "the sound goes to the first child";
        }
        stepSeconds(5.f);
        EXPECT_FLOAT_EQ(r.released()[0].get()->transform().position().y, 1.5f) << "stays put";
    }
}

TEST_F(FallingSceneryTest, ABunchLiesReadyWithSilentBombsThatUseUpTheirPlace) {
    // Shuffled with seed 1 the set comes out in some order; find where the bomb lands.
    ASSERT_TRUE(loadScenery(
        {bunch("bunch", {{{"objects", refs({"item0", "item1", "bomb", "item2", "item3"})}}})}));
    // As many sounds as items, so no clip repeats by wrapping and a shifted position would show.
    publishTapSounds(5);
    step();
    const std::vector<const engine::AudioClip*> dealt = GameController::tapSounds;
    EXPECT_EQ(Bunch_Of_Objects::obj_index, 0) << "the first bunch of a fresh game takes set 0";
    const auto& copies = component<Bunch_Of_Objects>("bunch").elements();
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(i);
        const engine::GameObject* copy = copies[i].get();
        // The row starts at the bunch's x, 1 to 5, but lies at y -3 although the bunch itself
        // stands at y 2.
        EXPECT_FLOAT_EQ(copy->transform().position().x, 1.f + static_cast<float>(i));
        EXPECT_FLOAT_EQ(copy->transform().position().y, -3.f);
        EXPECT_FALSE(copy->getComponent<engine::Rigidbody2D>()->freezeRotation());
        const auto* clipGiven = copy->getComponent<engine::AudioSource>()->clip;
        // The shuffle decides the bomb's place, so it is known by name. If it lands at 2, clip 2
        // goes to nobody and the next item still gets clip 3.
        if (copy->name() == "bomb(Clone)") {
            EXPECT_EQ(clipGiven, clip("pop")) << "a bomb gets no clip of the list";
        } else {
            EXPECT_EQ(clipGiven, dealt[i]) << "position i gets clip i, bombs included";
        }
    }
    // The set keeps its templates, constraints and all.
    for (const auto* t : component<Bunch_Of_Objects>("bunch").eles[0].objects) {
        // Rotation was freed on the copies alone; a change that reached the templates would carry
        // over into later copies.
        EXPECT_TRUE(t->rootComponent<engine::Rigidbody2D>()->freezeRotation()) << t->name();
    }
}

TEST_F(FallingSceneryTest, ABunchWhoseEarlierCopyIsGoneStillCopiesEveryTemplate) {
    const json set = {{{"objects", refs({"item0", "item1", "item2"})}}};
    ASSERT_TRUE(loadScenery({bunch("first", set)}));
    step();
    // Copied, since loading the second scene replaces the component that owns the list.
    const auto copies = component<Bunch_Of_Objects>("first").elements();
    ASSERT_EQ(copies.size(), 3u);
    e().destroy(*copies[1].get());
    // The destroyed copy is gone only after a frame has run.
    step();
    ASSERT_FALSE(alive(copies[1]));

    // The next scene's bunch takes the same set (one set: the index comes back to 0) and makes
    // every copy from the templates, the one whose earlier copy is gone too.
    ASSERT_TRUE(loadScenery({bunch("second", set)}));
    step();
    EXPECT_EQ(Bunch_Of_Objects::obj_index, 0);
    const auto& made = component<Bunch_Of_Objects>("second").elements();
    ASSERT_EQ(made.size(), 3u);
    for (const auto& copy : made) EXPECT_TRUE(alive(copy));
    for (const char* name : {"item0(Clone)", "item1(Clone)", "item2(Clone)"}) {
        // Exactly one of each also shows that the first scene's copies did not stay behind.
        EXPECT_EQ(count(name), 1) << name;
    }
}

}  // namespace
}  // namespace tk_test
