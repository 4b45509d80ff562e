// Wheels sweep away the blocks and stones they run into, and nothing else.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/game/drive_fixture.h"
#include "train/train_wheel.h"

namespace {

using tk_test::DriveFixture;

// The tag is the only thing that varies between rows; the two objects are otherwise built the same
// way each time.
struct ObstacleCase {
    const char* tag;
    bool destroyed;
};

class TrainWheelTest : public DriveFixture, public ::testing::WithParamInterface<ObstacleCase> {};

TEST_P(TrainWheelTest, DestroysBlocksAndStonesOnContact) {
    const ObstacleCase c = GetParam();
    engine::GameObject* obstacle = nullptr;
    {
        // Both objects are built in one scope so that tag, sizes and radius are set before the
        // components wake.
        engine::Engine::BuildScope scope(e);
        obstacle = &e.createObject("obstacle");
        obstacle->setTag(c.tag);
        obstacle->addComponent<engine::BoxCollider2D>().setSize({2.f, 1.f});
        engine::GameObject& wheel = e.createObject("wheel");
        // With the box centred on the origin its top is at 0.5, and the circle's lowest point is
        // 1.5 - 0.4 = 1.1, so the wheel falls 0.6 before contact.
        wheel.transform().setPosition({0.f, 1.5f, 0.f});
        wheel.addComponent<engine::Rigidbody2D>();
        wheel.addComponent<engine::CircleCollider2D>().setRadius(0.4f);
        wheel.addComponent<TrainWheel>();
    }
    // Taken while the obstacle still exists: after the steps the raw pointer may dangle, whereas
    // the reference then tests false.
    const engine::ObjectRef ref = obstacle->ref();
    step(60);
    EXPECT_EQ(!ref, c.destroyed);
}

// The three false rows would fail for a wheel that destroyed whatever it touched.
INSTANTIATE_TEST_SUITE_P(Tags, TrainWheelTest,
                         ::testing::Values(ObstacleCase{"block", true}, ObstacleCase{"stone", true},
                                           ObstacleCase{"Untagged", false},
                                           ObstacleCase{"body", false},
                                           ObstacleCase{"Weight", false}));

}  // namespace
