// Tap-to-burst elements: a tap counts, sounds, bursts in the element's colour and removes the
// element when its sound ends; bombs only animate; burst templates are taken in rotation across
// elements and scenes. Self-removing elements count their removals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/disappear_on_tap.h"
#include "elements/html_color.h"
#include "elements/on_tap_destroy.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/content/template.h"
#include "engine/particle_burst.h"
#include "engine/sprite_renderer.h"
#include "ride/game_controller.h"
#include "tests/game/element_fixture.h"
#include "train/train_body.h"

namespace tk_test {
namespace {

using Option = OnTapDestroy::ColorList;

// Builds elements in a bare scene, taps them and checks the count, sound, burst and removal that
// follow. A test loads the scene, makes its elements, runs a frame so that they start and take
// their burst template and colour, and only then touches them. Tap counts and the template cursor
// are static, so they outlive elements and scenes and the expected numbers depend on their
// starting values. This helper reads expected colours with the game's own parser, which the last
// test checks against plain numbers.
engine::Color hex(const char* code) {
    engine::Color c;
    EXPECT_TRUE(parseHtmlColor(code, c)) << code;
    return c;
}

class TapToBurstTest : public ElementFixture {};

TEST_F(TapToBurstTest, EachOptionBurstsInItsColourFromTheTable) {
    struct Case {
        Option option;
        const char* name;
        const char* code;
    };
    const std::vector<Case> cases = {
        {Option::white_0, "white_0", "#FFFFFF"},
        {Option::red_1, "red_1", "#FF0000"},
        {Option::yellow_2, "yellow_2", "#FFFF00"},
        {Option::green_3, "green_3", "#19B400"},
        {Option::purple_4, "purple_4", "#7400FF"},
        {Option::orange_5, "orange_5", "#FF6347"},
        {Option::sky_blue_6, "sky_blue_6", "#0077FF"},
        {Option::pink_7, "pink_7", "#F300FF"},
        {Option::light_pink_8, "light_pink_8", "#F34F87"},
        {Option::grey_9, "grey_9", "#484848"},
    };
    ASSERT_TRUE(loadElementScene());
    float x = -8.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The enumeration's name ends in its own value.
        EXPECT_EQ(OnTapDestroy::kColorNames[static_cast<std::size_t>(c.option)], c.name);
        engine::GameObject& element = tapToBurst("fruit", {x, 0.f}, c.option);
        step();
        tap({x, 0.f});
        const auto& tapped = *element.getComponent<OnTapDestroy>();
        ASSERT_NE(tapped.lastBurst(), nullptr);
        const auto* burst = tapped.lastBurst()->getComponent<engine::ParticleBurst>();
        ASSERT_NE(burst, nullptr);
        // Checks the burst that was really created; the next line checks the colour the element
        // worked out for it. Either could be wrong alone.
        EXPECT_EQ(burst->tint(), hex(c.code));
        EXPECT_EQ(tapped.burstColor(), hex(c.code));
        // Ten elements 1.6 apart run from -8 to 6.4, so each tap lands on its own element.
        x += 1.6f;
    }
}

TEST_F(TapToBurstTest, APipeFlakeBurstsInItsOwnColourAndABadCodeInWhite) {
    ASSERT_TRUE(loadElementScene());
    const engine::Color flakeColour{0.2f, 0.8f, 0.4f, 1.f};
    engine::GameObject& flake = tapToBurst("snow_flower(Clone)", {-2.f, 0.f}, Option::red_1);
    // Set before the first step, because the burst colour is read after it and must come from the
    // sprite here, not from the red_1 option.
    flake.getComponent<engine::SpriteRenderer>()->color = flakeColour;
    // Only a copy of the flake template counts as a flake.
    engine::GameObject& lookalike = tapToBurst("snow_flower", {0.f, 0.f}, Option::red_1);
    engine::GameObject& broken = tapToBurst("odd", {2.f, 0.f}, Option::orange_5);
    // Index 5 is the entry orange_5 selects. Without a leading # the code does not parse, and the
    // colour falls back to a default Color, which is white.
    broken.getComponent<OnTapDestroy>()->colorsCode[5] = "tomato";
    step();
    EXPECT_EQ(flake.getComponent<OnTapDestroy>()->burstColor(), flakeColour);
    EXPECT_EQ(lookalike.getComponent<OnTapDestroy>()->burstColor(), hex("#FF0000"));
    EXPECT_EQ(broken.getComponent<OnTapDestroy>()->burstColor(), engine::Color{});
    tap({-2.f, 0.f});
    ASSERT_NE(flake.getComponent<OnTapDestroy>()->lastBurst(), nullptr);
    EXPECT_EQ(flake.getComponent<OnTapDestroy>()
                  ->lastBurst()
                  ->getComponent<engine::ParticleBurst>()
                  ->tint(),
              flakeColour);
}

TEST_F(TapToBurstTest, ATapCountsSoundsBurstsVanishesAndRemovesTheElementWhenItsSoundEnds) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& element = tapToBurst("apple", {1.f, 2.f}, Option::red_1, "long");
    // The handle turns false once the object is destroyed, so it can still be asked when the
    // element reference itself must no longer be used.
    const engine::ObjectRef ref = element.ref();
    step();
    press({1.f, 2.f});  // the press alone does it, in the frame it arrives
    EXPECT_EQ(TrainBody::tapObjectCount, 1);
    EXPECT_EQ(element.getComponent<engine::AudioSource>()->playCount(), 1);
    EXPECT_TRUE(element.getComponent<OnTapDestroy>()->soundPlaying());
    // Scaling to zero hides the element but keeps it alive, so its audio source can finish the
    // clip.
    EXPECT_EQ(element.transform().localScale(), engine::Vec3(0.f));
    const engine::GameObject* burst = element.getComponent<OnTapDestroy>()->lastBurst();
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->name(), "burst0(Clone)");
    EXPECT_EQ(engine::Vec2(burst->transform().position()), engine::Vec2(1.f, 2.f));
    release({1.f, 2.f});
    // Vanished: a second tap finds nothing to count.
    tap({1.f, 2.f});
    EXPECT_EQ(TrainBody::tapObjectCount, 1);
    // The two step counts bracket the end of the clip: the element must still be there after 50
    // more frames and be gone 12 later.
    step(50);  // the clip is one second long
    EXPECT_TRUE(ref) << "still sounding";
    step(12);
    EXPECT_FALSE(ref) << "gone once its sound ended";
}

TEST_F(TapToBurstTest, WithoutAClipTheElementGoesAtTheEndOfTheFrameOfTheTap) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& element = tapToBurst("mute", {0.f, 0.f}, Option::white_0, "");
    const engine::ObjectRef ref = element.ref();
    step();
    press({0.f, 0.f});
    // No further step is needed: press runs the frame in which the touch arrives, and the removal
    // takes effect at the end of that frame.
    EXPECT_FALSE(ref);
    EXPECT_EQ(TrainBody::tapObjectCount, 1);
    EXPECT_EQ(count("burst0(Clone)"), 1) << "the burst stays to play out";
}

TEST_F(TapToBurstTest, ABombOnlyAnimatesAndCountsEveryPress) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& bomb = tapToBurst("bomb", {0.f, 0.f}, Option::red_1, "pop", true);
    {
        engine::Engine::BuildScope scope(e());
        bomb.addComponent<engine::Animator>();
    }
    step();
    // An ordinary element shrinks to nothing at the first tap and cannot be hit again; the bomb
    // keeps its size, so all three taps must reach it.
    for (int k = 0; k < 3; ++k) tap({0.f, 0.f});
    EXPECT_EQ(TrainBody::tapObjectCount, 3);
    EXPECT_EQ(bomb.getComponent<engine::Animator>()->triggerCount("isTouch"), 3);
    EXPECT_EQ(bomb.getComponent<engine::AudioSource>()->playCount(), 0);
    EXPECT_EQ(bomb.getComponent<OnTapDestroy>()->lastBurst(), nullptr);
    EXPECT_EQ(bomb.transform().localScale(), engine::Vec3(1.f));
    // Counts the copies of both templates in the scene, so a burst would show up whichever of the
    // two it came from and even if the bomb had not recorded it.
    EXPECT_EQ(count("burst0(Clone)") + count("burst1(Clone)"), 0);
}

TEST_F(TapToBurstTest, AnElementThatFallsOffTheWorldGoesWithoutCounting) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& element = tapToBurst("falling", {0.f, -9.9f}, Option::red_1);
    const engine::ObjectRef ref = element.ref();
    step();
    EXPECT_TRUE(ref);
    // One step at -9.9 left the element alone, so the two heights bracket the limit closely.
    // Nobody tapped it, hence the count of 0.
    element.transform().setPosition({0.f, -10.01f, 0.f});
    step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(TrainBody::tapObjectCount, 0);
}

class BurstRotationTest : public ElementFixture {
  protected:
    BurstRotationTest() : ElementFixture(3) {}
    std::string effectOf(const engine::GameObject& o) {
        const auto* t = o.getComponent<OnTapDestroy>()->effect();
        // A missing template becomes a word in the compared list, so the test reports a mismatch
        // instead of crashing on a null pointer.
        return t != nullptr ? t->name() : "none";
    }
};

TEST_F(BurstRotationTest, ElementsTakeTheTemplatesInTurnAcrossScenes) {
    ASSERT_TRUE(loadElementScene());
    std::vector<engine::GameObject*> elements;
    for (int k = 0; k < 5; ++k) {
        elements.push_back(&tapToBurst("e" + std::to_string(k), {0.f, 0.f}, Option::red_1));
        step();  // started in order
    }
    std::vector<std::string> taken;
    for (const auto* o : elements) taken.push_back(effectOf(*o));
    // Three templates and five elements: the cursor runs 0, 1, 2, wraps to 0, then 1, and is left
    // at 2. The order holds only if the static cursor is 0 when the test begins.
    EXPECT_EQ(taken, (std::vector<std::string>{"burst0", "burst1", "burst2", "burst0", "burst1"}));
    EXPECT_EQ(GameController::mEffects, 2);
    // The cursor is never reset: the next scene goes on from it.
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& sixth = tapToBurst("e5", {0.f, 0.f}, Option::red_1);
    step();
    // The cursor was left at 2, so the new scene's first element takes burst2 and the cursor wraps
    // to 0. A reset on loading would have given burst0.
    EXPECT_EQ(effectOf(sixth), "burst2");
    EXPECT_EQ(GameController::mEffects, 0);
}

class FewerBurstsTest : public ElementFixture {
  protected:
    FewerBurstsTest() : ElementFixture(2) {}
};

TEST_F(FewerBurstsTest, ACursorBeyondASceneWithFewerTemplatesComesBackIntoRange) {
    ASSERT_TRUE(loadElementScene());
    GameController::mEffects = 5;  // left by a scene with more templates
    engine::GameObject& element = tapToBurst("e", {0.f, 0.f}, Option::red_1);
    step();
    // With two templates a cursor of 5 comes back to 5 % 2 = 1, hence burst1; moving on by one
    // gives 2, which wraps to 0.
    EXPECT_EQ(element.getComponent<OnTapDestroy>()->effect()->name(), "burst1");
    EXPECT_EQ(GameController::mEffects, 0);
}

TEST_F(TapToBurstTest, ASelfRemovingElementGoesWhenItsBindingCallsAndCountsOnce) {
    // The element's own event trigger calls DestroyObj on a press.
    const json element = {{"id", "leaf"},
                          {"name", "leaf"},
                          {"position", {3, 1, 0}},
                          {"components",
                           {{{"type", "BoxCollider2D"}, {"isTrigger", true}},
                            {{"type", "DisappearOnTap"}},
                            {{"type", "EventTrigger"},
                             {"onPress", {{{"object", "leaf"}, {"call", "DestroyObj"}}}}}}}};
    ASSERT_TRUE(loadElementScene({element})) << loadError();
    // Starting from 4 instead of 0 shows that a removal adds to the running count and does not
    // overwrite it.
    DisappearOnTap::tap_count = 4;  // from earlier taps in this ride
    step();
    ASSERT_NE(e().find("leaf"), nullptr);
    press({3.f, 1.f});
    EXPECT_EQ(DisappearOnTap::tap_count, 5);
    EXPECT_EQ(e().find("leaf"), nullptr);
    // Called twice before the frame ends, it still goes only once.
    engine::GameObject& twice = e().createObject("twice");
    auto& d = twice.addComponent<DisappearOnTap>();
    // Removal waits for the end of the frame, so the second call still reaches a live component.
    // The count must go from 5 to 6, not to 7.
    d.DestroyObj();
    d.DestroyObj();
    step();
    EXPECT_EQ(DisappearOnTap::tap_count, 6);
}

TEST(HtmlColorTest, ReadsTheColourCodesOfTheTablesAndRefusesTheRest) {
    struct Case {
        const char* code;
        bool ok;
        engine::Color colour;
    };
    // Expected values are the hex pairs over 255: 63 is 99 and 47 is 71. In the three-digit form
    // each digit is doubled, so 8 becomes 88, or 136. A fourth pair is the alpha, where 80 is 128;
    // without one the alpha is 1.
    const std::vector<Case> cases = {
        {"#FF6347", true, {1.f, 99.f / 255.f, 71.f / 255.f, 1.f}},
        {"#ff6347", true, {1.f, 99.f / 255.f, 71.f / 255.f, 1.f}},
        {"#F80", true, {1.f, 136.f / 255.f, 0.f, 1.f}},
        {"#00000080", true, {0.f, 0.f, 0.f, 128.f / 255.f}},
        {"FF6347", false, {}},
        {"#FF634", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Filled with a colour that no case expects and that differs from a default Color, so a
        // refused code that still wrote to the output would be noticed.
        engine::Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(parseHtmlColor(c.code, out), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.colour);
        } else {
            EXPECT_EQ(out, (engine::Color{0.5f, 0.5f, 0.5f, 0.5f})) << "left alone";
        }
    }
}

}  // namespace
}  // namespace tk_test
