// The small reactive elements: bubbles made once as the train nears and popped by a click,
// scenery swept away behind the train, animations and sounds on a tap, a press or the train's
// approach, and the smoke on a house's chimney.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "elements/animation_sound.h"
#include "elements/bubble_bust.h"
#include "elements/bubble_pop.h"
#include "elements/destroy_object.h"
#include "elements/detect_collision.h"
#include "elements/house_smoke.h"
#include "elements/on_touch_play_animation.h"
#include "elements/play_anime_near.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/library.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_manager.h"
#include "tests/game/element_fixture.h"
#include "train/train_body.h"

namespace tk_test {
namespace {

// Builds the reactive elements in code on top of a loaded scene, where the pipe tests describe
// theirs in JSON. The train is moved by hand through its transform, so each test decides the exact
// gap to the element.
class ReactiveElementsTest : public ElementFixture {
  protected:
    // Both templates are written in the constructor, so they are on disk before a test loads its
    // scene. The smoke template is written directly because it needs a position of its own, from
    // which the chimney test works out its expected x.
    ReactiveElementsTest() {
        segment("bubble", 0.f,
                {{{"type", "CircleCollider2D"}, {"radius", 0.5}, {"isTrigger", true}},
                 {{"type", "BubblePop"}}});
        dir_.write("content/templates/smoke.json",
                   json{{"name", "smoke"}, {"position", {0.5, 7, 0}}}.dump());
    }

    // Makes a bare object at the given point of the current scene; the caller adds the components
    // and must do so again after each load.
    engine::GameObject& thing(const std::string& name, engine::Vec2 at) {
        engine::GameObject& o = e().createObject(name);
        o.transform().setPosition({at.x, at.y, 0.f});
        return o;
    }
    void moveTrain(engine::Vec2 at) { trainBody().transform().setPosition({at.x, at.y, 0.f}); }
    // Looks in the content of the current engine, so call it after loadElementScene() and ask
    // again after another load. The callers use the result without a null check.
    const engine::content::Template* tmpl(const std::string& name) {
        return e().content()->findTemplate(name);
    }
};

TEST_F(ReactiveElementsTest, BubblesAppearOnceInARowAheadOfTheSpawnerWhenTheTrainIsNear) {
    // Collects the different row lengths over the eight seeds; a fixed length would leave one
    // entry and fail the last check.
    std::set<int> counts;
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ASSERT_TRUE(loadElementScene(json::array(), seed));
        engine::GameObject& spawner = thing("spawner", {30.f, 4.f});
        auto* bust = &spawner.addComponent<BubbleBust>();
        bust->bubbles = {tmpl("bubble")};
        // The limit is strict: a gap of exactly 10 leaves near() false and makes no bubbles.
        moveTrain({30.f - 10.f, 4.f});  // exactly 10: not yet
        step(3);
        EXPECT_FALSE(bust->near());
        EXPECT_EQ(spawner.children().size(), 0u);
        // The gaps are 6 and 7.9, so the distance is sqrt(36 + 62.41), about 9.92. Adding the two
        // gaps instead would give 13.9 and no release.
        moveTrain({30.f - 6.f, 4.f - 7.9f});  // 2D distance just under 10
        step();
        ASSERT_TRUE(bust->near());
        const auto bubbles = spawner.children();
        const int n = static_cast<int>(bubbles.size());
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 9);
        EXPECT_EQ(bust->made(), n);
        counts.insert(n);
        for (int k = 0; k < n; ++k) {
            const engine::Vec3 p = bubbles[static_cast<std::size_t>(k)]->transform().position();
            // The row starts 8 to the right of the spawner with 2 between bubbles: 38, 40 and so
            // on, up to 54 for a row of nine. Its height is -2.5 although the spawner stands at 4.
            EXPECT_FLOAT_EQ(p.x, 30.f + 8.f + 2.f * static_cast<float>(k)) << k;
            EXPECT_FLOAT_EQ(p.y, -2.5f) << k;
            const engine::Vec3 s = bubbles[static_cast<std::size_t>(k)]->transform().localScale();
            // Exact equality is right here, because a bubble is scaled alike in x and y; z keeps
            // 1.
            EXPECT_EQ(s.x, s.y);
            EXPECT_GE(s.x, 0.5f);
            EXPECT_LE(s.x, 1.f);
            EXPECT_EQ(s.z, 1.f);
        }
        // Puts the train right on the spawner, well inside the limit, where a second row would
        // appear if near() did not stop it.
        moveTrain({30.f, 4.f});
        step(3);
        EXPECT_EQ(static_cast<int>(spawner.children().size()), n) << "made only once";
    }
    EXPECT_GT(counts.size(), 1u) << "the row's length is drawn";
}

TEST_F(ReactiveElementsTest, ABubbleGoesOnAClickNotOnAPressAlone) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& bubble = e().instantiate(*tmpl("bubble"), {2.f, 1.f, 0.f});
    // The reference turns false once the bubble is gone, so it can be tested after the click when
    // `bubble` itself must no longer be used.
    const engine::ObjectRef ref = bubble.ref();
    step();
    press({2.f, 1.f});
    release({-3.f, -3.f});  // slid off before letting go
    EXPECT_TRUE(ref);
    press({2.f, 1.f});
    EXPECT_TRUE(ref);
    release({2.f, 1.f});
    EXPECT_FALSE(ref);
}

TEST_F(ReactiveElementsTest, SceneryTouchedByTheTrainGoesOnceItIsFarBehind) {
    ASSERT_TRUE(loadElementScene());
    {
        // The train needs a body and a collider for its overlap with the scenery to be noticed;
        // without gravity it stays at the height where it is put.
        engine::Engine::BuildScope scope(e());
        auto& rb = trainBody().addComponent<engine::Rigidbody2D>();
        rb.setGravityScale(0.f);
        trainBody().addComponent<engine::BoxCollider2D>();
    }
    auto makeScenery = [&](const std::string& name, float x) {
        engine::Engine::BuildScope scope(e());
        engine::GameObject& o = thing(name, {x, 0.f});
        auto& box = o.addComponent<engine::BoxCollider2D>();
        // A trigger reports the touch without pushing the train away.
        box.setTrigger(true);
        o.addComponent<DestroyObject>();
        return o.ref();
    };
    const engine::ObjectRef touched = makeScenery("touched", 0.f);
    const engine::ObjectRef untouched = makeScenery("untouched", 200.f);
    moveTrain({0.f, 0.f});
    step(3);
    ASSERT_TRUE(touched->getComponent<DestroyObject>()->marked());
    // The limit is 22 units, with the train to the left of the scenery: at 21.9 the object stays,
    // at 22.1 it goes.
    moveTrain({-21.9f, 0.f});
    step();
    EXPECT_TRUE(touched);
    moveTrain({-22.1f, 0.f});
    step();
    EXPECT_FALSE(touched);
    // The gap is now 1200 units, so distance alone does not remove an object; it must have been
    // marked by a touch first.
    moveTrain({-1000.f, 0.f});
    step(2);
    EXPECT_TRUE(untouched) << "never touched, it stays however far the train goes";
}

TEST_F(ReactiveElementsTest, ATapAnimatesAndSoundsAndOnTheEngineRecordsTheTapWithOneToot) {
    ASSERT_TRUE(loadElementScene());
    struct Case {
        const char* name;
        bool isEngine;
    };
    for (const Case c : {Case{"bird", false}, Case{"body", true}}) {
        SCOPED_TRACE(c.name);
        // The flag is static, so it is cleared for each case; otherwise a true value from earlier
        // would spoil the check on the bird.
        GameManager::tapOnEngine = false;
        engine::GameObject* o = nullptr;
        {
            engine::Engine::BuildScope scope(e());
            o = c.isEngine ? &trainBody() : &thing(c.name, {0.f, 0.f});
            o->transform().setPosition({0.f, 0.f, 0.f});
            o->addComponent<engine::BoxCollider2D>().setTrigger(true);
            o->addComponent<engine::Animator>();
            auto& source = o->addComponent<engine::AudioSource>();
            // Switched off so that playCount() counts taps alone.
            source.playOnAwake = false;
            source.clip = e().content()->findClip("pop");
            if (c.isEngine) o->addComponent<TrainBody>();
            o->addComponent<OnTouchPlayAnimation>();
        }
        step();
        // The counts add up over two taps, so each tap must add exactly one trigger and one sound.
        // They are read before the release, which shows that the press is what acts.
        for (int k = 1; k <= 2; ++k) {
            press({0.f, 0.f});
            EXPECT_EQ(o->getComponent<engine::Animator>()->triggerCount("onTouch"), k);
            EXPECT_EQ(o->getComponent<engine::AudioSource>()->playCount(), k) << "one sound a tap";
            EXPECT_EQ(GameManager::tapOnEngine, c.isEngine);
            release({0.f, 0.f});
        }
        // The bird stands at the origin, where the train body is pressed in the next case, so it
        // is removed first. The body belongs to the scene and stays.
        if (!c.isEngine) e().destroy(*o);
        step();
    }
}

TEST_F(ReactiveElementsTest, TheApproachAnimationFiresOnceWithinItsLimitOrFiveMoreWhenFast) {
    struct Case {
        const char* what;
        // The sign matters: a train 50 past the element has a gap of -50, which is below the limit
        // and still fires.
        float gap;  // element x - train x
        float speed;
        bool fires;
    };
    // The limit is 21, or 26 at speeds above 8. A gap of 25.9 therefore fires at 8.5 but not at
    // exactly 8.
    const std::vector<Case> cases = {
        {"slow, just inside", 20.9f, 0.f, true},    {"slow, just outside", 21.1f, 0.f, false},
        {"at 8 is not fast", 25.9f, 8.f, false},    {"fast, just inside", 25.9f, 8.5f, true},
        {"fast, just outside", 26.1f, 8.5f, false}, {"already passed", -50.f, 0.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadElementScene());
        {
            engine::Engine::BuildScope scope(e());
            auto& rb = trainBody().addComponent<engine::Rigidbody2D>();
            rb.setGravityScale(0.f);
        }
        engine::GameObject* element = nullptr;
        {
            engine::Engine::BuildScope scope(e());
            element = &thing("rabbit", {100.f, 0.f});
            element->addComponent<engine::Animator>();
            element->addComponent<PlayAnime_near>();
        }
        moveTrain({100.f - c.gap, 0.f});
        // Moving up or down keeps the horizontal gap.
        trainBody().getComponent<engine::Rigidbody2D>()->setVelocity({0.f, c.speed});
        step();
        EXPECT_EQ(element->getComponent<PlayAnime_near>()->near(), c.fires);
        EXPECT_EQ(element->getComponent<engine::Animator>()->triggerCount("isNear"),
                  c.fires ? 1 : 0);
        // Further steps inside the limit must not trigger again; at most one also fits the cases
        // that never fire.
        step(3);
        EXPECT_LE(element->getComponent<engine::Animator>()->triggerCount("isNear"), 1);
    }
}

TEST_F(ReactiveElementsTest, SmokeSitsOnTheChimneyOfAPlainOrAMirroredHouse) {
    struct Case {
        const char* what;
        float turnAboutY;  // degrees
        // The world x of the smoke: 0.5 + 10 - 1.82 = 8.68 for the plain house, and 10 + 0.5 +
        // 3.52 - 1.6 = 12.42 for the one turned half round.
        float expectedX;
    };
    // The smoke template stands at x 0.5; the house at x 10.
    for (const Case& c : {Case{"plain", 0.f, 0.5f + 10.f - 1.82f},
                          Case{"mirrored", 180.f, 10.f + 0.5f + 3.52f - 1.6f}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(loadElementScene());
        engine::GameObject* house = nullptr;
        {
            engine::Engine::BuildScope scope(e());
            house = &thing("house", {10.f, -1.f});
            house->transform().setRotation(
                glm::angleAxis(glm::radians(c.turnAboutY), engine::Vec3(0.f, 1.f, 0.f)));
            house->addComponent<House_Smoke>().smoke = tmpl("smoke");
        }
        step();
        ASSERT_EQ(house->children().size(), 1u);
        const engine::Vec3 p = house->children().front()->transform().position();
        // Compared with a tolerance because the half turn of the parent goes through rounded
        // trigonometry.
        EXPECT_NEAR(p.x, c.expectedX, 1e-4f);
        EXPECT_FLOAT_EQ(p.y, 3.04f);
        EXPECT_NEAR(house->getComponent<House_Smoke>()->smokeX(), c.expectedX, 1e-4f);
    }
}

TEST_F(ReactiveElementsTest, AnAnimationSoundFallsSilentOnceTheTrainIsFifteenPast) {
    ASSERT_TRUE(loadElementScene());
    // Both objects get the same place and the same silent source, so playAudio() is the one thing
    // that sets them apart. The returned pointer is only borrowed; the engine owns the object.
    auto makeSounding = [&](const std::string& name) {
        engine::Engine::BuildScope scope(e());
        engine::GameObject& o = thing(name, {50.f, 0.f});
        auto& source = o.addComponent<engine::AudioSource>();
        source.playOnAwake = false;
        source.clip = e().content()->findClip("long");
        o.addComponent<AnimationSound>();
        return &o;
    };
    engine::GameObject* called = makeSounding("called");
    engine::GameObject* never = makeSounding("never");
    step();
    moveTrain({0.f, 0.f});
    called->getComponent<AnimationSound>()->playAudio();
    // The flag comes from playAudio() and not from the distance: the train is still 50 units away.
    EXPECT_TRUE(called->getComponent<AnimationSound>()->near());
    EXPECT_EQ(called->getComponent<engine::AudioSource>()->playCount(), 1);
    // The sources stand at 50, so 64.9 is 14.9 past them and 65.1 is 15.1 past. Silence means that
    // the source component is disabled, which is why enabled() is checked.
    moveTrain({64.9f, 0.f});
    step();
    EXPECT_TRUE(called->getComponent<engine::AudioSource>()->enabled());
    moveTrain({65.1f, 0.f});
    step();
    EXPECT_FALSE(called->getComponent<engine::AudioSource>()->enabled());
    EXPECT_TRUE(never->getComponent<engine::AudioSource>()->enabled()) << "never played";
}

TEST_F(ReactiveElementsTest, APressedColliderPlaysItsClickAnimation) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject* o = nullptr;
    {
        engine::Engine::BuildScope scope(e());
        o = &thing("sign", {1.f, 1.f});
        o->addComponent<engine::BoxCollider2D>().setTrigger(true);
        o->addComponent<engine::Animator>();
        o->addComponent<DetectCollision>();
    }
    step();
    // Capture starts after the setup step, so the two messages looked for below come from this
    // press and release.
    engine::LogCapture log;
    press({1.f, 1.f});
    // Read before the release, so the press alone must have set off the animation.
    EXPECT_EQ(o->getComponent<engine::Animator>()->triggerCount("isClick"), 1);
    release({1.f, 1.f});
    // The texts are matched letter for letter as the component logs them, odd spelling included.
    EXPECT_TRUE(log.contains("Enetr......"));
    EXPECT_TRUE(log.contains("Exit......"));
}

}  // namespace
}  // namespace tk_test
