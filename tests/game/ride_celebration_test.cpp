// The end-of-ride party: nothing before the arrival; then one jingle, the driver waving and the
// balloons rising across the view a few at a time, each removed after its lifetime.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "app/ride_celebration.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "tests/support/temp_dir.h"
#include "train/plat_form.h"

namespace {

// Builds the camera, the driver and the celebration host in code, without a scene file, so a test
// only has to set the arrival flag and step the time.
class RideCelebrationTest : public ::testing::Test {
  protected:
    RideCelebrationTest() {
        registerGameComponents(engine::content::ComponentRegistry::global());
        // Statics outlive any one engine, so they are reset before this engine exists.
        GameStatics::resetAll();
        std::string error;
        balloon_ = engine::content::ContentLibrary::parseTemplate(
            R"({"name": "Balloon", "components": [{"type": "SpriteRenderer"}]})", "b.json", &error);
        EXPECT_NE(balloon_, nullptr) << error;
        engine::EngineConfig config;
        config.dataDir = dir_ / "data";
        e_ = std::make_unique<engine::Engine>(config);
        engine::GameObject& cam = e_->createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({100.f, 0.f, -10.f});
        cam.addComponent<engine::Camera>();
        engine::GameObject& driverObject = e_->createObject("dino");
        driver_ = &driverObject.addComponent<engine::Animator>();
        engine::GameObject& host = e_->createObject("Celebration");
        // The scope stays open to the end of the constructor, so playOnAwake, the balloon template
        // and the references are all set before it closes.
        engine::Engine::BuildScope scope(*e_);
        jingle_ = &host.addComponent<engine::AudioSource>();
        jingle_->playOnAwake = false;
        party_ = &host.addComponent<RideCelebration>();
        party_->balloon = balloon_.get();
        party_->count = 6;
        party_->lifetime = 3.f;
        party_->driver = driverObject.getComponentRef<engine::Animator>();
        party_->jingle = host.getComponentRef<engine::AudioSource>();
    }

    int balloons() const {
        int n = 0;
        for (const auto* o : e_->objects()) n += !o->destroyed() && o->name() == "Balloon(Clone)";
        return n;
    }
    // Counts 60 steps to the second. The added half rounds to the nearest step: 0.1 s gives about
    // 6.5, cut to 6, even if the product lands just under 6.
    void runFor(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds * 60.f + 0.5f); ++k) e_->step();
    }

    tk_test::TempDir dir_{"celebration"};
    // Declared before the engine and so destroyed after it, because party_->balloon is a bare
    // pointer to this template.
    std::unique_ptr<engine::content::Template> balloon_;
    std::unique_ptr<engine::Engine> e_;
    // These three point at components the engine owns and are valid only while e_ lives.
    engine::Animator* driver_ = nullptr;
    engine::AudioSource* jingle_ = nullptr;
    RideCelebration* party_ = nullptr;
};

TEST_F(RideCelebrationTest, WaitsForTheArrivalThenCelebratesOnce) {
    runFor(2.f);
    EXPECT_FALSE(party_->celebrated());
    EXPECT_EQ(balloons(), 0);
    EXPECT_EQ(jingle_->playCount(), 0);

    PlatForm::trainArrived = true;
    runFor(0.1f);
    EXPECT_TRUE(party_->celebrated());
    EXPECT_EQ(jingle_->playCount(), 1);
    EXPECT_EQ(driver_->triggerCount("onTouch"), 1);
    EXPECT_LT(balloons(), 6);  // a few at a time
    // Now 1.6 s after the arrival, still inside the 3 s lifetime, so all six balloons can be
    // counted together.
    runFor(1.5f);
    EXPECT_EQ(balloons(), 6);
    EXPECT_EQ(driver_->triggerCount("onTouch"), 2);
    // Spread across the view, starting below it.
    const engine::Camera* cam = e_->mainCamera();
    for (const auto* o : e_->objects()) {
        if (o->name() != "Balloon(Clone)") continue;
        // The distance is taken from x = 100, where the constructor put the camera, not from the
        // world's origin.
        EXPECT_LE(std::abs(o->transform().position().x - 100.f), cam->halfWidth());
    }
    // Now 4.6 s after the arrival: the last balloon was out by 1.6 s, so its 3 s are over.
    runFor(3.f);
    EXPECT_EQ(balloons(), 0);  // each gone after its lifetime
    EXPECT_EQ(jingle_->playCount(), 1);
}

}  // namespace
