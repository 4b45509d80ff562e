// A short ride through the shipped toy segments, played with scripted touches as a child would:
// the train is driven by presses ahead of it, the rubber duck and a letter block are picked up
// (the block dropped into the toy box turns into a stone and goes), the toy box is held, the
// weight is swung round its chain while the drive stands still, the spring glove is tapped, and
// the train's passage lets the present drop, sends the butterfly off and takes the weight's rig
// away behind it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

#include "app/game_components.h"
#include "app/game_statics.h"
#include "elements/drag_object.h"
#include "elements/fly_object.h"
#include "elements/spring_element.h"
#include "elements/tap_to_drop.h"
#include "elements/weight.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene_manager.h"
#include "tests/support/temp_dir.h"
#include "train/move_train_by_touch.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using json = nlohmann::json;

Vec2 flat(engine::Vec3 v) {
    return {v.x, v.y};
}

class ToyRideTest : public ::testing::Test {
  protected:
    ToyRideTest() {
        registerGameComponents(engine::content::ComponentRegistry::global());
        GameStatics::resetAll();
        // The shipped templates, art table and animations, with a scene of our own.
        const fs::path shipped = fs::path(TK_SOURCE_DIR) / "content";
        fs::create_directories(dir_ / "content");
        for (const char* part : {"templates", "animations"}) {
            fs::copy(shipped / part, dir_ / ("content/" + std::string(part)),
                     fs::copy_options::recursive);
        }
        fs::copy_file(shipped / "assets.json", dir_ / "content/assets.json");
        const json scene = {
            {"objects",
             {{{"name", "Main Camera"},
               {"tag", "MainCamera"},
               {"position", {15, 0, -2}},
               {"components", {{{"type", "Camera"}, {"orthographicSize", 8.5}}}}},
              {{"id", "body"},
               {"name", "body"},
               {"tag", "body"},
               {"position", {8, -2.55, -0.2}},
               {"components",
                {{{"type", "Rigidbody2D"},
                  {"mass", 6},
                  {"gravityScale", 0},
                  {"freezePositionY", true},
                  {"freezeRotation", true},
                  {"linearDrag", 1.5}},
                 {{"type", "BoxCollider2D"}, {"size", {2.4, 1.2}}}}}},
              {{"id", "drive"},
               {"name", "TrainDrive"},
               {"components",
                {{{"type", "AudioSource"}, {"playOnAwake", false}},
                 {{"type", "MoveTrainByTouch"}, {"trainEngine", {{"object", "body"}}}}}}}}}};
        dir_.write("content/scenes/ToyRide.json", scene.dump());
        dir_.write("content/build.json", R"({"scenes": ["ToyRide"]})");
        engine::EngineConfig config;
        config.contentDir = dir_ / "content";
        config.dataDir = dir_ / "data";
        config.seed = 4;
        engine_ = std::make_unique<engine::Engine>(config);
    }
    ~ToyRideTest() override {
        engine_.reset();
        GameStatics::resetAll();
    }

    engine::Engine& e() { return *engine_; }
    engine::GameObject& train() { return *e().find("body"); }
    float trainX() { return train().transform().position().x; }
    engine::Rigidbody2D& trainBody() { return *train().getComponent<engine::Rigidbody2D>(); }

    engine::GameObject& place(const std::string& segment, float x) {
        return e().instantiate(*e().content()->findTemplate(segment), {x, 0.f, 0.f});
    }
    // One frame; the camera keeps the train 7 units left of the screen's middle.
    void frame() {
        e().step(1.f / 60.f);
        e().mainCamera()->transform().setPosition({trainX() + 7.f, 0.f, -2.f});
    }
    void frames(int n) {
        for (int k = 0; k < n; ++k) frame();
    }
    void finger(engine::PointerPhase phase, Vec2 world) {
        e().input().queue({phase, 0, e().mainCamera()->worldToScreen(world)});
        frame();
    }
    // Holds a finger on the ground ahead of the engine until the train has passed `x`, then
    // lets go and waits for the train to roll to a stop.
    void driveTo(float x) {
        finger(engine::PointerPhase::Down, {trainX() + 9.f, -7.f});
        for (int k = 0; k < 60 * 60 && trainX() < x; ++k) frame();
        finger(engine::PointerPhase::Up, {trainX() + 9.f, -7.f});
        for (int k = 0; k < 60 * 10 && trainBody().speed() > 0.05f; ++k) frame();
    }
    // Presses a toy, drags it through `path` a few frames a point, and lets go at the end.
    void drag(engine::GameObject& toy, std::initializer_list<Vec2> path) {
        Vec2 at = flat(toy.transform().position());
        finger(engine::PointerPhase::Down, at);
        for (Vec2 p : path) {
            finger(engine::PointerPhase::Move, p);
            frames(4);
            at = p;
        }
        finger(engine::PointerPhase::Up, at);
    }

    tk_test::TempDir dir_{"toy-ride"};
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(ToyRideTest, EveryToyAlongTheRideAnswersTheChildAndTheTrain) {
    ASSERT_TRUE(e().content()->ok()) << e().content()->error();
    ASSERT_TRUE(e().scenes().loadSceneNow("ToyRide"));
    place("ground", 0.f);
    engine::GameObject& playyard = place("playyard", 30.f);
    engine::GameObject& toyyard = place("toyyard", 60.f);
    place("ground", 90.f);
    place("ground", 120.f);
    frames(4 * 60);  // the chain falls and hangs before the train comes

    engine::GameObject& duck = *playyard.findChild("Duck");
    engine::GameObject* block = nullptr;
    for (engine::GameObject* c : playyard.children())
        if (c->name() == "ToyBlock" && block == nullptr) block = c;
    ASSERT_NE(block, nullptr);
    engine::GameObject& toyBox = *playyard.findChild("ToyBox");
    auto* fly = playyard.findChild("Butterfly")->getComponent<FlyObject>();
    auto* drop = playyard.findChild("Cloud/Present")->getComponent<TapToDrop>();
    engine::GameObject& rig = *toyyard.findChild("WeightRig");
    auto* weight = rig.findChild("Weight")->getComponent<Weight>();
    auto* spring = toyyard.findChild("SpringToy")->getComponent<Spring_Element>();
    const engine::ObjectRef blockRef = block->ref();
    const engine::ObjectRef rigRef = rig.ref();
    const engine::ObjectRef presentRef = drop->gameObject().ref();

    // The shelf comes into view: pick up the duck, and drop a block into the toy box.
    driveTo(24.f);
    const Vec2 duckTo = flat(duck.transform().position()) + Vec2(2.f, 1.5f);
    finger(engine::PointerPhase::Down, flat(duck.transform().position()));
    EXPECT_TRUE(duck.getComponent<DragObject>()->dragging());
    finger(engine::PointerPhase::Move, duckTo);
    frames(2);
    EXPECT_NEAR(glm::length(flat(duck.transform().position()) - duckTo), 0.f, 0.05f);
    finger(engine::PointerPhase::Up, duckTo);
    EXPECT_FALSE(duck.getComponent<DragObject>()->dragging());
    const Vec2 boxTop = flat(toyBox.transform().position()) + Vec2(0.f, 2.6f);
    drag(*block, {boxTop + Vec2(-3.f, 1.f), boxTop});
    frames(60);
    ASSERT_NE(blockRef.get(), nullptr);
    EXPECT_TRUE(blockRef->compareTag("stone"));
    frames(6 * 60);
    EXPECT_EQ(blockRef.get(), nullptr);  // a stone lasts 6 seconds

    // Holding the toy box keeps the drive from answering the same touch.
    finger(engine::PointerPhase::Down, flat(toyBox.transform().position()) + Vec2(0.f, 0.7f));
    frames(10);
    EXPECT_TRUE(MoveTrainByTouch::tapObjTouch);
    EXPECT_LT(trainBody().speed(), 0.05f);
    finger(engine::PointerPhase::Up, flat(toyBox.transform().position()));
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);

    // On past the butterfly and under the present, up to the weight.
    EXPECT_FALSE(fly->flown());
    driveTo(58.f);
    EXPECT_TRUE(fly->flown());
    EXPECT_TRUE(drop->released());

    // Swing the weight round its chain: 8.15 from the chain's root, the drive held.
    const Vec2 root = flat(weight->chainRoot()->transform().position());
    finger(engine::PointerPhase::Down, flat(weight->transform().position()));
    ASSERT_TRUE(weight->held());
    for (Vec2 to : {root + Vec2(-5.f, -3.f), root + Vec2(-2.f, 0.f), root + Vec2(3.f, -6.f)}) {
        finger(engine::PointerPhase::Move, to);
        frames(5);
        EXPECT_NEAR(glm::length(flat(weight->transform().position()) - root), 8.15f, 1e-3f);
        EXPECT_TRUE(MoveTrainByTouch::tapObjTouch);
        EXPECT_LT(trainBody().speed(), 0.05f);
    }
    finger(engine::PointerPhase::Up, root);
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
    frames(3 * 60);

    // Nearer than 22 to the spring: it has kicked; a tap on the glove makes it punch again.
    driveTo(64.f);
    EXPECT_TRUE(spring->near());
    engine::Rigidbody2D* glove = spring->weight();
    ASSERT_NE(glove, nullptr);
    frames(4 * 60);  // the first punch has died down
    finger(engine::PointerPhase::Down, flat(glove->transform().position()));
    frames(2);
    EXPECT_LT(glove->velocity().x, -5.f);
    finger(engine::PointerPhase::Up, flat(glove->transform().position()));

    // The train runs into the weight and on: the rig goes once the train is 22.5 past it.
    driveTo(88.f);
    ASSERT_GE(trainX(), 88.f);
    ASSERT_NE(rigRef.get(), nullptr);  // still nearer than 22.5
    EXPECT_TRUE(weight->marked());
    driveTo(110.f);
    ASSERT_GE(trainX(), 110.f);
    EXPECT_EQ(rigRef.get(), nullptr);
    EXPECT_EQ(presentRef.get(), nullptr);  // and the present, 20 past its cloud
}

}  // namespace
