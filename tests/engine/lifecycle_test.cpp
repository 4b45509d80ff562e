// Frame order, start order, destruction and handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"

namespace {

using engine::Engine;
using engine::GameObject;

// Where the callbacks below write. Components are made by addComponent without arguments, so they
// reach the running test's log through this pointer. It is set only between SetUp and TearDown;
// each test keeps its Engine as a local, so the engine and its components are gone before the
// pointer is cleared.
std::vector<std::string>* g_log = nullptr;

// Logs every callback as id and callback name. The id is read at the time of the call:
// addComponent runs awake and onEnable before it returns, so a test that renames the component
// afterwards still gets "r.awake" and "r.enable", and its own name only from start on.
struct Recorder : engine::Component {
    std::string id = "r";
    void awake() override { g_log->push_back(id + ".awake"); }
    void onEnable() override { g_log->push_back(id + ".enable"); }
    void start() override { g_log->push_back(id + ".start"); }
    void fixedUpdate() override { g_log->push_back(id + ".fixed"); }
    void update() override { g_log->push_back(id + ".update"); }
    void lateUpdate() override { g_log->push_back(id + ".late"); }
    void onDisable() override { g_log->push_back(id + ".disable"); }
    void onDestroy() override { g_log->push_back(id + ".destroy"); }
};

struct ChildRecorder : Recorder {
    // Set in the constructor, not after addComponent, so that awake and onEnable already log "c".
    ChildRecorder() { id = "c"; }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
    std::vector<std::string> log;
    engine::EngineConfig config() {
        engine::EngineConfig c;
        c.dataDir = ::testing::TempDir() + "/lifecycle";
        return c;
    }
};

TEST_F(LifecycleTest, CallbacksRunInFrameOrder) {
    Engine e(config());
    e.createObject("a").addComponent<Recorder>();
    // awake and enable run at once; start waits for the frame.
    EXPECT_EQ(log, (std::vector<std::string>{"r.awake", "r.enable"}));
    log.clear();
    e.step(0.02f);  // exactly one physics step
    EXPECT_EQ(log, (std::vector<std::string>{"r.start", "r.fixed", "r.update", "r.late"}));
}

TEST_F(LifecycleTest, StartRunsAfterCreatingCodeReturnsAndBeforeFirstUpdate) {
    // Creates one child in the middle of an update pass. Without `done` it would add another child
    // every frame, and the second frame's log would hold their entries as well.
    struct Spawner : engine::Component {
        bool done = false;
        void update() override {
            if (done) return;
            done = true;
            // awake and onEnable of the child run inside this call, which is why both stand before
            // "spawned" in the log.
            engine().createObject("child").addComponent<ChildRecorder>();
            g_log->push_back("spawned");
        }
    };
    Engine e(config());
    e.createObject("spawner").addComponent<Spawner>();
    e.step();
    // The exact comparison also proves that the child neither started nor updated in the frame
    // that created it.
    EXPECT_EQ(log, (std::vector<std::string>{"c.awake", "c.enable", "spawned"}));
    log.clear();
    e.step();
    ASSERT_FALSE(log.empty());
    // Only the first entry and the presence of the update are checked, because whether a "c.fixed"
    // lies between them depends on a physics step falling into this frame.
    EXPECT_EQ(log.front(), "c.start");
    EXPECT_NE(std::find(log.begin(), log.end(), "c.update"), log.end());
}

TEST_F(LifecycleTest, InactiveObjectWakesWhenActivated) {
    Engine e(config());
    GameObject& o = e.createObject("off");
    // Switched off before the component is added, so that even awake is held back; on an active
    // object it would run inside addComponent.
    o.setActive(false);
    o.addComponent<Recorder>();
    e.step();
    EXPECT_TRUE(log.empty());
    o.setActive(true);
    e.step();
    // Only the first three entries matter here; the rest of the frame's callbacks follow them.
    EXPECT_EQ((std::vector<std::string>(log.begin(), log.begin() + 3)),
              (std::vector<std::string>{"r.awake", "r.enable", "r.start"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrame) {
    // Destroys its victim from inside update and logs what can still be seen of it right after.
    // Once the victim is gone, get() gives null and update does nothing.
    struct Killer : engine::Component {
        engine::ObjectRef victim;
        void update() override {
            if (GameObject* v = victim.get()) {
                engine().destroy(*v);
                // The object is still there after destroy and can be asked, as only the end of the
                // frame removes it.
                g_log->push_back(v->pendingDestroy() ? "pending" : "not pending");
                g_log->push_back(engine().find("victim") ? "still found" : "gone");
            }
        }
    };
    Engine e(config());
    GameObject& victim = e.createObject("victim");
    victim.addComponent<Recorder>().id = "v";
    // Created after the victim, so the Recorder type comes first in the update pass. That puts
    // "v.update" before "pending", outside the five entries compared below.
    auto& killer = e.createObject("killer").addComponent<Killer>();
    killer.victim = victim.ref();
    const engine::ObjectRef ref = victim.ref();
    e.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(e.find("victim"), nullptr);
    // The victim still ran its whole frame, then was disabled and destroyed.
    const std::vector<std::string> tail(log.end() - 5, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"pending", "still found", "v.late", "v.disable",
                                              "v.destroy"}));
}

TEST_F(LifecycleTest, DestroyImmediateDuringUpdateIsSafe) {
    // Removes the object whose component is being called, while the update pass is still going
    // through the components.
    struct SelfDestroyer : engine::Component {
        void update() override { engine().destroyImmediate(gameObject()); }
    };
    Engine e(config());
    for (int k = 0; k < 5; ++k) e.createObject("x").addComponent<SelfDestroyer>();
    e.step();
    // All five are gone after one frame, so no removal made the pass skip the next component. The
    // second step then runs a frame with nothing left in it.
    EXPECT_EQ(e.objectCount(), 0u);
    e.step();
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Engine e(config());
    GameObject& o = e.createObject("late");
    const engine::ObjectRef ref = o.ref();
    e.step();
    // At 60 frames a second, 0.5 s is 30 frames. After 29 of them 0.483 s have passed and the
    // object must still exist; after two more it is 0.517 s, which leaves a frame of room for
    // rounding in the summed time.
    e.destroy(o, 0.5f);
    for (int k = 0; k < 29; ++k) e.step();
    EXPECT_TRUE(ref);
    e.step();
    e.step();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, HandleOfReusedSlotStaysDead) {
    Engine e(config());
    GameObject& a = e.createObject("a");
    const engine::ObjectRef old = a.ref();
    // Destroyed at once, so that its slot is free before "b" is created. The old handle must then
    // give null and not the new object.
    e.destroyImmediate(a);
    GameObject& b = e.createObject("b");
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_EQ(b.ref().get(), &b);
}

TEST_F(LifecycleTest, FindSkipsInactiveAndKeepsCreationOrder) {
    Engine e(config());
    GameObject& first = e.createObject("car");
    first.setTag("body");
    GameObject& hidden = e.createObject("car");
    hidden.setTag("body");
    hidden.setActive(false);
    GameObject& third = e.createObject("engine");
    third.setTag("body");
    EXPECT_EQ(e.find("car"), &first);
    EXPECT_EQ(e.findWithTag("body"), &first);
    EXPECT_EQ(e.findAllWithTag("body"), (std::vector<GameObject*>{&first, &third}));
    // The other "car" is still inactive, so find has no candidate left and gives null instead of
    // falling back to the hidden one.
    first.setActive(false);
    EXPECT_EQ(e.find("car"), nullptr);
}

TEST_F(LifecycleTest, DestroyingParentTakesChildren) {
    Engine e(config());
    GameObject& parent = e.createObject("parent");
    GameObject& child = e.createObject("child");
    child.setParent(&parent);
    child.addComponent<Recorder>().id = "child";
    const engine::ObjectRef childRef = child.ref();
    // Only the parent is named; the child has to go in the same frame, with its onDestroy called.
    e.destroy(parent);
    e.step();
    EXPECT_FALSE(childRef);
    EXPECT_NE(std::find(log.begin(), log.end(), "child.destroy"), log.end());
}

TEST(TransformTest, ChildFollowsParentAndKeepsWorldPositionOnReparent) {
    engine::EngineConfig c;
    c.dataDir = ::testing::TempDir() + "/transform";
    Engine e(c);
    GameObject& parent = e.createObject("parent");
    parent.transform().setPosition({10.f, 0.f, 0.f});
    parent.transform().setAngleZ(90.f);
    GameObject& child = e.createObject("child");
    child.transform().setPosition({10.f, 2.f, 0.f});
    // Keeps the world pose. The child lies (0, 2) from the parent, and turning that back by the
    // parent's 90 degrees gives (2, 0), hence the local x of 2 below.
    child.setParent(&parent);
    EXPECT_NEAR(child.transform().position().y, 2.f, 1e-5f);
    EXPECT_NEAR(child.transform().localPosition().x, 2.f, 1e-5f);  // rotated frame
    parent.transform().setPosition({20.f, 0.f, 0.f});
    EXPECT_NEAR(child.transform().position().x, 20.f, 1e-5f);
    // The child kept its world rotation when re-parented, then turns with its parent.
    EXPECT_NEAR(child.transform().angleZ(), 0.f, 1e-3f);
    // The child's local angle became 0 - 90 = -90 degrees on re-parenting, so a parent at 180 puts
    // it at 180 - 90 = 90.
    parent.transform().setAngleZ(180.f);
    EXPECT_NEAR(child.transform().angleZ(), 90.f, 1e-3f);
}

// The physics write-back sets a planar pose in one walk up the parents; it must land exactly
// where setting the world position (keeping the world depth) and then the angle would.
TEST(TransformTest, PlanarPoseMatchesPositionThenAngleUnderAnyParents) {
    // Angle and scale apply to each parent in the chain, so with a depth of 2 or more they add up
    // on the way to the object.
    struct Case {
        const char* name;
        int depth;  // parents above the object
        float angle;
        engine::Vec3 scale;
    };
    const Case cases[] = {
        {"root object", 0, 0.f, {1.f, 1.f, 1.f}},
        {"turned parent", 1, 90.f, {1.f, 1.f, 1.f}},
        {"scaled and turned parents", 2, 30.f, {2.f, 0.5f, 1.f}},
        {"mirrored deep parents", 4, 200.f, {-1.f, 1.5f, 3.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::EngineConfig config;
        config.dataDir = ::testing::TempDir() + "/planar-pose";
        Engine e(config);
        GameObject* parent = nullptr;
        for (int i = 0; i < c.depth; ++i) {
            GameObject& p = e.createObject("parent");
            p.transform().setLocalPosition({1.f + static_cast<float>(i), -2.f, 0.5f});
            p.transform().setLocalRotation(engine::rotationAboutViewAxis(c.angle));
            p.transform().setLocalScale(c.scale);
            // false keeps the local values just set; keeping the world pose would work the
            // parent's turn and scale back out of them.
            if (parent != nullptr) p.setParent(parent, false);
            parent = &p;
        }
        // Gives both objects the same parent and the same local start, so that any later
        // difference comes from the way the pose is set.
        auto place = [&](GameObject& o) {
            if (parent != nullptr) o.setParent(parent, false);
            o.transform().setLocalPosition({0.3f, 0.7f, -1.25f});
        };
        GameObject& fast = e.createObject("fast");
        GameObject& slow = e.createObject("slow");
        place(fast);
        place(slow);
        // setPosition takes all three coordinates while setPlanarPose takes no depth, so the slow
        // way has to read the world depth first and hand it back.
        const float z = slow.transform().position().z;
        slow.transform().setPosition({4.f, -3.f, z});
        slow.transform().setAngleZ(123.f);
        const std::uint32_t before = fast.transform().version();
        fast.transform().setPlanarPose(4.f, -3.f, 123.f);
        EXPECT_NE(fast.transform().version(), before);  // physics notices the move
        const engine::Vec3 a = fast.transform().localPosition();
        const engine::Vec3 b = slow.transform().localPosition();
        EXPECT_FLOAT_EQ(a.x, b.x);
        EXPECT_FLOAT_EQ(a.y, b.y);
        EXPECT_FLOAT_EQ(a.z, b.z);
        EXPECT_NEAR(fast.transform().position().z, z, 1e-5f);
        EXPECT_NEAR(fast.transform().angleZ(), slow.transform().angleZ(), 1e-4f);
    }
}

TEST(MathTest, AngleAboutViewAxisIsNormalised) {
    struct Case {
        float degrees;
        float expected;
    };
    // Angles come back within one turn from 0: -45 + 360 = 315 and 370 - 360 = 10.
    for (const Case c : {Case{0.f, 0.f}, Case{45.f, 45.f}, Case{-45.f, 315.f}, Case{370.f, 10.f},
                         Case{-10.f, 350.f}}) {
        EXPECT_NEAR(engine::angleAboutViewAxis(engine::rotationAboutViewAxis(c.degrees)),
                    c.expected, 1e-3f)
            << c.degrees;
    }
}

TEST(RandomTest, SeededDrawsRepeatAndStayInRange) {
    // Each draw from `a` is matched by the same draw from `b`. Leaving one out would put the two
    // sequences out of step and fail every later comparison.
    engine::Random a(7), b(7);
    for (int k = 0; k < 1000; ++k) {
        // The whole-number range leaves out its upper end, so 10 to 13 can come up; the float
        // range below may reach both ends.
        const int n = a.range(10, 14);
        EXPECT_EQ(n, b.range(10, 14));
        EXPECT_GE(n, 10);
        EXPECT_LT(n, 14);
        const float f = a.range(-1.f, 1.f);
        EXPECT_EQ(f, b.range(-1.f, 1.f));
        EXPECT_GE(f, -1.f);
        EXPECT_LE(f, 1.f);
    }
    // Despite its name, this generator also gives equal first values for two equally seeded
    // Randoms.
    EXPECT_EQ(a.clockSeededGenerator()(), b.clockSeededGenerator()());
    // With the upper end left out, 3 is the only value in this range. An empty range such as (5,
    // 5) gives its lower end.
    EXPECT_EQ(a.range(3, 4), 3);
    EXPECT_EQ(a.range(5, 5), 5);
}

}  // namespace
