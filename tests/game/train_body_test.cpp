// The train's engine: ride statistics reset, taps through the pointer path, bombs.
#include <gtest/gtest.h>

#include <string>

#include "elements/pipe.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/game/train_world.h"
#include "train/train_body.h"

namespace tk_test {
namespace {

// Sets an engine with a 2 x 2 box at the world origin, in the middle of the camera's view, so that
// a touch at the screen's centre lands on it. The pointers stay null until engineBody has run, and
// button stays null for a ride without one.
class TrainBodyTest : public TrainWorld {
  protected:
    // The engine at the centre of the view, its driver and (optionally) the play button.
    TrainBody& engineBody(bool withButton) {
        engine::GameObject& cam = object("Main Camera", {0.f, 0.f}, "MainCamera");
        cam.transform().setPosition({0.f, 0.f, -10.f});
        cam.addComponent<engine::Camera>();
        driver = &object("dino");
        driverAnime = &driver->addComponent<engine::Animator>();
        if (withButton) button = &object("playBtn");

        // The driver and button exist before the scope opens, so both references can be set while
        // the body is still being built.
        engine::Engine::BuildScope scope(e);
        engine::GameObject& b = object("body", {0.f, 0.f}, "body");
        auto& rb = b.addComponent<engine::Rigidbody2D>();
        rb.setGravityScale(0.f);
        b.addComponent<engine::BoxCollider2D>().setSize({2.f, 2.f});
        sound = &b.addComponent<engine::AudioSource>();
        // Without this a sound at wake could add to playCount, which the tests compare with the
        // number of taps.
        sound->playOnAwake = false;
        auto& body = b.addComponent<TrainBody>();
        body.obj = driver->ref();
        if (button != nullptr) body.playBtn = button->ref();
        return body;
    }

    // Press and release are queued in separate frames, so one call is one complete tap and
    // advances the game by two steps.
    void tapCentre() {
        const engine::Vec2 centre{e.screenWidth() / 2.f, e.screenHeight() / 2.f};
        e.input().queue({engine::PointerPhase::Down, 0, centre});
        e.step(kDt);
        e.input().queue({engine::PointerPhase::Up, 0, centre});
        e.step(kDt);
    }

    engine::GameObject* driver = nullptr;
    engine::GameObject* button = nullptr;
    engine::Animator* driverAnime = nullptr;
    engine::AudioSource* sound = nullptr;
};

// The statics are set to non-default values first, so the checks can pass only if the start of the
// ride really resets them.
TEST_F(TrainBodyTest, StartResetsTheRideStatisticsAndHidesTheButton) {
    TrainBody::trainTapStatus = true;
    TrainBody::tapObjectCount = 12;
    Pipe::pipeTapStatus = true;
    engineBody(true);
    e.step(kDt);
    EXPECT_FALSE(TrainBody::trainTapStatus);
    EXPECT_EQ(TrainBody::tapObjectCount, 0);
    EXPECT_FALSE(Pipe::pipeTapStatus);
    EXPECT_FALSE(button->activeSelf());
}

TEST_F(TrainBodyTest, EachTapAnimatesSoundsAndTogglesTheButton) {
    engineBody(true);
    e.step(kDt);
    struct After {
        bool shown;
        int touches;
    };
    // The counts are cumulative: the button starts hidden, shows after taps 1 and 3 and hides
    // after tap 2.
    for (const After& expected : {After{true, 1}, After{false, 2}, After{true, 3}}) {
        tapCentre();
        SCOPED_TRACE(expected.touches);
        EXPECT_EQ(button->activeSelf(), expected.shown);
        EXPECT_EQ(driverAnime->triggerCount("onTouch"), expected.touches);
        EXPECT_EQ(sound->playCount(), expected.touches);
        EXPECT_TRUE(TrainBody::trainTapStatus);
    }
}

// playBtn is left unset here, so the tap has no button to toggle but must still set the flag and
// animate the driver.
TEST_F(TrainBodyTest, WithoutAPlayButtonATapStillCounts) {
    engineBody(false);
    e.step(kDt);
    tapCentre();
    EXPECT_TRUE(TrainBody::trainTapStatus);
    EXPECT_EQ(driverAnime->triggerCount("onTouch"), 1);
}

TEST_F(TrainBodyTest, ABombItRunsIntoIsSetOffAndGoesOneAndAHalfSecondsLater) {
    TrainBody& body = engineBody(false);
    e.step(kDt);
    auto* rb = body.gameObject().getComponent<engine::Rigidbody2D>();
    for (const char* tag : {"bomb", "Untagged"}) {
        engine::GameObject& thing = object(std::string(tag) + " thing", {3.f, 0.f}, tag);
        auto& thingAnime = thing.addComponent<engine::Animator>();
        thing.addComponent<engine::BoxCollider2D>();
        // The reference tests false once the object is gone, whereas using `thing` after that
        // would be invalid.
        const engine::ObjectRef ref = thing.ref();
        // Both rounds share one engine body, so it goes back to the origin each time. At 20 units
        // a second the 3 units between the centres take 0.15 s.
        body.gameObject().transform().setPosition({0.f, 0.f, 0.f});
        rb->setVelocity({20.f, 0.f});
        // Negative means no touch yet. The loop stops at the first trigger, or runs all 50 frames
        // for the untagged thing.
        double touched = -1.0;
        for (int frame = 0; frame < 50 && touched < 0.0; ++frame) {
            e.step(kDt);
            if (thingAnime.triggerCount("isTouch") > 0) touched = now();
        }
        rb->setVelocity({0.f, 0.f});
        SCOPED_TRACE(tag);
        if (std::string(tag) == "bomb") {
            ASSERT_GT(touched, 0.0);
            // The two waits bracket the 1.5 s delay: the bomb must still exist after 1.4 s and be
            // gone after 1.6 s.
            runFor(1.4f);
            EXPECT_TRUE(ref);
            runFor(0.2f);
            EXPECT_FALSE(ref);
        } else {
            EXPECT_LT(touched, 0.0);
            runFor(2.f);
            EXPECT_TRUE(ref);
            // Nothing else removes the untagged thing, so the test does.
            e.destroy(thing);
        }
    }
}

}  // namespace
}  // namespace tk_test
