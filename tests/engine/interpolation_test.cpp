// Interpolated drawing of rigid bodies: 60 Hz frames over 50 Hz physics steps.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Rigidbody2D;
using engine::Vec2;
using engine::Vec3;

constexpr float kSpeed = 6.f;  // metres a second along x
constexpr float kFrame = 1.f / 60.f;

class InterpolationTest : public ::testing::Test {
  protected:
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = ::testing::TempDir() + "/interpolation";
        return c;
    }

    // A box without gravity sliding along x at kSpeed, each on a lane of its own.
    GameObject& slider(const std::string& name, bool interpolate) {
        GameObject* o = nullptr;
        {
            Engine::BuildScope scope(e);
            o = &e.createObject(name);
            o->transform().setPosition({0.f, 3.f * static_cast<float>(lanes_++), 0.f});
            auto& rb = o->addComponent<Rigidbody2D>();
            rb.setGravityScale(0.f);
            rb.setLinearDrag(0.f);
            rb.setAngularDrag(0.f);
            rb.setInterpolate(interpolate);
            o->addComponent<engine::BoxCollider2D>();
        }
        o->getComponent<Rigidbody2D>()->setVelocity({kSpeed, 0.f});
        return *o;
    }

    static float drawnX(const GameObject& o) { return o.transform().drawnPose().position.x; }
    static float physicsX(const GameObject& o) { return o.transform().position().x; }

    Engine e{config()};
    int lanes_ = 0;
};

TEST_F(InterpolationTest, InterpolatedBodyIsDrawnEvenlyWhileLogicKeepsTheSteppedPose) {
    GameObject& smooth = slider("smooth", true);
    GameObject& stepped = slider("stepped", false);
    for (int frame = 0; frame < 3; ++frame) e.step();  // under way from the first step on
    float lastDrawn = drawnX(smooth);
    int physicsStills = 0;
    for (int frame = 0; frame < 30; ++frame) {
        const float lastPhysics = physicsX(smooth);
        e.step();
        // One frame's travel every frame, never a still frame or a double one.
        EXPECT_NEAR(drawnX(smooth) - lastDrawn, kSpeed * kFrame, 1e-3f) << "frame " << frame;
        lastDrawn = drawnX(smooth);
        if (physicsX(smooth) == lastPhysics) ++physicsStills;
        // Game logic and physics see the stepped pose; a body without interpolation is drawn
        // there too.
        EXPECT_FLOAT_EQ(physicsX(smooth), smooth.getComponent<Rigidbody2D>()->position().x);
        EXPECT_FLOAT_EQ(drawnX(stepped), physicsX(stepped));
        EXPECT_FLOAT_EQ(physicsX(stepped), physicsX(smooth));
    }
    EXPECT_EQ(physicsStills, 5);  // every sixth frame has no physics step
}

TEST_F(InterpolationTest, ChildrenAreDrawnWithTheirBodysDrawnPose) {
    GameObject& body = slider("body", true);
    body.getComponent<Rigidbody2D>()->setAngularVelocity(90.f);
    GameObject& driver = e.createObject("driver");
    driver.setParent(&body, false);
    driver.transform().setLocalPosition({0.5f, 0.25f, -0.1f});
    GameObject& hat = e.createObject("hat");
    hat.setParent(&driver, false);
    hat.transform().setLocalPosition({0.f, 0.2f, 0.f});
    for (int frame = 0; frame < 13; ++frame) {
        e.step();
        const engine::DrawnPose b = body.transform().drawnPose();
        const engine::DrawnPose d = driver.transform().drawnPose();
        const Vec3 expected = b.transformPoint(driver.transform().localPosition());
        EXPECT_NEAR(d.position.x, expected.x, 1e-5f);
        EXPECT_NEAR(d.position.y, expected.y, 1e-5f);
        EXPECT_NEAR(d.angleZ(), b.angleZ(), 1e-3f);
        const Vec3 hatAt = d.transformPoint(hat.transform().localPosition());
        EXPECT_NEAR(hat.transform().drawnPose().position.x, hatAt.x, 1e-5f);
    }
    // Somewhere between two steps the drawn and the stepped pose differ, children included.
    EXPECT_NE(driver.transform().drawnPose().position.x, driver.transform().position().x);
}

TEST_F(InterpolationTest, MovedFromCodeShowsAtOnceWithoutASmear) {
    struct Case {
        const char* how;
        void (*move)(GameObject&, Vec2);
    };
    const Case cases[] = {
        {"transform",
         [](GameObject& o, Vec2 to) {
             o.transform().setPosition({to.x, to.y, 0.f});
         }},
        {"moveTo", [](GameObject& o, Vec2 to) { o.getComponent<Rigidbody2D>()->moveTo(to); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject& o = slider(c.how, true);
        for (int frame = 0; frame < 4; ++frame) e.step();
        c.move(o, {100.f, 0.f});
        // Drawn where it was put, at once.
        EXPECT_FLOAT_EQ(drawnX(o), 100.f);
        float last = drawnX(o);
        for (int frame = 0; frame < 12; ++frame) {
            e.step();
            // From there on it moves at most one frame's travel: nothing drawn between the old
            // place and the new one.
            EXPECT_GE(drawnX(o), last - 1e-4f) << "frame " << frame;
            EXPECT_LE(drawnX(o) - last, kSpeed * kFrame + 1e-3f) << "frame " << frame;
            last = drawnX(o);
        }
        e.destroyImmediate(o);
    }
}

TEST_F(InterpolationTest, TurnsTheShortWayBetweenSteps) {
    GameObject& wheel = slider("wheel", true);
    auto* rb = wheel.getComponent<Rigidbody2D>();
    rb->setVelocity({0.f, 0.f});
    rb->setAngularVelocity(-120.f);
    for (int frame = 0; frame < 3; ++frame) e.step();
    float last = wheel.transform().drawnPose().angleZ();
    for (int frame = 0; frame < 60; ++frame) {
        e.step();
        const float now = wheel.transform().drawnPose().angleZ();
        // Two degrees a frame clockwise, also across 0/360.
        EXPECT_NEAR(std::remainder(now - last, 360.f), -120.f * kFrame, 0.05f) << frame;
        last = now;
    }
}

}  // namespace
