// 2D physics layer: bodies, transform sync, contacts and triggers, joints, queries, lifecycle.
#include <gtest/gtest.h>

#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody2d.h"

namespace {

using engine::BodyType;
using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Engine;
using engine::GameObject;
using engine::HingeJoint2D;
using engine::Rigidbody2D;
using engine::SpringJoint2D;
using engine::Vec2;

// At this step 50 frames make one second, which is how the frame counts in the tests are to be
// read: run(25) is half a second of falling, about 1.28 units from rest.
constexpr float kDt = 0.02f;  // one physics step per frame

// Records the physics callbacks its object receives; an optional reaction runs on each.
struct ContactLog : engine::Component {
    std::vector<std::string> collisions;  // names of the other objects
    std::vector<std::string> triggers;
    std::vector<engine::Collision2D> details;
    std::function<void(GameObject& self, GameObject& other)> react;

    void onCollisionEnter2D(const engine::Collision2D& c) override {
        // The name is copied as text, so the record stays readable after the other object is
        // destroyed. The records are written before the reaction runs, because the reaction may
        // destroy the object that owns this log; nothing here touches the log after that call.
        collisions.push_back(c.other->name());
        details.push_back(c);
        if (react) react(gameObject(), *c.other.get());
    }
    void onTriggerEnter2D(engine::Collider2D& other) override {
        triggers.push_back(other.gameObject().name());
        if (react) react(gameObject(), other.gameObject());
    }
};

// Drops z, which the 2D simulation doesn't use, so that positions can be compared with those of a
// body.
Vec2 pos2(const GameObject& o) {
    const auto p = o.transform().position();
    return {p.x, p.y};
}

// Holds one engine for tests with a single scene. Tests that go through several cases build an
// engine per case from the same config, so that bodies, names and contacts left by one case can't
// reach the next.
class PhysicsTest : public ::testing::Test {
  protected:
    static engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = ::testing::TempDir() + "/physics";
        return c;
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) e.step(kDt);
    }

    // A box object; fields are set before the components wake, as the content builder does.
    GameObject& box(const std::string& name, Vec2 at, Vec2 size = {1.f, 1.f}, bool dynamic = true,
                    bool trigger = false) {
        // While the scope is open the new components stay asleep, so size and trigger flag are in
        // place when the shape is first made. Scopes nest: inside a caller's own scope, waking
        // waits until the outer one closes. The object belongs to the engine, so the returned
        // reference outlives the scope.
        Engine::BuildScope scope(e);
        GameObject& o = e.createObject(name);
        o.transform().setPosition({at.x, at.y, 0.f});
        if (dynamic) o.addComponent<Rigidbody2D>();
        auto& c = o.addComponent<BoxCollider2D>();
        c.setSize(size);
        c.setTrigger(trigger);
        return o;
    }

    // One unit high and centred at -0.5, so its top lies at y = 0 and it spans x from -20 to 20.
    // It has no Rigidbody2D and so doesn't fall. A crate one unit high comes to rest on it with
    // its centre at y = 0.5.
    GameObject& ground() { return box("ground", {0.f, -0.5f}, {40.f, 1.f}, false); }

    Engine e{config()};
};

// --- Bodies --------------------------------------------------------------------------------

TEST_F(PhysicsTest, BodyFallsUnderGravityAndItsTransformFollows) {
    GameObject& o = box("crate", {0.f, 10.f});
    auto* rb = o.getComponent<Rigidbody2D>();
    run(50);  // one second
    EXPECT_NEAR(rb->velocity().y, -9.81f, 0.2f);
    EXPECT_NEAR(rb->speed(), 9.81f, 0.2f);
    // The tolerance covers the difference between stepping and the exact formula. Box2D updates
    // the velocity before the position, so 50 steps fall 9.81 * 0.02 * 0.02 * 1275, about 5.00
    // units, where the formula gives 4.905.
    EXPECT_NEAR(pos2(o).y, 10.f - 0.5f * 9.81f, 0.3f);
    EXPECT_FLOAT_EQ(pos2(o).y, rb->position().y);
    EXPECT_FLOAT_EQ(pos2(o).x, 0.f);
}

TEST_F(PhysicsTest, GravityScaleZeroKeepsTheBodyStill) {
    // Set before the body is made (read from the field then), and on the live body.
    for (const bool beforeWaking : {true, false}) {
        SCOPED_TRACE(beforeWaking ? "before waking" : "on the live body");
        const std::string name = beforeWaking ? "early" : "late";
        {
            // This outer scope keeps the body from being made when box() returns. Without it the
            // "early" case would set the gravity scale on a live body, just as the "late" case
            // does further down.
            Engine::BuildScope scope(e);
            GameObject& o = box(name, {beforeWaking ? 0.f : 3.f, 5.f});
            if (beforeWaking) o.getComponent<Rigidbody2D>()->setGravityScale(0.f);
        }
        if (!beforeWaking) e.find(name)->getComponent<Rigidbody2D>()->setGravityScale(0.f);
    }
    run(50);
    for (const char* name : {"early", "late"}) {
        GameObject* o = e.find(name);
        SCOPED_TRACE(name);
        EXPECT_NEAR(pos2(*o).y, 5.f, 1e-4f);
        EXPECT_FLOAT_EQ(o->getComponent<Rigidbody2D>()->speed(), 0.f);
    }
}

// Pushes to the right at a point half a unit below the centre. The lever (0, -0.5) with the force
// (1, 0) gives a torque of +0.5, which turns the body counter-clockwise. With frozen rotation the
// same push may still move it but not tilt it.
TEST_F(PhysicsTest, ForceOffTheCentreTurnsTheBodyUnlessRotationIsFrozen) {
    struct Case {
        bool freezeRotation;
        bool turns;
    };
    for (const Case c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.freezeRotation);
        Engine local(config());
        GameObject* o;
        {
            Engine::BuildScope scope(local);
            o = &local.createObject("cart");
            auto& rb = o->addComponent<Rigidbody2D>();
            rb.setGravityScale(0.f);
            rb.setFreezeRotation(c.freezeRotation);
            o->addComponent<BoxCollider2D>();
        }
        auto* rb = o->getComponent<Rigidbody2D>();
        for (int i = 0; i < 25; ++i) {
            // Pushed forward below the centre, as the train drive does.
            rb->addForceAtPosition({1.f, 0.f}, rb->position() + Vec2(0.f, -0.5f));
            local.step(kDt);
        }
        EXPECT_GT(rb->velocity().x, 0.2f);
        const float angle = o->transform().angleZ();  // 0..360
        // The angle runs from 0 to 360, so a small clockwise turn reads as nearly a full circle.
        // Taking the smaller side makes 350 a tilt of 10, and keeps a tiny negative rounding error
        // from failing the frozen case.
        const float tilt = std::min(angle, 360.f - angle);
        if (c.turns) {
            EXPECT_GT(tilt, 5.f);
            EXPECT_GT(std::abs(rb->angularVelocity()), 1.f);
        } else {
            EXPECT_NEAR(tilt, 0.f, 1e-3f);
        }
    }
}

TEST_F(PhysicsTest, FrozenPositionAxisKeepsItsValue) {
    GameObject& o = box("slider", {2.f, 5.f});
    auto* rb = o.getComponent<Rigidbody2D>();
    // The flags stand for x, y and rotation in that order, so this freezes x alone. The strong
    // sideways force in the loop must then leave both the x position and the x velocity exactly as
    // they were.
    rb->setConstraints(true, false, false);
    for (int i = 0; i < 25; ++i) {
        rb->addForce({50.f, 0.f});
        e.step(kDt);
    }
    EXPECT_FLOAT_EQ(pos2(o).x, 2.f);
    EXPECT_FLOAT_EQ(rb->velocity().x, 0.f);
    EXPECT_LT(pos2(o).y, 4.5f);  // the free axis still falls

    rb->setConstraints(false, false, false);  // freed: the push now moves it
    // An impulse changes the velocity at once instead of over a step, so a single step is enough
    // to show that the axis is free again.
    rb->addForce({50.f, 0.f}, engine::ForceMode::Impulse);
    e.step(kDt);
    EXPECT_GT(pos2(o).x, 2.f);
}

TEST_F(PhysicsTest, AuthoredMassReplacesTheDensityMass) {
    GameObject& o = box("heavy", {0.f, 0.f}, {2.f, 2.f});  // density 1: 4 units
    auto* rb = o.getComponent<Rigidbody2D>();
    // The shape alone would give a mass of 4, from 2 x 2 at density 1. The body reports 1 because
    // the mass field, at its default here, wins over the density.
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 1.f);
    rb->setMass(3.f);
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 3.f);
    rb->setMass(5.f);
    // The step in between shows that the simulation doesn't bring the density mass back after the
    // field was set.
    e.step(kDt);
    EXPECT_FLOAT_EQ(rb->body()->GetMass(), 5.f);
}

TEST_F(PhysicsTest, TransformMovedByGameCodeTeleportsTheBody) {
    GameObject& o = box("jumper", {0.f, 5.f});
    auto* rb = o.getComponent<Rigidbody2D>();
    run(10);
    // The transform normally follows the body, so a position written by game code has to be
    // noticed and passed to the body before the step; otherwise the body would write its old
    // position back over it.
    o.transform().setPosition({20.f, 30.f, 0.f});
    o.transform().setAngleZ(90.f);
    e.step(kDt);
    EXPECT_NEAR(rb->position().x, 20.f, 1e-4f);
    // The body had fallen for 10 steps and falls for one more: 11 * 0.02 * 9.81 is about 2.16
    // units per second, which moves it some 0.04 down from 30. The same speed is what the velocity
    // check below looks for.
    EXPECT_NEAR(rb->position().y, 30.f, 0.1f);  // one step of falling from there
    EXPECT_NEAR(o.transform().angleZ(), 90.f, 1e-2f);
    EXPECT_LT(rb->velocity().y, -1.f);  // teleporting keeps the velocity
}

TEST_F(PhysicsTest, ColliderAddedBeforeItsRigidBodyAttachesToIt) {
    GameObject* o;
    {
        Engine::BuildScope scope(e);
        o = &e.createObject("late body");
        o->transform().setPosition({0.f, 5.f, 0.f});
        // The collider comes first on purpose. Both components wake when the scope closes, and the
        // collider must still find the body that was added after it.
        o->addComponent<BoxCollider2D>();
        o->addComponent<Rigidbody2D>();
    }
    // And a collider whose rigid body arrives afterwards, outside a build scope.
    GameObject& p = e.createObject("later body");
    p.transform().setPosition({5.f, 5.f, 0.f});
    // Outside a scope the collider is live before the object has a rigid body, so it has to move
    // over to the body when that one arrives.
    p.addComponent<CircleCollider2D>();
    p.addComponent<Rigidbody2D>();
    for (GameObject* obj : {o, &p}) {
        auto* c = obj->getComponent<engine::Collider2D>();
        EXPECT_EQ(c->attachedRigidbody(), obj->getComponent<Rigidbody2D>());
    }
    // One body per object: whatever the collider used before its rigid body came must not be left
    // in the world. For the same reason the point query below has to find the collider once, not
    // twice.
    EXPECT_EQ(e.physics().bodyCount(), 2u);
    run(10);
    EXPECT_LT(pos2(*o).y, 5.f);
    EXPECT_LT(pos2(p).y, 5.f);
    EXPECT_EQ(e.physics().overlapPoint(pos2(p)).size(), 1u);
}

TEST_F(PhysicsTest, ChildColliderRidesOnItsAncestorsBody) {
    GameObject& parent = box("train", {0.f, 5.f});
    GameObject& child = e.createObject("bumper");
    // Parented without keeping the world position, so the local position set next is measured from
    // the train: the bumper sits 2 units to its right.
    child.setParent(&parent, false);
    child.transform().setLocalPosition({2.f, 0.f, 0.f});
    // The child has no Rigidbody2D of its own. Its collider attaches to the body of the nearest
    // ancestor that has one, and the shape must fall along with the train.
    auto& c = child.addComponent<CircleCollider2D>();
    EXPECT_EQ(c.attachedRigidbody(), parent.getComponent<Rigidbody2D>());
    run(25);
    const Vec2 bumper = pos2(child);
    EXPECT_LT(bumper.y, 4.f);
    const auto hits = e.physics().overlapPoint(bumper);
    // Searched by address, because the query may also return other colliders at that point and its
    // order isn't relied on.
    EXPECT_NE(std::find(hits.begin(), hits.end(), &c), hits.end());
}

TEST_F(PhysicsTest, MovingAParentObjectCarriesItsChildBodies) {
    GameObject& rig = e.createObject("rig");
    GameObject& child = box("float", {1.f, 0.f});
    child.getComponent<Rigidbody2D>()->setGravityScale(0.f);
    // The child keeps its world position here, so its local position under the rig at the origin
    // is (1, 0). Moving the rig to (5, 2) must then put the body at (6, 2), although the child's
    // own local transform wasn't written.
    child.setParent(&rig);
    run(2);
    rig.transform().setPosition({5.f, 2.f, 0.f});
    e.step(kDt);
    EXPECT_NEAR(child.getComponent<Rigidbody2D>()->position().x, 6.f, 1e-4f);
    EXPECT_NEAR(child.getComponent<Rigidbody2D>()->position().y, 2.f, 1e-4f);
    EXPECT_NEAR(pos2(child).x, 6.f, 1e-4f);
}

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheSimulationAndComesBack) {
    GameObject& o = box("sleeper", {0.f, 5.f});
    // An inactive object is out of the queries as well as out of the motion, which is why the
    // point where it stands must come back empty.
    o.setActive(false);
    run(25);
    EXPECT_FLOAT_EQ(pos2(o).y, 5.f);
    EXPECT_TRUE(e.physics().overlapPoint({0.f, 5.f}).empty());
    o.setActive(true);
    // Half a second of falling from rest covers about 1.28 units, from 5 to about 3.7. A body that
    // stayed out of the simulation would still be at 5.
    run(25);
    EXPECT_LT(pos2(o).y, 4.f);
}

// --- Contacts and triggers -----------------------------------------------------------------

TEST_F(PhysicsTest, ContactBeginReachesBothObjectsOnce) {
    GameObject& g = ground();
    GameObject& crate = box("crate", {0.f, 2.f});
    auto& onGround = g.addComponent<ContactLog>();
    auto& onCrate = crate.addComponent<ContactLog>();
    // The crate falls 1.5 units, which takes about 0.55 s, and then lies on the ground for the
    // rest of the two seconds. Comparing the whole list with a single name shows that a lasting
    // contact isn't reported again in later steps.
    run(100);  // falls, lands, rests
    EXPECT_EQ(onGround.collisions, std::vector<std::string>{"crate"});
    EXPECT_EQ(onCrate.collisions, std::vector<std::string>{"ground"});
    EXPECT_TRUE(onGround.triggers.empty());
    ASSERT_EQ(onCrate.details.size(), 1u);
    const engine::Collision2D& hit = onCrate.details[0];
    // Each side gets the collision from its own point of view: collider is the receiver's shape,
    // otherCollider the one it met.
    EXPECT_EQ(hit.collider, crate.getComponent<engine::Collider2D>());
    EXPECT_EQ(hit.otherCollider, g.getComponent<engine::Collider2D>());
    EXPECT_NEAR(hit.point.y, 0.f, 0.1f);
    // Seen from the crate, the relative velocity points down. A fall of 1.5 units ends at sqrt(2 *
    // 9.81 * 1.5), about 5.4 units per second, so a limit of 3 leaves room for the stepping.
    EXPECT_GT(hit.relativeVelocity.y * -1.f, 3.f);  // the crate was falling onto the ground
}

TEST_F(PhysicsTest, ContactOnAChildColliderAlsoReachesTheBodysObject) {
    ground();
    GameObject* cart;
    GameObject* wheel;
    {
        Engine::BuildScope scope(e);
        cart = &e.createObject("cart");
        cart->transform().setPosition({0.f, 2.f, 0.f});
        cart->addComponent<Rigidbody2D>();
        wheel = &e.createObject("wheel");
        wheel->setParent(cart, false);
        // The wheel has a collider but no body, so its shape belongs to the cart's body. A contact
        // therefore has two receivers on this side, the object with the shape and the object with
        // the body.
        wheel->addComponent<CircleCollider2D>();
    }
    auto& onCart = cart->addComponent<ContactLog>();
    auto& onWheel = wheel->addComponent<ContactLog>();
    run(100);
    EXPECT_EQ(onWheel.collisions, std::vector<std::string>{"ground"});
    EXPECT_EQ(onCart.collisions, std::vector<std::string>{"ground"});
    ASSERT_EQ(onCart.details.size(), 1u);
    // The cart has no collider of its own. The record it receives names the wheel's, so a handler
    // on the body can tell which part was hit.
    EXPECT_EQ(onCart.details[0].collider, wheel->getComponent<engine::Collider2D>());
}

TEST_F(PhysicsTest, ResizingARestingColliderKeepsItsContact) {
    ground();
    // Placed with its lower edge at y = 0, so it touches the ground from the start and its one
    // contact is there before the resize.
    GameObject& crate = box("crate", {0.f, 0.5f});
    auto& onCrate = crate.addComponent<ContactLog>();
    run(50);
    ASSERT_EQ(onCrate.collisions.size(), 1u);
    // Changing scale and offset gives the collider a new outline. Removing the shape and adding
    // another would end the contact and report a second one, which the count after the next 25
    // frames would show.
    crate.transform().setLocalScale({3.f, 1.f, 1.f});
    crate.getComponent<BoxCollider2D>()->setOffset({0.1f, 0.f});
    run(25);
    EXPECT_EQ(onCrate.collisions.size(), 1u);         // the same contact, not a new one
    // Three units wide means 1.5 to each side, and the offset moves the shape further right, so
    // the point lies inside rather than on the border. At the old width the shape ended about 0.5
    // from the centre.
    const Vec2 edge = pos2(crate) + Vec2(1.5f, 0.f);  // inside only at the new width
    EXPECT_EQ(e.physics().overlapPoint(edge).size(), 1u);
}

TEST_F(PhysicsTest, TriggerEntryReachesBothObjects) {
    GameObject& gate = box("gate", {0.f, 2.f}, {4.f, 1.f}, false, true);
    GameObject& ball = box("ball", {0.f, 5.f});
    auto& onGate = gate.addComponent<ContactLog>();
    auto& onBall = ball.addComponent<ContactLog>();
    // The gate covers y from 1.5 to 2.5. In 1.2 s the ball falls about 7 units, from 5 to about
    // -2, so it goes through the whole gate. Each side must hear of the entry once, and as a
    // trigger rather than a collision.
    run(60);
    EXPECT_EQ(onGate.triggers, std::vector<std::string>{"ball"});
    EXPECT_EQ(onBall.triggers, std::vector<std::string>{"gate"});
    EXPECT_TRUE(onGate.collisions.empty());
    EXPECT_LT(pos2(ball).y, 0.f);  // fell through
}

TEST_F(PhysicsTest, CallbackThatDestroysObjectsDoesNotCrash) {
    struct Case {
        const char* name;
        bool immediate;
        bool destroySelf;
    };
    for (const Case c : {Case{"other now", true, false}, Case{"other at frame end", false, false},
                         Case{"self now", true, true}, Case{"both now", true, true}}) {
        SCOPED_TRACE(c.name);
        Engine local(config());
        GameObject* g;
        GameObject* crate;
        {
            Engine::BuildScope scope(local);
            g = &local.createObject("ground");
            g->transform().setPosition({0.f, -0.5f, 0.f});
            g->addComponent<BoxCollider2D>().setSize({40.f, 1.f});
            crate = &local.createObject("crate");
            crate->transform().setPosition({0.f, 1.f, 0.f});
            crate->addComponent<Rigidbody2D>();
            crate->addComponent<BoxCollider2D>();
            // Box and circle both reach half a unit below the crate's centre, so they touch the
            // ground in the same step. The second contact is thus still waiting when the reaction
            // to the first one destroys an object.
            crate->addComponent<CircleCollider2D>().setRadius(0.5f);  // two contacts at once
        }
        auto& watcher = g->addComponent<ContactLog>();
        crate->addComponent<ContactLog>();  // receives after the ground destroyed it, if ever
        const bool both = std::string(c.name) == "both now";
        // The case and the flag are captured by value, because the function is kept in the
        // component and runs during later steps, long after this statement.
        watcher.react = [&local, c, both](GameObject& self, GameObject& other) {
            // The watcher sits on the ground, so self is the ground and other is the crate. For
            // "both now" the crate is destroyed first and the ground, which owns the running
            // callback, after it.
            GameObject& victim = c.destroySelf && !both ? self : other;
            if (c.immediate) {
                local.destroyImmediate(victim);
                if (both && !self.destroyed()) local.destroyImmediate(self);
            } else {
                local.destroy(victim);
            }
        };
        // The raw crate pointer can't tell whether its object still exists. The reference can: it
        // turns false when the object is destroyed.
        const auto crateRef = crate->ref();
        for (int i = 0; i < 60; ++i) local.step(kDt);
        if (c.destroySelf) {
            // Looked up by name because the ground pointer is stale by now. The watcher went with
            // the ground too, so its records are read in the other branch alone.
            EXPECT_EQ(local.find("ground"), nullptr);
        } else {
            EXPECT_FALSE(crateRef);
            // Destroyed at once, the crate's second contact is dropped; at the frame's end,
            // it still arrives.
            EXPECT_EQ(watcher.collisions.size(), c.immediate ? 1u : 2u);
        }
    }
}

// --- Joints --------------------------------------------------------------------------------

TEST_F(PhysicsTest, HingeKeepsAWheelOnItsAxle) {
    ground();
    GameObject& cart = box("cart", {0.f, 2.f}, {3.f, 0.5f});
    GameObject* wheel;
    {
        Engine::BuildScope scope(e);
        wheel = &e.createObject("wheel");
        wheel->transform().setPosition({1.f, 1.5f, 0.f});
        wheel->addComponent<Rigidbody2D>();
        wheel->addComponent<CircleCollider2D>().setRadius(0.5f);
        auto& hinge = wheel->addComponent<HingeJoint2D>();
        // Set inside the scope, so the joint knows its partner when it wakes. The joint sits at
        // the wheel's centre, (1, 1.5), which in the space of the cart at (0, 2) is (1, -0.5).
        hinge.setConnectedBody(cart.ref());
    }
    auto* cartBody = cart.getComponent<Rigidbody2D>();
    run(100);
    EXPECT_TRUE(wheel->getComponent<HingeJoint2D>()->isConnected());
    // The axle point on the cart, (1, -0.5) in its space, stays at the wheel's centre.
    const b2Vec2 axle = cartBody->body()->GetWorldPoint(b2Vec2(1.f, -0.5f));
    EXPECT_NEAR(pos2(*wheel).x, axle.x, 0.02f);
    EXPECT_NEAR(pos2(*wheel).y, axle.y, 0.02f);
    EXPECT_LT(pos2(cart).y, 1.8f);  // the whole cart came down onto its wheel
    // The wheel's radius is 0.5, so this is the height of its centre when it stands on the ground
    // at y = 0.
    EXPECT_NEAR(pos2(*wheel).y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, HingeToTheWorldSwingsAroundItsAnchor) {
    GameObject* bob;
    {
        Engine::BuildScope scope(e);
        bob = &e.createObject("bob");
        bob->transform().setPosition({2.f, 0.f, 0.f});
        bob->addComponent<Rigidbody2D>();
        bob->addComponent<CircleCollider2D>().setRadius(0.2f);
        // The anchor is in the bob's own space: (-2, 0) from a bob at (2, 0) is the world origin.
        // With no connected body the joint is fastened to the world there, so the bob swings like
        // a pendulum of length 2.
        bob->addComponent<HingeJoint2D>().setAnchor({-2.f, 0.f});  // pivot at the world origin
    }
    run(20);
    const Vec2 p = pos2(*bob);
    EXPECT_LT(p.y, -0.5f);
    // The distance to the pivot has to stay 2 whatever angle the bob has reached; the check on y
    // before it shows that the bob did swing.
    EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y), 2.f, 0.02f);
    auto* hinge = bob->getComponent<HingeJoint2D>();
    EXPECT_NEAR(hinge->connectedAnchor().x, 0.f, 1e-4f);  // configured from the world anchor
}

TEST_F(PhysicsTest, JointReconnectsWhenItsFieldsChange) {
    GameObject& hook = box("hook", {0.f, 0.f}, {0.2f, 0.2f});
    auto* hookBody = hook.getComponent<Rigidbody2D>();
    // A kinematic body isn't pulled by gravity or by the joint. It moves by the velocity it is
    // given, so the hook leads and the weight follows.
    hookBody->setBodyType(BodyType::Kinematic);
    GameObject& weight = box("weight", {3.f, 0.f}, {0.5f, 0.5f});
    auto& hinge = weight.addComponent<HingeJoint2D>();  // pinned to the world where it is
    run(10);
    ASSERT_TRUE(hinge.isConnected());
    EXPECT_NEAR(pos2(weight).y, 0.f, 0.01f);

    // Re-pinned to the moving hook at the same point, as a chain end is hung on its last link.
    hinge.setAutoConfigureConnectedAnchor(false);
    hinge.setConnectedBody(hook.ref());
    hinge.setConnectedAnchor({3.f, 0.f});
    hookBody->setVelocity({1.f, 0.f});
    run(50);
    ASSERT_TRUE(hinge.isConnected());
    EXPECT_NEAR(pos2(hook).x, 1.f, 1e-3f);
    // The hook travels 1 unit in 50 steps of 0.02 s, which carries the weight from 3 to 4. If the
    // joint still held on to the world, the weight would have stayed at 3.
    EXPECT_NEAR(pos2(weight).x, 4.f, 0.02f);  // dragged along, no longer held by the world
    EXPECT_NEAR(pos2(weight).y, 0.f, 0.02f);
}

TEST_F(PhysicsTest, SpringHoldsItsLengthAndLetsGoWhenDisabled) {
    GameObject& weight = box("weight", {0.f, -2.f}, {0.5f, 0.5f});
    auto& spring = weight.addComponent<SpringJoint2D>();
    spring.setConnectedAnchor({0.f, 0.f});  // the world origin
    spring.setFrequency(4.f);
    spring.setDampingRatio(1.f);
    run(100);
    EXPECT_NEAR(spring.distance(), 2.f, 1e-4f);  // configured from where the ends were
    // A mass on a spring of 4 Hz sags by g / (2 * pi * 4)^2, about 0.016 units. With a damping
    // ratio of 1 it settles without swinging, well within two seconds.
    EXPECT_NEAR(pos2(weight).y, -2.f, 0.2f);     // sags a little under its weight
    spring.setEnabled(false);
    EXPECT_FALSE(spring.isConnected());
    run(25);
    // Free again, the weight falls about 1.28 units in half a second, from just under -2 to about
    // -3.3.
    EXPECT_LT(pos2(weight).y, -3.f);
}

TEST_F(PhysicsTest, JointWithoutRigidBodyIsReported) {
    engine::LogCapture log;
    GameObject& o = e.createObject("loose");
    o.addComponent<HingeJoint2D>();
    run(3);
    // Three frames but one report: the joint looks for its body again and again, and the message
    // must not fill the log.
    EXPECT_EQ(log.count("HingeJoint2D on \"loose\": no enabled Rigidbody2D"), 1);
}

// --- Lifecycle -----------------------------------------------------------------------------

TEST_F(PhysicsTest, DestroyingBodiesCollidersAndJointsInAnyOrderIsSafe) {
    // Component order on the object decides the teardown order.
    const std::vector<std::vector<int>> orders = {{0, 1, 2}, {1, 0, 2}, {2, 1, 0}, {1, 2, 0}};
    for (const auto& order : orders) {
        Engine local(config());
        GameObject* anchorBody;
        GameObject* o;
        {
            Engine::BuildScope scope(local);
            anchorBody = &local.createObject("anchor");
            anchorBody->addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
            o = &local.createObject("rig");
            o->transform().setPosition({1.f, 0.f, 0.f});
            for (int kind : order) {
                if (kind == 0) o->addComponent<Rigidbody2D>();
                if (kind == 1) o->addComponent<BoxCollider2D>();
                if (kind == 2) o->addComponent<HingeJoint2D>().setConnectedBody(anchorBody->ref());
            }
            GameObject& child = local.createObject("rig child");
            child.setParent(o, false);
            // This collider sits on the parent's body from another object, so the body's teardown
            // also meets a shape whose component isn't on the rig itself.
            child.addComponent<CircleCollider2D>();
        }
        local.step(kDt);
        ASSERT_TRUE(o->getComponent<HingeJoint2D>()->isConnected());
        local.destroy(*o);
        // destroy() takes effect at the end of a frame, so a step is needed before counting. The
        // anchor's body must be the one left: the rig's teardown takes away its joint but not the
        // partner.
        local.step(kDt);
        EXPECT_EQ(local.physics().bodyCount(), 1u);
        local.destroy(*anchorBody);
        local.step(kDt);
        EXPECT_EQ(local.physics().bodyCount(), 0u);
    }
}

TEST_F(PhysicsTest, ConnectedBodyDestroyedFirstLeavesTheJointDetached) {
    GameObject& anchorBody = box("anchor", {0.f, 0.f});
    GameObject& o = box("swing", {1.f, 0.f});
    auto& hinge = o.addComponent<HingeJoint2D>();
    hinge.setConnectedBody(anchorBody.ref());
    run(1);
    ASSERT_TRUE(hinge.isConnected());
    // Box2D deletes a body's joints together with the body. The hinge component lives on another
    // object that stays alive, so it has to drop its pointer then; the three steps that follow
    // would otherwise use a joint that is gone.
    e.destroy(anchorBody);
    run(3);
    EXPECT_FALSE(hinge.isConnected());
}

TEST_F(PhysicsTest, EngineTeardownReleasesEverything) {
    // Objects still alive when the engine goes; ASan reports any leak or stale access.
    auto local = std::make_unique<Engine>(config());
    local->createObject("ground").addComponent<BoxCollider2D>().setSize({40.f, 1.f});
    for (int i = 0; i < 5; ++i) {
        GameObject& o = local->createObject("c" + std::to_string(i));
        o.addComponent<Rigidbody2D>();
        o.addComponent<BoxCollider2D>();
        o.addComponent<HingeJoint2D>();
    }
    local->step(kDt);
    local.reset();
    SUCCEED();
}

// --- Queries -------------------------------------------------------------------------------

TEST_F(PhysicsTest, OverlapPointFindsCollidersAndTriggers) {
    GameObject& trigger = box("zone", {5.f, 5.f}, {2.f, 2.f}, false, true);
    GameObject& solid = box("rock", {-5.f, 0.f}, {1.f, 1.f}, false);
    struct Case {
        Vec2 point;
        GameObject* expected;
    };
    // The zone covers 4 to 6 on both axes and the rock reaches 0.5 from its centre, so the first
    // two points lie 0.1 inside an edge. The point at x = 7.5 is past the zone, and the origin is
    // in neither.
    for (const Case c : {Case{{5.5f, 5.9f}, &trigger}, Case{{-5.f, 0.4f}, &solid},
                         Case{{7.5f, 5.f}, nullptr}, Case{{0.f, 0.f}, nullptr}}) {
        const auto hits = e.physics().overlapPoint(c.point);
        if (c.expected == nullptr) {
            EXPECT_TRUE(hits.empty());
        } else {
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(&hits[0]->gameObject(), c.expected);
            // The collider's own test has to agree with the query over the whole world.
            EXPECT_TRUE(hits[0]->overlapPoint(c.point));
        }
    }
}

TEST_F(PhysicsTest, StaticColliderFollowsItsObjectAndScale) {
    GameObject& zone = box("zone", {0.f, 0.f}, {1.f, 1.f}, false, true);
    // There is no rigid body to carry this shape. The new place and scale are written to the
    // transform alone, and the next step has to bring them to Box2D.
    zone.transform().setPosition({10.f, 0.f, 0.f});
    zone.transform().setLocalScale({4.f, 1.f, 1.f});
    e.step(kDt);
    EXPECT_TRUE(e.physics().overlapPoint({0.f, 0.f}).empty());
    EXPECT_EQ(e.physics().overlapPoint({11.5f, 0.f}).size(), 1u);  // 4 wide now
}

// Colliders are pushed to Box2D only when something changed: after quiet steps, every kind of
// change still reaches the shape.
TEST_F(PhysicsTest, EveryKindOfChangeReachesAColliderAfterQuietSteps) {
    // top (scale 1 x 0.5) > mid (scale 1 x 2, a kinematic body in some cases) > zone, a 1 x 2
    // trigger box: it covers x in [-0.5, 0.5] and y in [-1, 1] before the change.
    struct Case {
        const char* what;
        bool onBody;
        std::function<void(GameObject& top, GameObject& mid, GameObject& zone)> change;
        Vec2 hit;   // inside the shape after the change
        Vec2 miss;  // inside it before, not after
        // A second change, after a step: what the first one set up must still be followed.
        std::function<void(GameObject& top, GameObject& mid, GameObject& zone)> later = nullptr;
    };
    auto boxOf = [](GameObject& o) { return o.getComponent<BoxCollider2D>(); };
    auto scale = [](GameObject& o, float x, float y) { o.transform().setLocalScale({x, y, 1.f}); };
    // Scales multiply down the chain. Before a change, 0.5 * 2 leaves the box at 1 x 2. With mid
    // scaled to (4, 0.5), the world scale is (4, 0.25): the box becomes 4 wide and 0.5 high, so
    // (1.5, 0) comes inside and (0, 0.8) falls out. Scaling top to (4, 0.125) ends in the same
    // numbers.
    const Case cases[] = {
        {"a grandparent moved",
         false,
         [](GameObject& top, GameObject&, GameObject&) {
             top.transform().setPosition({10.f, 0.f, 0.f});
         },
         {10.f, 0.f},
         {0.f, 0.f}},
        {"a parent scaled",
         false,
         [&](GameObject&, GameObject& mid, GameObject&) { scale(mid, 4.f, 0.5f); },
         {1.5f, 0.f},
         {0.f, 0.8f}},
        {"the size field changed",
         false,
         [&](GameObject&, GameObject&, GameObject& zone) {
             boxOf(zone)->setSize({4.f, 0.5f});
         },
         {1.5f, 0.f},
         {0.f, 0.4f}},
        {"the offset field changed",
         false,
         [&](GameObject&, GameObject&, GameObject& zone) {
             boxOf(zone)->setOffset({5.f, 0.f});
         },
         {5.f, 0.f},
         {0.f, 0.f}},
        {"moved while inactive, then active again",
         false,
         [](GameObject&, GameObject&, GameObject& zone) {
             // The move happens while the collider is out of the world, so it has to be noticed on
             // the way back in, not at the time of the write.
             zone.setActive(false);
             zone.transform().setLocalPosition({0.f, 3.f, 0.f});
             zone.setActive(true);
         },
         {0.f, 3.f},
         {0.f, 0.f}},
        {"put under another parent where it is",
         false,
         [](GameObject& top, GameObject&, GameObject& zone) {
             // Skipping mid loses its scale of 2 in y. What remains is 0.5 from top, so the box is
             // 1 high and ends at y = 0.5, below the missed point at 0.8.
             zone.setParent(&top, /*worldPositionStays=*/false);
         },
         {0.f, 0.f},
         {0.f, 0.8f}},
        {"put under a new object that moves a step later",
         false,
         [](GameObject&, GameObject&, GameObject& zone) {
             // The new parent is at the origin with scale 1, so the shape doesn't change at first.
             // The case is about the later move: the collider must by then be following its new
             // parent and no longer the old chain.
             GameObject& other = zone.engine().createObject("other");
             zone.setParent(&other, /*worldPositionStays=*/false);
         },
         {10.f, 0.8f},
         {0.f, 0.f},
         [](GameObject&, GameObject&, GameObject& zone) {
             zone.parent()->transform().setPosition({10.f, 0.f, 0.f});
         }},
        {"its grandparent put under an object elsewhere",
         false,
         [](GameObject& top, GameObject&, GameObject& zone) {
             // The object is moved before top is put under it, so the zone's place changes through
             // parenting alone, two levels above the zone.
             GameObject& other = zone.engine().createObject("other");
             other.transform().setPosition({10.f, 0.f, 0.f});
             top.setParent(&other, /*worldPositionStays=*/false);
         },
         {10.f, 0.f},
         {0.f, 0.f}},
        {"the body's parent scaled",
         true,
         [&](GameObject& top, GameObject&, GameObject&) { scale(top, 4.f, 0.125f); },
         {1.5f, 0.f},
         {0.f, 0.8f}},
        {"the body's own object scaled",
         true,
         [&](GameObject&, GameObject& mid, GameObject&) { scale(mid, 4.f, 0.5f); },
         {1.5f, 0.f},
         {0.f, 0.8f}},
        {"moved on its body",
         true,
         [](GameObject&, GameObject&, GameObject& zone) {
             // The body itself stays where it is; the shape has to move relative to it. The
             // parents' scales cancel out in y, so 3 in local space is also 3 in the world.
             zone.transform().setLocalPosition({0.f, 3.f, 0.f});
         },
         {0.f, 3.f},
         {0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine fresh{config()};
        GameObject* top = nullptr;
        GameObject* mid = nullptr;
        GameObject* zone = nullptr;
        {
            Engine::BuildScope build(fresh);
            top = &fresh.createObject("top");
            scale(*top, 1.f, 0.5f);
            mid = &fresh.createObject("mid");
            mid->setParent(top, /*worldPositionStays=*/false);
            scale(*mid, 1.f, 2.f);
            if (c.onBody) mid->addComponent<Rigidbody2D>().setBodyType(BodyType::Kinematic);
            zone = &fresh.createObject("zone");
            zone->setParent(mid, /*worldPositionStays=*/false);
            auto& shape = zone->addComponent<BoxCollider2D>();
            shape.setSize({1.f, 2.f});
            shape.setTrigger(true);
        }
        // The quiet steps use up any pending update left from building the scene, so the change
        // below has to be noticed for its own sake.
        for (int k = 0; k < 5; ++k) fresh.step(kDt);
        // Without this check the last expectation would prove nothing: a point that was outside
        // all along would also come back empty.
        ASSERT_EQ(fresh.physics().overlapPoint(c.miss).size(), 1u) << "in the shape before";
        c.change(*top, *mid, *zone);
        fresh.step(kDt);
        if (c.later) c.later(*top, *mid, *zone);
        // This second step runs in all cases, also in those without a later change, so a result
        // must hold and not just appear for one step.
        fresh.step(kDt);
        EXPECT_EQ(fresh.physics().overlapPoint(c.hit).size(), 1u) << "in the shape after";
        EXPECT_TRUE(fresh.physics().overlapPoint(c.miss).empty()) << "out of it after";
    }
}

TEST_F(PhysicsTest, EverySetterReachesBox2DByTheNextStep) {
    // A box and a circle on one body; each setter is called on the live components, between
    // disabling and enabling the component, and while the object is inactive. Box2D must hold
    // the new value once the object takes part again and a step has run.
    struct Case {
        const char* what;
        std::function<void(Rigidbody2D&, BoxCollider2D&, CircleCollider2D&)> set;
        std::function<bool(b2Body&, b2Fixture& box, b2Fixture& circle)> holds;
    };
    // Each entry pairs a setter with a look at the Box2D object itself, not at the component's
    // getter, which could return the field while Box2D still holds the old value.
    const Case cases[] = {
        {"friction", [](auto&, auto& b, auto&) { b.setFriction(0.9f); },
         [](b2Body&, b2Fixture& f, b2Fixture&) { return f.GetFriction() == 0.9f; }},
        {"bounciness", [](auto&, auto& b, auto&) { b.setBounciness(0.5f); },
         [](b2Body&, b2Fixture& f, b2Fixture&) { return f.GetRestitution() == 0.5f; }},
        {"density", [](auto&, auto&, auto& c) { c.setDensity(3.f); },
         [](b2Body&, b2Fixture&, b2Fixture& f) { return f.GetDensity() == 3.f; }},
        {"trigger", [](auto&, auto& b, auto&) { b.setTrigger(true); },
         [](b2Body&, b2Fixture& f, b2Fixture&) { return f.IsSensor(); }},
        {"size",
         [](auto&, auto& b, auto&) {
             b.setSize({4.f, 1.f});
         },
         [](b2Body&, b2Fixture& f, b2Fixture&) {
             const auto* poly = static_cast<b2PolygonShape*>(f.GetShape());
             // Finds the right edge of the polygon. The object has scale 1 and the box no offset,
             // so a width of 4 puts the outermost vertex at x = 2 in body space. The start value
             // of -1 lies left of that, so it can't be taken for the result.
             float right = -1.f;
             for (int i = 0; i < poly->m_count; ++i) right = std::max(right, poly->m_vertices[i].x);
             return std::abs(right - 2.f) < 1e-4f;
         }},
        {"offset",
         [](auto&, auto& b, auto&) {
             b.setOffset({0.f, 2.f});
         },
         [](b2Body&, b2Fixture& f, b2Fixture&) {
             // The centroid of a box is its middle, so the offset can be read from it directly.
             return std::abs(static_cast<b2PolygonShape*>(f.GetShape())->m_centroid.y - 2.f) <
                    1e-4f;
         }},
        {"radius", [](auto&, auto&, auto& c) { c.setRadius(1.5f); },
         [](b2Body&, b2Fixture&, b2Fixture& f) { return f.GetShape()->m_radius == 1.5f; }},
        {"body type", [](auto& rb, auto&, auto&) { rb.setBodyType(BodyType::Kinematic); },
         [](b2Body& b, b2Fixture&, b2Fixture&) { return b.GetType() == b2_kinematicBody; }},
        {"mass", [](auto& rb, auto&, auto&) { rb.setMass(7.f); },
         [](b2Body& b, b2Fixture&, b2Fixture&) { return std::abs(b.GetMass() - 7.f) < 1e-4f; }},
        {"gravity scale", [](auto& rb, auto&, auto&) { rb.setGravityScale(0.25f); },
         [](b2Body& b, b2Fixture&, b2Fixture&) { return b.GetGravityScale() == 0.25f; }},
        {"linear drag", [](auto& rb, auto&, auto&) { rb.setLinearDrag(2.f); },
         [](b2Body& b, b2Fixture&, b2Fixture&) { return b.GetLinearDamping() == 2.f; }},
        {"angular drag", [](auto& rb, auto&, auto&) { rb.setAngularDrag(3.f); },
         [](b2Body& b, b2Fixture&, b2Fixture&) { return b.GetAngularDamping() == 3.f; }},
        {"frozen rotation", [](auto& rb, auto&, auto&) { rb.setFreezeRotation(true); },
         [](b2Body& b, b2Fixture&, b2Fixture&) { return b.IsFixedRotation(); }},
    };
    // Live covers a setter that writes straight through. In the other two the parts are out of the
    // simulation when the setter runs, so the value has to be kept in the field and applied on
    // return.
    enum class Around { Live, ComponentDisabled, ObjectInactive };
    for (const Around around : {Around::Live, Around::ComponentDisabled, Around::ObjectInactive}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (around == Around::Live ? ", live"
                                                : around == Around::ComponentDisabled
                                                    ? ", disabled"
                                                    : ", inactive"));
            Engine fresh{config()};
            GameObject& o = fresh.createObject("rig");
            o.transform().setPosition({0.f, 5.f, 0.f});
            auto& rb = o.addComponent<Rigidbody2D>();
            auto& box = o.addComponent<BoxCollider2D>();
            auto& circle = o.addComponent<CircleCollider2D>();
            for (int k = 0; k < 3; ++k) fresh.step(kDt);
            if (around == Around::ComponentDisabled) {
                for (engine::Component* part :
                     std::initializer_list<engine::Component*>{&rb, &box, &circle}) {
                    part->setEnabled(false);
                }
            }
            if (around == Around::ObjectInactive) o.setActive(false);
            c.set(rb, box, circle);
            // Run while the parts may still be out, so a value that was noted for the next step
            // must not get lost in a step that skips them.
            fresh.step(kDt);
            if (around == Around::ComponentDisabled) {
                for (engine::Component* part :
                     std::initializer_list<engine::Component*>{&rb, &box, &circle}) {
                    part->setEnabled(true);
                }
            }
            if (around == Around::ObjectInactive) o.setActive(true);
            fresh.step(kDt);
            // Fetched after the parts are back, since a body from before they were switched off
            // may no longer exist.
            b2Body* body = rb.body();
            ASSERT_NE(body, nullptr);
            b2Fixture* boxFixture = nullptr;
            b2Fixture* circleFixture = nullptr;
            // The two fixtures are told apart by shape type, so the test doesn't depend on the
            // order in which Box2D lists them.
            for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                (f->GetType() == b2Shape::e_circle ? circleFixture : boxFixture) = f;
            }
            ASSERT_NE(boxFixture, nullptr);
            ASSERT_NE(circleFixture, nullptr);
            EXPECT_TRUE(c.holds(*body, *boxFixture, *circleFixture));
        }
    }
}

TEST_F(PhysicsTest, JointSettersReachTheLiveJointByTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(HingeJoint2D&, SpringJoint2D&)> set;
        std::function<bool(b2RevoluteJoint&, b2DistanceJoint&)> holds;
    };
    const Case cases[] = {
        {"hinge motor",
         [](HingeJoint2D& h, SpringJoint2D&) {
             // Box2D counts in radians, the component in degrees: 90 degrees per second must
             // arrive as pi / 2, which is the 0.5 * b2_pi compared below.
             h.setUseMotor(true);
             h.setMotorSpeed(90.f);
             h.setMaxMotorTorque(5.f);
         },
         [](b2RevoluteJoint& r, b2DistanceJoint&) {
             return r.IsMotorEnabled() && std::abs(r.GetMotorSpeed() - 0.5f * b2_pi) < 1e-4f &&
                    r.GetMaxMotorTorque() == 5.f;
         }},
        {"hinge limits",
         [](HingeJoint2D& h, SpringJoint2D&) {
             // The upper limit of 45 degrees is pi / 4 in Box2D, the 0.25 * b2_pi compared below.
             h.setUseLimits(true);
             h.setLowerAngle(-30.f);
             h.setUpperAngle(45.f);
         },
         [](b2RevoluteJoint& r, b2DistanceJoint&) {
             return r.IsLimitEnabled() && std::abs(r.GetUpperLimit() - 0.25f * b2_pi) < 1e-4f;
         }},
        {"spring length",
         [](HingeJoint2D&, SpringJoint2D& s) {
             s.setAutoConfigureDistance(false);  // else a re-made joint measures it again
             // The bob hangs 2 units below the pivot, so a length of 2.5 can't be the result of
             // measuring the distance; it must come from the field.
             s.setDistance(2.5f);
         },
         [](b2RevoluteJoint&, b2DistanceJoint& d) { return d.GetLength() == 2.5f; }},
        {"rigid spring", [](HingeJoint2D&, SpringJoint2D& s) { s.setFrequency(0.f); },
         [](b2RevoluteJoint&, b2DistanceJoint& d) { return d.GetStiffness() == 0.f; }},
    };
    for (const bool disabled : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (disabled ? ", while disabled" : ", live"));
            Engine fresh{config()};
            GameObject& pivot = fresh.createObject("pivot");
            pivot.addComponent<Rigidbody2D>().setBodyType(BodyType::Static);
            GameObject& arm = fresh.createObject("arm");
            arm.transform().setPosition({1.f, 0.f, 0.f});
            arm.addComponent<Rigidbody2D>();
            arm.addComponent<CircleCollider2D>();
            // No connected body is set, so the hinge pins the arm to the world where it is. The
            // spring further down goes to the pivot instead, which leaves arm and bob with one
            // joint each.
            auto& hinge = arm.addComponent<HingeJoint2D>();
            GameObject& bob = fresh.createObject("bob");
            bob.transform().setPosition({0.f, -2.f, 0.f});
            bob.addComponent<Rigidbody2D>();
            bob.addComponent<CircleCollider2D>();
            auto& spring = bob.addComponent<SpringJoint2D>();
            spring.setConnectedBody(pivot.ref());
            for (int k = 0; k < 3; ++k) fresh.step(kDt);
            ASSERT_TRUE(hinge.isConnected());
            ASSERT_TRUE(spring.isConnected());
            if (disabled) {
                hinge.setEnabled(false);
                spring.setEnabled(false);
            }
            c.set(hinge, spring);
            fresh.step(kDt);
            if (disabled) {
                hinge.setEnabled(true);
                spring.setEnabled(true);
            }
            fresh.step(kDt);
            // The joints are looked up through the bodies after a possible re-enabling, when Box2D
            // may hold a new joint. The casts below rely on the arm carrying just the hinge and
            // the bob just the spring.
            b2JointEdge* armJoint = arm.getComponent<Rigidbody2D>()->body()->GetJointList();
            b2JointEdge* bobJoint = bob.getComponent<Rigidbody2D>()->body()->GetJointList();
            ASSERT_NE(armJoint, nullptr);
            ASSERT_NE(bobJoint, nullptr);
            EXPECT_TRUE(c.holds(*static_cast<b2RevoluteJoint*>(armJoint->joint),
                                *static_cast<b2DistanceJoint*>(bobJoint->joint)));
        }
    }
}

TEST_F(PhysicsTest, SettingAFieldToItsValueLeavesARestingBodyAsleep) {
    ground();
    GameObject& o = box("rest", {0.f, 0.5f});
    auto* rb = o.getComponent<Rigidbody2D>();
    auto* shape = o.getComponent<BoxCollider2D>();
    // Box2D lets a body sleep after it has lain still for about half a second. The crate starts in
    // contact with the ground, so three seconds are plenty.
    run(150);
    ASSERT_FALSE(rb->isAwake());
    // Writing the value a field already has must count as no change. Otherwise code that sets its
    // fields in each frame would keep resting bodies awake.
    rb->setGravityScale(rb->gravityScale());
    rb->setMass(rb->mass());
    shape->setFriction(shape->friction());
    e.step(kDt);
    EXPECT_FALSE(rb->isAwake());
    rb->setGravityScale(2.f);  // a real change wakes it
    // Checked without a step in between: the setter itself has to wake the body, as a sleeping one
    // isn't simulated and wouldn't react to the new gravity.
    EXPECT_TRUE(rb->isAwake());
}

// --- Content registration ------------------------------------------------------------------

TEST(PhysicsRegistry, RegistersEveryTypeWithItsFields) {
    // A registry of its own, not the global one, so what is found here was put there by the two
    // calls below.
    engine::content::ComponentRegistry registry;
    engine::registerPhysicsComponents(registry);
    engine::registerPhysicsComponents(registry);  // twice is harmless
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    };
    const std::vector<Case> cases = {
        {"Rigidbody2D",
         {"bodyType", "mass", "gravityScale", "linearDrag", "angularDrag", "freezePositionX",
          "freezePositionY", "freezeRotation", "interpolate"}},
        {"BoxCollider2D", {"offset", "isTrigger", "friction", "bounciness", "density", "size"}},
        {"CircleCollider2D", {"offset", "isTrigger", "radius"}},
        {"HingeJoint2D",
         {"connectedBody", "anchor", "connectedAnchor", "autoConfigureConnectedAnchor",
          "enableCollision", "useLimits", "lowerAngle", "upperAngle", "useMotor", "motorSpeed",
          "maxMotorTorque"}},
        {"SpringJoint2D",
         {"connectedBody", "anchor", "distance", "autoConfigureDistance", "frequency",
          "dampingRatio"}},
    };
    for (const Case& c : cases) {
        const auto* type = registry.find(c.type);
        // Stops the test at a missing type, because the next line looks up fields through this
        // pointer.
        ASSERT_NE(type, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(type->field(f), nullptr) << c.type << "." << f;
    }
}

TEST(PhysicsRegistry, BodyTypeIsReadFromItsName) {
    engine::content::ComponentRegistry registry;
    engine::registerPhysicsComponents(registry);
    const auto* field = registry.find("Rigidbody2D")->field("bodyType");
    ASSERT_NE(field, nullptr);
    struct Case {
        nlohmann::json value;
        bool ok;
        BodyType expected;
    };
    // The last two must be refused: a name that isn't a body type, and a number in place of a
    // name. For these the expected Static is the value set beforehand, so a failed read must leave
    // the component as it was.
    for (const Case& c :
         {Case{"Kinematic", true, BodyType::Kinematic}, Case{"Static", true, BodyType::Static},
          Case{"Dynamic", true, BodyType::Dynamic}, Case{"Flying", false, BodyType::Static},
          Case{2, false, BodyType::Static}}) {
        SCOPED_TRACE(c.value.dump());
        Rigidbody2D rb;  // detached, as the loader's validation uses it
        rb.setBodyType(BodyType::Static);
        engine::content::FieldContext ctx;
        EXPECT_EQ(field->read(c.value, &rb, ctx), c.ok);
        EXPECT_EQ(rb.bodyType(), c.expected);
        if (!c.ok) {
            // The message has to list the accepted names, so that whoever wrote the content can
            // correct it.
            EXPECT_NE(ctx.error.find("\"Dynamic\", \"Kinematic\" or \"Static\""),
                      std::string::npos);
        }
    }
}

TEST(PhysicsRegistry, JointNumbersBeyondTheWorldAreRefusedByField) {
    // Each case spoils one field of a detached joint, as the loader's validation sees it.
    struct Case {
        const char* label;
        // A plain function pointer is enough, as these lambdas capture nothing.
        void (*spoil)(HingeJoint2D&, SpringJoint2D&);
        const char* message;  // empty: accepted
    };
    // The entries cover both sides of each rule: lengths may be 0 but not less, while angles may
    // be negative. NaN has its own entry because a test such as x < 0 is false for it, so a check
    // for negative values alone would let it through.
    const Case cases[] = {
        {"defaults", [](HingeJoint2D&, SpringJoint2D&) {}, ""},
        {"far hinge anchor",
         [](HingeJoint2D& h, SpringJoint2D&) {
             h.setAnchor({2e5f, 0.f});
         },
         "field \"anchor\": must lie within"},
        {"far connected anchor",
         [](HingeJoint2D&, SpringJoint2D& s) {
             s.setConnectedAnchor({0.f, -1e6f});
         },
         "field \"connectedAnchor\": must lie within"},
        {"huge limit angle", [](HingeJoint2D& h, SpringJoint2D&) { h.setUpperAngle(1e7f); },
         "field \"upperAngle\": must lie within"},
        {"negative limit angle is fine",
         [](HingeJoint2D& h, SpringJoint2D&) { h.setLowerAngle(-45.f); }, ""},
        {"motor torque below 0", [](HingeJoint2D& h, SpringJoint2D&) { h.setMaxMotorTorque(-1.f); },
         "field \"maxMotorTorque\": must not be negative"},
        {"spring length below 0", [](HingeJoint2D&, SpringJoint2D& s) { s.setDistance(-0.5f); },
         "field \"distance\": must not be negative"},
        {"spring length 0 is fine", [](HingeJoint2D&, SpringJoint2D& s) { s.setDistance(0.f); },
         ""},
        {"spring frequency below 0", [](HingeJoint2D&, SpringJoint2D& s) { s.setFrequency(-2.f); },
         "field \"frequency\": must not be negative"},
        {"spring damping not a number",
         [](HingeJoint2D&, SpringJoint2D& s) { s.setDampingRatio(std::nanf("")); },
         "field \"dampingRatio\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        HingeJoint2D hinge;
        SpringJoint2D spring;
        c.spoil(hinge, spring);
        // Both joints are validated and their messages joined, though a case spoils at most one of
        // them. For the accepted cases the sum must be empty, so the defaults of the untouched
        // joint have to pass as well.
        const std::string problem = hinge.validateContent() + spring.validateContent();
        if (std::string(c.message).empty()) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.message), std::string::npos) << problem;
        }
    }
}

}  // namespace
