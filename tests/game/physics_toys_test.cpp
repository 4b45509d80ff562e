// The physics toys on real joints: the chain and its weight (built straight up, hung from the
// last link, dragged round a circle of 8.15 about the chain's root, removed with its rig after
// the train), the spring's one kick, the drop object's 17/20 distances, the picked-up toy, the
// figure that takes off, the block handler's stones, the drive held while a toy is held (and
// let go when that toy goes), and the load checks of what each toy needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>

#include "elements/block.h"
#include "elements/drag_object.h"
#include "elements/fly_object.h"
#include "elements/rope.h"
#include "elements/spring_element.h"
#include "elements/tap_to_drop.h"
#include "elements/weight.h"
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/library.h"
#include "engine/content/registry.h"
#include "engine/content/start_takes.h"
#include "engine/content/template.h"
#include "engine/input.h"
#include "engine/line_renderer.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/sprite_renderer.h"
#include "ride/game_manager.h"
#include "tests/game/element_fixture.h"
#include "train/move_train_by_touch.h"

namespace tk_test {
namespace {

using engine::Vec2;
using json = nlohmann::json;

// A link's origin is its far end; its near end, 1.114 back, turns about the origin of the one
// before (the first: the hook, at the chain's root). Fully stretched, the weight's origin is
// 7 x 1.114 + 0.6 = 8.4 from the root.
json linkTemplate() {
    // The order of the components matters to the load checks further down, which erase the
    // picture, the body or the hinge by index 0, 1 or 2.
    return {{"name", "testLink"},
            {"tag", "Link"},
            {"components",
             {{{"type", "SpriteRenderer"}},
              {{"type", "Rigidbody2D"}, {"mass", 0.2}, {"linearDrag", 1.0}, {"angularDrag", 1.0}},
              {{"type", "HingeJoint2D"},
               {"autoConfigureConnectedAnchor", false},
               {"anchor", {0, -1.114}},
               {"connectedAnchor", {0, 0}}}}}};
}

// A weight with what its load check asks for. Weight stays at index 5, where the rig check patches
// it, and extra components go after it. The id is what the rope's WeightBody refers to. The sound
// does not start by itself, so a playing source shows that the toy was pressed.
json weightObject(json extraComponents = json::array()) {
    json components = {
        {{"type", "Rigidbody2D"}, {"mass", 2.0}, {"angularDrag", 1.0}, {"interpolate", true}},
        {{"type", "HingeJoint2D"}},
        {{"type", "CircleCollider2D"}, {"radius", 0.8}},
        {{"type", "CircleCollider2D"}, {"radius", 1.0}, {"isTrigger", true}},
        {{"type", "AudioSource"}, {"clip", {{"clip", "pop"}}}, {"playOnAwake", false}},
        {{"type", "Weight"}}};
    for (auto& c : extraComponents) components.push_back(c);
    return {{"id", "weight"},
            {"name", "weight"},
            {"position", {0.3, 6.6, -0.3}},
            {"components", components}};
}

// The children stand in the order hook, chain, weight, and the load checks address the chain and
// the weight as children 1 and 2. The hook is a static body, so the chain has a fixed point to
// turn about. Passing 0 links gives the rig whose rope builds nothing.
json rigTemplate(int links = 7) {
    return {{"name", "testRig"},
            {"children",
             {{{"id", "hook"},
               {"name", "hook"},
               {"components", {{{"type", "Rigidbody2D"}, {"bodyType", "Static"}}}}},
              {{"name", "chain"},
               {"components",
                {{{"type", "Rope"},
                  {"hook", {{"object", "hook"}}},
                  {"link", {{"template", "testLink"}}},
                  {"WeightBody", {{"object", "weight"}}},
                  {"links", links}}}}},
              weightObject()}}};
}

float distance(Vec2 a, Vec2 b) {
    return glm::length(a - b);
}
// Drops z, so the distances and positions compared below are measured in the plane of the physics.
Vec2 flat(engine::Vec3 v) {
    return {v.x, v.y};
}

// Shared ground for the toy tests: it writes the rig templates, places copies, turns world points
// into pointer input and gives the fixture's train a drive when a test needs one.
class PhysicsToysTest : public ElementFixture {
  protected:
    PhysicsToysTest() {
        // The templates have to be on disk before a test loads its scene, because placeRig looks
        // them up in the content loaded by then.
        dir_.write("content/templates/testLink.json", linkTemplate().dump());
        dir_.write("content/templates/testRig.json", rigTemplate().dump());
        dir_.write("content/templates/shortRig.json",
                   [] {
                       // Same rig with no links, under a name of its own so that both can sit in
                       // one content folder.
                       json t = rigTemplate(0);
                       t["name"] = "shortRig";
                       return t;
                   }()
                       .dump());
        // Both flags are static and outlive the engine, so a test that stops while a toy is held
        // or a ride is ending would otherwise pass its state on. They are cleared before and after
        // each test.
        MoveTrainByTouch::tapObjTouch = false;
        GameManager::isEnd = false;
    }
    ~PhysicsToysTest() override {
        MoveTrainByTouch::tapObjTouch = false;
        GameManager::isEnd = false;
    }

    // Needs a loaded scene and a template of that name, since the lookup result is dereferenced
    // unchecked. The rig's root lands at `at`, and the weight therefore at `at` plus (0.3, 6.6).
    engine::GameObject& placeRig(Vec2 at, const std::string& name = "testRig") {
        return e().instantiate(*e().content()->findTemplate(name), {at.x, at.y, 0.f});
    }
    static engine::GameObject& chainOf(engine::GameObject& rig) { return *rig.findChild("chain"); }
    static Weight& weightOf(engine::GameObject& rig) {
        return *rig.findChild("weight")->getComponent<Weight>();
    }
    // Links in child order, which is the order they were built in: the first hangs on the hook and
    // the last carries the weight. After a restart the list holds the old chain followed by the
    // new one.
    static std::vector<engine::GameObject*> linksOf(engine::GameObject& rig) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* c : chainOf(rig).children())
            if (c->compareTag("Link")) out.push_back(c);
        return out;
    }
    // Converts the world point with the camera as it stands now, queues the event for pointer 0
    // and runs one frame, so the toy has handled it when this returns. That frame counts in tests
    // that measure time.
    void pointer(engine::PointerPhase phase, Vec2 world) {
        const Vec2 screen = e().mainCamera()->worldToScreen(world);
        e().input().queue({phase, 0, screen});
        step();
    }
    // A sound that plays only when the toy asks.
    engine::AudioSource& quietSound(engine::GameObject& o, const std::string& clip) {
        auto& source = o.addComponent<engine::AudioSource>();
        source.clip = e().content()->findClip(clip);
        source.playOnAwake = false;
        return source;
    }
    // Sets the place directly instead of moving the body through physics, which suits toys that
    // look at the train's distance. Tests that need a contact move the body with moveTo instead.
    void moveTrain(Vec2 at) { trainBody().transform().setPosition({at.x, at.y, 0.f}); }

    // The fixture's train gets a body the screen-polling drive can push, and the drive.
    engine::Rigidbody2D& addDrive() {
        // The drive gets its trainEngine while the build scope is still open, so the reference is
        // in place before the next frame runs.
        engine::Engine::BuildScope scope(e());
        auto& rb = trainBody().addComponent<engine::Rigidbody2D>();
        // Without gravity the body stays level, and a change in its x velocity can be put down to
        // the drive.
        rb.setGravityScale(0.f);
        engine::GameObject& drive = e().createObject("TrainDrive");
        drive.addComponent<engine::AudioSource>().playOnAwake = false;
        drive.addComponent<MoveTrainByTouch>().trainEngine = trainBody().ref();
        return rb;
    }
};

// The links start one unit apart, at y 2, 3 and so on up to 8, although the joints let them
// stretch to 1.114 each. One frame is run and no more, because the joints soon pull them off these
// places.
TEST_F(PhysicsToysTest, ChainIsBuiltStraightUpFromItsRootWithEveryOtherLinkMirrored) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& rig = placeRig({4.f, 2.f});
    step();
    const auto links = linksOf(rig);
    ASSERT_EQ(links.size(), 7u);
    const engine::GameObject* hook = rig.findChild("hook");
    for (std::size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE("link " + std::to_string(i));
        EXPECT_EQ(links[i]->name(), "testLink(Clone)");
        EXPECT_EQ(links[i]->parent(), &chainOf(rig));
        const Vec2 at = flat(links[i]->transform().position());
        EXPECT_NEAR(at.x, 4.f, 1e-3f);
        EXPECT_NEAR(at.y, 2.f + static_cast<float>(i), 0.01f);  // before physics settles them
        // Links 0, 2, 4 and 6 are mirrored.
        EXPECT_EQ(links[i]->getComponent<engine::SpriteRenderer>()->flipX, i % 2 == 0);
        const auto* hinge = links[i]->getComponent<engine::HingeJoint2D>();
        // Each hinge holds on to the link before it, and the first to the hook. A wrong neighbour
        // here would still draw a chain but would let it come apart when it moves.
        EXPECT_EQ(hinge->connectedBody().get(), i == 0 ? hook : links[i - 1]);
    }
    const Weight& weight = weightOf(rig);
    EXPECT_EQ(weight.chainRoot(), &chainOf(rig));
    EXPECT_EQ(weight.lastLink(), links.back()->getComponent<engine::Rigidbody2D>());
    const auto* hinge = weight.gameObject().getComponent<engine::HingeJoint2D>();
    EXPECT_EQ(hinge->connectedBody().get(), links.back());
    // Automatic anchors would be worked out from where the weight happens to be when joined. The
    // fixed pair instead puts the point 0.6 below the weight's origin on the last link's origin,
    // which adds the 0.6 to the 7 x 1.114 of the links.
    EXPECT_FALSE(hinge->autoConfigureConnectedAnchor());
    EXPECT_EQ(hinge->anchor(), Vec2(0.f, -0.6f));
    EXPECT_EQ(hinge->connectedAnchor(), Vec2(0.f, 0.f));
    // The first place of the weight in world terms: the rig at (4, 2) plus the weight's own (0.3,
    // 6.6, -0.3). ReStart returns the weight there.
    EXPECT_EQ(chainOf(rig).getComponent<Rope>()->home(), engine::Vec3(4.3f, 8.6f, -0.3f));
}

// With no last link there is nothing to hang the weight from, so its chain root stays null. Code
// that uses chainRoot has to allow for that.
TEST_F(PhysicsToysTest, ChainWithoutLinksBuildsNothingAndLeavesTheWeightUnhung) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& rig = placeRig({0.f, 0.f}, "shortRig");
    step(3);
    EXPECT_TRUE(linksOf(rig).empty());
    EXPECT_EQ(weightOf(rig).chainRoot(), nullptr);
}

TEST_F(PhysicsToysTest, SceneBindingsRestartTheChainStillItsLinksAndShoveTheWeight) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& rig = placeRig({0.f, 4.f});
    // Lets the upright column fall over before the bindings are called, so they act on a chain in
    // use.
    step(3 * 60);
    Rope& rope = *chainOf(rig).getComponent<Rope>();
    Weight& weight = weightOf(rig);
    auto* body = weight.gameObject().getComponent<engine::Rigidbody2D>();

    // Drag(): every link stands still, each named in the log by its place.
    for (engine::GameObject* link : linksOf(rig))
        link->getComponent<engine::Rigidbody2D>()->setVelocity({3.f, 1.f});
    // Opened after the settling time and before Drag, so the lines found below come from this
    // call.
    engine::LogCapture log;
    rope.Drag();
    // Checked without a frame in between: Drag stops the links at once, and a physics step would
    // set them moving again.
    for (engine::GameObject* link : linksOf(rig))
        EXPECT_EQ(link->getComponent<engine::Rigidbody2D>()->velocity(), Vec2(0.f, 0.f));
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(log.contains("kjasbdkj" + std::to_string(k))) << k;

    // onEnter(): one shove of (-2000, 0) on 2 kg, over one physics step.
    const Vec2 before = body->velocity();
    weight.onEnter();
    step(2);
    // One physics step of 0.02 s gives -2000 x 0.02 / 2 = -20 units a second. The check asks for
    // half of that, because the chain and gravity also act on the weight meanwhile.
    EXPECT_LT(body->velocity().x - before.x, -2000.f * 0.02f / 2.f * 0.5f);

    // ReStart(): the weight stops at its first place and a new chain hangs beside the old one.
    rope.ReStart();
    // Again no frame has run, so the stop and the return to the first place happen inside ReStart
    // itself. The links are counted only after the next frame.
    EXPECT_EQ(body->velocity(), Vec2(0.f, 0.f));
    EXPECT_EQ(flat(weight.transform().position()), flat(rope.home()));
    step();
    // The seven old links are kept, which makes 14, and the weight is joined to the last link of
    // the new chain.
    EXPECT_EQ(linksOf(rig).size(), 14u);
    EXPECT_EQ(weight.lastLink(), linksOf(rig).back()->getComponent<engine::Rigidbody2D>());
}

// Scene load readies the links a rope of a placed rig makes as it starts: the rope says so.
TEST_F(PhysicsToysTest, ARopeSaysItPlacesItsLinksAsItStarts) {
    ASSERT_TRUE(loadElementScene());
    const engine::content::Template* link = e().content()->findTemplate("testLink");
    ASSERT_NE(link, nullptr);
    const auto* type = engine::content::ComponentRegistry::global().find("Rope");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->takesAtStart);
    using Copies = std::vector<std::pair<const engine::content::Template*, std::size_t>>;
    struct Case {
        const char* rig;
        Copies expected;
    };
    for (const Case& c : {Case{"testRig", {{link, 7}}}, Case{"shortRig", {}}}) {
        SCOPED_TRACE(c.rig);
        const engine::content::Template* rig = e().content()->findTemplate(c.rig);
        ASSERT_NE(rig, nullptr);
        const Rope* rope = nullptr;
        // Looks through the components held by the template itself. No rig is placed, so the
        // report must not depend on the rope having started.
        for (const auto& components : rig->objectComponents()) {
            for (const auto& component : components) {
                if (const auto* r = dynamic_cast<const Rope*>(component.get())) rope = r;
            }
        }
        ASSERT_NE(rope, nullptr);
        engine::content::StartTakes takes;
        // Called through the registry entry, the way code that knows a component by its type name
        // would reach it.
        type->takesAtStart(*rope, takes);
        EXPECT_EQ(takes.templateCopies(), c.expected);
        EXPECT_TRUE(takes.blockCounts().empty());
    }
}

// Both copies come from one template. If a joint or reference pointed into the other copy, its
// weight would be drawn 60 units sideways instead of hanging under its own root.
TEST_F(PhysicsToysTest, EachCopyOfARigHangsFromItsOwnHookOnLiveJoints) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& left = placeRig({-30.f, 4.f});
    engine::GameObject& right = placeRig({30.f, 4.f});
    // 360 frames, long enough for the column that starts upright to end below its root.
    step(6 * 60);  // the column falls over and the swing dies down
    for (engine::GameObject* rig : {&left, &right}) {
        SCOPED_TRACE(rig == &left ? "left copy" : "right copy");
        const Vec2 root = flat(chainOf(*rig).transform().position());
        const auto links = linksOf(*rig);
        ASSERT_EQ(links.size(), 7u);
        for (engine::GameObject* link : links)
            EXPECT_TRUE(link->getComponent<engine::HingeJoint2D>()->isConnected());
        EXPECT_EQ(links[0]->getComponent<engine::HingeJoint2D>()->connectedBody().get(),
                  rig->findChild("hook"));
        // Hanging below its own root: the copies' joints did not cross over.
        const Vec2 w = flat(weightOf(*rig).transform().position());
        // Fully stretched the weight would hang 8.4 below the root. More than 7 shows that it
        // hangs from the whole chain, and the upper bound below allows 0.05 for joints that give a
        // little.
        EXPECT_LT(w.y, root.y - 7.f);
        EXPECT_NEAR(w.x, root.x, 1.5f);
        EXPECT_LE(distance(w, root), 8.4f + 0.05f);
        // The first link turns about the hook at the root.
        EXPECT_NEAR(distance(flat(links[0]->transform().position()), root), 1.114f, 0.05f);
    }
}

// The weight is placed at the root plus 8.15 times the direction from the root to the pointer,
// after adding the press offset. Since 8.15 is less than the full 8.4, the chain keeps 0.25 of
// slack and its joints are not torn at.
TEST_F(PhysicsToysTest, DraggedWeightStaysOnTheCircleAboutTheChainRootTowardsThePointer) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject& rig = placeRig({0.f, 3.f});
    step(5 * 60);
    Weight& weight = weightOf(rig);
    const Vec2 root = flat(chainOf(rig).transform().position());
    const Vec2 start = flat(weight.transform().position());
    // About 0.36 from the centre, inside the solid circle of 0.8, so the press hits the weight but
    // does not sit on its origin.
    const Vec2 grip = start + Vec2(0.3f, 0.2f);  // the finger lands off the weight's centre
    pointer(engine::PointerPhase::Down, grip);
    ASSERT_TRUE(weight.held());
    EXPECT_TRUE(weight.near());
    EXPECT_TRUE(weight.gameObject().getComponent<engine::AudioSource>()->isPlaying());
    // Kept from the press on. Without it the weight would jump so that its centre came under the
    // finger at the first move.
    const Vec2 offset = start - grip;
    struct Case {
        Vec2 direction;  // from the root, of the pointer plus the press offset
        float reach;
    };
    // Reaches both inside and outside the circle, since either must end on it: a reach of 2 to the
    // right is pushed out to 8.15, and one of 20 is pulled in to 8.15. The last direction,
    // straight left, is the one the check at the root relies on.
    for (const Case& c :
         {Case{{1.f, 0.f}, 2.f}, Case{{1.f, 0.f}, 20.f}, Case{{0.f, -1.f}, 8.15f},
          Case{{-0.6f, -0.8f}, 0.5f}, Case{{0.6f, 0.8f}, 20.f}, Case{{-1.f, 0.f}, 3.f}}) {
        SCOPED_TRACE(std::to_string(c.direction.x) + "," + std::to_string(c.direction.y) + " at " +
                     std::to_string(c.reach));
        // Subtracting the offset cancels what the weight adds, so the direction it works out is
        // exactly c.direction.
        pointer(engine::PointerPhase::Move, root + c.direction * c.reach - offset);
        for (int frame = 0; frame < 3; ++frame) {  // the pointer held still: it stays put
            const Vec2 w = flat(weight.transform().position());
            EXPECT_NEAR(distance(w, root), 8.15f, 1e-3f);
            EXPECT_NEAR(w.x, root.x + c.direction.x * 8.15f, 1e-3f);
            EXPECT_NEAR(w.y, root.y + c.direction.y * 8.15f, 1e-3f);
            // Drawn where it is placed: no step of lag between the finger and the picture.
            EXPECT_NEAR(glm::length(flat(weight.transform().drawnPose().position) - w), 0.f, 1e-4f);
            // The flag must hold through frames without pointer events too, or the drive would
            // start to move the train under a resting finger.
            EXPECT_TRUE(MoveTrainByTouch::tapObjTouch);
            step();
        }
    }
    // Right on the root there is no direction: the weight keeps the last one.
    pointer(engine::PointerPhase::Move, root - offset);
    // A zero vector cannot be normalised. The direction of the last case, (-1, 0), is kept, which
    // puts the weight 8.15 to the left of the root.
    EXPECT_NEAR(weight.transform().position().x, root.x - 8.15f, 1e-3f);
    EXPECT_NEAR(weight.transform().position().y, root.y, 1e-3f);
    pointer(engine::PointerPhase::Up, root - offset);
    EXPECT_FALSE(weight.held());
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
    step(60);  // let go, it swings back under the chain (a little stretched by the swing)
    // Released, the weight is held by the joints again, so the bound is the stretched length of
    // 8.4 and no longer the drag circle.
    EXPECT_LT(distance(flat(weight.transform().position()), root), 8.4f + 0.2f);
}

TEST_F(PhysicsToysTest, ReleasedWeightGivesTheNextScreenPressBackToTheDrive) {
    ASSERT_TRUE(loadElementScene());
    engine::Rigidbody2D& train = addDrive();
    // The engine stands at x -6 and the weight hangs near x 2, so a press on the weight would
    // count as ahead of the train if the drive were allowed to see it.
    moveTrain({-6.f, -3.f});
    engine::GameObject& rig = placeRig({2.f, 4.f});
    step(5 * 60);
    const Vec2 w = flat(weightOf(rig).transform().position());
    pointer(engine::PointerPhase::Down, w);  // ahead of the engine, on the weight
    pointer(engine::PointerPhase::Move, w + Vec2(1.f, 0.f));
    step(20);
    EXPECT_TRUE(MoveTrainByTouch::tapObjTouch);
    // The pointer has been down ahead of the engine for 20 frames. The speed near 0 shows that the
    // held weight really keeps the drive from pushing.
    EXPECT_NEAR(train.velocity().x, 0.f, 1e-4f);  // held: not pushed
    pointer(engine::PointerPhase::Up, w);
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
    // Away from the weight, so this press belongs to the drive. It would still be ignored if the
    // release had left tapObjTouch set.
    pointer(engine::PointerPhase::Down, {5.f, -3.f});  // empty ground ahead of the engine
    step(20);
    EXPECT_GT(train.velocity().x, 0.1f);
}

// A toy that goes while held gets no release event, so it has to clear the shared flag as it is
// destroyed, deactivated or switched off. Otherwise the drive would stay blocked for the rest of
// the ride.
TEST_F(PhysicsToysTest, HeldToyThatGoesOrIsSwitchedOffLetsTheDriveGo) {
    struct Case {
        const char* label;
        bool block;  // the block handler, else the weight
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        void (*end)(engine::Engine&, engine::GameObject& toy);
    };
    const Case cases[] = {
        {"weight destroyed", false, [](engine::Engine& e, engine::GameObject& o) { e.destroy(o); }},
        {"weight's rig destroyed", false,
         [](engine::Engine& e, engine::GameObject& o) { e.destroy(*o.parent()); }},
        {"weight deactivated", false,
         [](engine::Engine&, engine::GameObject& o) { o.setActive(false); }},
        {"Weight switched off", false,
         [](engine::Engine&, engine::GameObject& o) {
             o.getComponent<Weight>()->setEnabled(false);
         }},
        {"block destroyed", true, [](engine::Engine& e, engine::GameObject& o) { e.destroy(o); }},
        {"block deactivated", true,
         [](engine::Engine&, engine::GameObject& o) { o.setActive(false); }},
        {"Block switched off", true,
         [](engine::Engine&, engine::GameObject& o) {
             o.getComponent<Block>()->setEnabled(false);
         }},
    };
    // Each case loads the scene again, because the one before has destroyed or disabled its toy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(loadElementScene());
        engine::GameObject* toy = nullptr;
        if (c.block) {
            engine::Engine::BuildScope scope(e());
            toy = &e().createObject("handler");
            toy->transform().setPosition({1.f, 1.f, -0.3f});
            toy->addComponent<engine::BoxCollider2D>().setSize({2.f, 1.f});
            toy->addComponent<Block>();
        } else {
            toy = placeRig({0.f, 4.f}).findChild("weight");
            // The weight starts above its root and falls. Waiting 120 frames lets it come down
            // before the press is aimed at it.
            step(2 * 60);
        }
        pointer(engine::PointerPhase::Down, flat(toy->transform().position()));
        step(2);
        // Makes sure the toy is held. Without this the checks after the end would pass for a toy
        // that had missed the press.
        ASSERT_TRUE(MoveTrainByTouch::tapObjTouch);
        c.end(e(), *toy);
        step();
        EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
        // The finger has not been lifted, so a toy that looked at the pointer's state each frame
        // could claim the drive again.
        step(3);  // the pointer still down: nothing sets it again
        EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
    }
}

TEST_F(PhysicsToysTest, WeightTouchedByTheTrainGoesWithItsRigOnlyOnceTheTrainIsPast22_5) {
    ASSERT_TRUE(loadElementScene());
    {
        engine::Engine::BuildScope scope(e());
        auto& rb = trainBody().addComponent<engine::Rigidbody2D>();
        // A kinematic body goes where moveTo sends it and is not pushed back by the weight, so the
        // distances below can be set precisely.
        rb.setBodyType(engine::BodyType::Kinematic);
        trainBody().addComponent<engine::BoxCollider2D>().setSize({2.4f, 1.2f});
    }
    engine::GameObject& touched = placeRig({0.f, 4.f});
    engine::GameObject& untouched = placeRig({60.f, 4.f});
    step(5 * 60);
    // References are kept instead of pointers, because the rig is removed during the test and a
    // reference then reads as null.
    const engine::ObjectRef touchedRef = touched.ref();
    const engine::ObjectRef untouchedRef = untouched.ref();
    const Vec2 w = flat(weightOf(touched).transform().position());
    trainBody().getComponent<engine::Rigidbody2D>()->moveTo(w);
    step(3);
    // Contact marks the weight and distance alone removes it later. The rig goes only when both
    // have happened.
    ASSERT_TRUE(weightOf(touched).marked());
    // Measured from the weight (which the train may have pushed aside), in 2D.
    const Vec2 at = flat(weightOf(touched).transform().position());
    // 22.4 is just inside the limit of 22.5 and 22.6 below is just outside. The weight's place is
    // read again for the second move, as it keeps swinging.
    trainBody().getComponent<engine::Rigidbody2D>()->moveTo(at + Vec2(-22.4f, 0.f));
    step();
    EXPECT_TRUE(touchedRef.get() != nullptr);
    trainBody().getComponent<engine::Rigidbody2D>()->moveTo(
        flat(weightOf(touched).transform().position()) + Vec2(-22.6f, 0.f));
    step(2);
    EXPECT_EQ(touchedRef.get(), nullptr);
    // Now 140 units from the second rig, far beyond the limit. It stays, since the train has not
    // touched its weight.
    trainBody().getComponent<engine::Rigidbody2D>()->moveTo({200.f, 0.f});
    step(10);
    EXPECT_NE(untouchedRef.get(), nullptr);  // never touched: it stays
    EXPECT_EQ(linksOf(untouched).size(), 7u);
}

// The spring looks at the 2D distance between itself and the train, picks the last of its children
// tagged Weight and pushes that one a single time.
TEST_F(PhysicsToysTest, SpringKicksItsLastWeightChildOnceWhenTheTrainComesWithin22) {
    ASSERT_TRUE(loadElementScene());
    engine::GameObject* kept = nullptr;
    engine::GameObject* kicked = nullptr;
    Spring_Element* spring = nullptr;
    {
        engine::Engine::BuildScope scope(e());
        engine::GameObject& root = e().createObject("spring");
        root.transform().setPosition({10.f, 0.f, 0.f});
        spring = &root.addComponent<Spring_Element>();
        root.addComponent<engine::LineRenderer>();
        // Two equal children, built in this order, so the choice of the last one can be told from
        // a choice of the first.
        for (engine::GameObject** child : {&kept, &kicked}) {
            *child = &e().createObject("glove");
            (*child)->setTag("Weight");
            (*child)->setParent(&root, false);
            auto& rb = (*child)->addComponent<engine::Rigidbody2D>();
            // With no gravity and a mass of 100 the velocity read below is the kick and nothing
            // else.
            rb.setGravityScale(0.f);
            rb.setMass(100.f);
            quietSound(**child, "long");
        }
    }
    // The comparison is strict: at 22 the spring stays at rest, although it has already chosen its
    // weight.
    moveTrain({10.f - 22.f, 0.f});  // exactly 22: not yet
    step(5);
    EXPECT_FALSE(spring->near());
    EXPECT_EQ(spring->weight(), kicked->getComponent<engine::Rigidbody2D>());
    EXPECT_FALSE(kicked->getComponent<engine::AudioSource>()->isPlaying());
    // 18 across and 12 down give the square root of 468, about 21.6. The offset in y shows that
    // the height counts as well.
    moveTrain({10.f - 18.f, -12.f});  // 2D distance 21.6
    step(4);
    ASSERT_TRUE(spring->near());
    // One step of -100000 on 100 kg: 20 units a second to the left, and no second kick.
    const float expected = -100000.f * 0.02f / 100.f;
    EXPECT_NEAR(kicked->getComponent<engine::Rigidbody2D>()->velocity().x, expected, 0.01f);
    // The other child gets no part of the push, so its speed is exactly 0.
    EXPECT_EQ(kept->getComponent<engine::Rigidbody2D>()->velocity().x, 0.f);
    EXPECT_TRUE(kicked->getComponent<engine::AudioSource>()->isPlaying());
    // The train is now on top of the spring and well within range for ten more frames. The
    // unchanged speed shows that being near does not repeat the kick.
    moveTrain({10.f, 0.f});
    step(10);
    EXPECT_NEAR(kicked->getComponent<engine::Rigidbody2D>()->velocity().x, expected, 0.01f);
    // The coil runs from the spring's root to the weight it kicked.
    const auto* coil = spring->gameObject().getComponent<engine::LineRenderer>();
    ASSERT_GE(coil->positionCount(), 2u);
    EXPECT_NEAR(coil->getPosition(0).x, 10.f, 1e-4f);
    // Compared with the drawn pose, not the physics position: the coil has to meet the weight
    // where the picture shows it, which can differ between two physics steps.
    EXPECT_NEAR(coil->getPosition(coil->positionCount() - 1).x,
                kicked->transform().drawnPose().position.x, 1e-4f);
}

class TapToDropTest : public PhysicsToysTest {
  protected:
    // A hanging point at x 0, y 4 with the drop object 2 below on a spring; the train at `trainX`.
    TapToDrop& hang(float trainX) {
        // The scope covers the whole build, so the joint has its connected body and settings
        // before the toy first runs.
        engine::Engine::BuildScope scope(e());
        moveTrain({trainX, -3.f});
        engine::GameObject& point = e().createObject("branch");
        point.transform().setPosition({0.f, 4.f, 0.f});
        point.addComponent<engine::Rigidbody2D>().setBodyType(engine::BodyType::Static);
        engine::GameObject& drop = e().createObject("present");
        drop.setParent(&point, false);
        // Set after parenting and in world terms, which puts the object 2 below the point at y 4
        // whatever the parent's place.
        drop.transform().setPosition({0.f, 2.f, 0.f});
        drop.addComponent<engine::Rigidbody2D>();
        drop.addComponent<engine::BoxCollider2D>();
        drop.addComponent<engine::LineRenderer>();
        auto& spring = drop.addComponent<engine::SpringJoint2D>();
        spring.setConnectedBody(point.ref());
        spring.setFrequency(3.f);
        spring.setDampingRatio(0.5f);
        return drop.addComponent<TapToDrop>();
    }
};

// The distance is horizontal. At train x 16.9 the train is 5 lower than the hanging object, which
// makes 17.6 in 2D, yet it lets go. At exactly 17 it holds on.
TEST_F(TapToDropTest, LetsGoBelow17OnEitherSideAndIsRemovedBeyond20) {
    struct Case {
        float trainX;
        bool releases;
    };
    // The train at -40 is already beyond 20, and the object still hangs afterwards: the removal
    // distance applies once it has been released.
    for (const Case& c : {Case{-17.f, false}, Case{-16.9f, true}, Case{17.f, false},
                          Case{16.9f, true}, Case{-40.f, false}}) {
        SCOPED_TRACE("train at " + std::to_string(c.trainX));
        ASSERT_TRUE(loadElementScene());
        TapToDrop& drop = hang(c.trainX);
        engine::GameObject& object = drop.gameObject();
        const engine::ObjectRef ref = object.ref();
        step();
        const auto* line = object.getComponent<engine::LineRenderer>();
        ASSERT_EQ(line->positionCount(), 2u);
        EXPECT_EQ(line->getPosition(0), engine::Vec3(0.f, 4.f, 0.f));
        step(30);
        EXPECT_EQ(drop.released(), c.releases);
        // Letting go switches off the line and the spring together. A spring left on would pull
        // the object back up, and a line left on would stretch after it.
        EXPECT_EQ(line->enabled(), !c.releases);
        EXPECT_EQ(object.getComponent<engine::SpringJoint2D>()->enabled(), !c.releases);
        if (!c.releases) {
            // Hanging on its spring, with the line's end on it.
            EXPECT_NEAR(object.transform().position().y, 2.f, 0.3f);
            EXPECT_EQ(line->getPosition(1), object.transform().position());
            continue;
        }
        EXPECT_LT(object.transform().position().y, 1.5f);  // falling from 2
        // Same side as before, so the train moves away without passing under the object and coming
        // near again.
        moveTrain({c.trainX > 0 ? 20.f : -20.f, -3.f});    // exactly 20: stays
        step(5);
        EXPECT_NE(ref.get(), nullptr);
        moveTrain({c.trainX > 0 ? 20.1f : -20.1f, -3.f});
        step(5);
        // Gone at 20.1 but still there at 20, so this limit is strict too.
        EXPECT_EQ(ref.get(), nullptr);
    }
}

// Unlike the weight and the block handler, this toy leaves tapObjTouch clear, so one finger both
// carries the toy and steers the train.
TEST_F(PhysicsToysTest, PickedUpToyFloatsUnderTheFingerAndFallsWhenLetGo) {
    ASSERT_TRUE(loadElementScene());
    engine::Rigidbody2D& train = addDrive();
    moveTrain({-6.f, -3.f});
    engine::GameObject* toy = nullptr;
    {
        engine::Engine::BuildScope scope(e());
        toy = &e().createObject("duck");
        toy->transform().setPosition({2.f, 0.f, -0.3f});
        auto& rb = toy->addComponent<engine::Rigidbody2D>();
        rb.setGravityScale(1.f);
        toy->addComponent<engine::BoxCollider2D>();
        quietSound(*toy, "long");
        toy->addComponent<DragObject>();
    }
    auto* rb = toy->getComponent<engine::Rigidbody2D>();
    // Changed after the build so that the toy waits at its place for the press. The release below
    // still ends with a scale of 1, not with this 0.
    rb->setGravityScale(0.f);  // resting in the air until picked up
    step();
    EXPECT_FALSE(toy->getComponent<engine::AudioSource>()->isPlaying());
    // The press lands (0.2, 0.1) from the toy's origin and that offset is kept: with the finger at
    // (3, 1) the toy is at (2.8, 0.9).
    pointer(engine::PointerPhase::Down, {2.2f, 0.1f});
    EXPECT_TRUE(toy->getComponent<DragObject>()->dragging());
    EXPECT_EQ(rb->gravityScale(), 0.f);
    EXPECT_TRUE(toy->getComponent<engine::AudioSource>()->isPlaying());
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);  // the drive stays with the finger
    for (Vec2 finger : {Vec2(3.f, 1.f), Vec2(4.f, 2.5f), Vec2(4.5f, 2.5f)}) {
        pointer(engine::PointerPhase::Move, finger);
        for (int frame = 0; frame < 3; ++frame) {
            EXPECT_NEAR(toy->transform().position().x, finger.x - 0.2f, 1e-4f);
            EXPECT_NEAR(toy->transform().position().y, finger.y - 0.1f, 1e-4f);
            // The toy must stay put under a finger that does not move. With gravity still acting
            // it would sink between pointer events.
            step();
        }
    }
    EXPECT_GT(train.velocity().x, 0.1f);  // dragged ahead of the engine: the train drives
    pointer(engine::PointerPhase::Up, {4.5f, 2.5f});
    EXPECT_EQ(rb->gravityScale(), 1.f);
    const float y = toy->transform().position().y;
    step(30);
    // Falling for 30 frames shows that the restored gravity takes effect, and that the toy no
    // longer follows the last finger position.
    EXPECT_LT(toy->transform().position().y, y - 0.5f);
}

// The visitor's name decides, not its tag: all three visitors are tagged "body", but car1 does not
// set the figure off.
TEST_F(PhysicsToysTest, FigureTakesOffOnceWhenTheEngineReachesIt) {
    struct Case {
        const char* label;
        std::string visitor;  // the name of the object that enters (tagged "body")
        bool stopAudio;
        bool flies;
        bool sounds;
    };
    for (const Case& c : {Case{"engine", "body", false, true, true},
                          Case{"engine, silenced", "body", true, true, false},
                          Case{"a car", "car1", false, false, false}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(loadElementScene());
        engine::GameObject* visitor = nullptr;
        FlyObject* fly = nullptr;
        {
            engine::Engine::BuildScope scope(e());
            visitor = c.visitor == "body" ? &trainBody() : &e().createObject(c.visitor);
            visitor->setTag("body");
            visitor->transform().setPosition({-20.f, 0.f, 0.f});
            visitor->addComponent<engine::Rigidbody2D>().setGravityScale(0.f);
            visitor->addComponent<engine::BoxCollider2D>();
            engine::GameObject& figure = e().createObject("butterfly");
            figure.transform().setPosition({5.f, 0.f, -0.3f});
            auto& box = figure.addComponent<engine::BoxCollider2D>();
            box.setTrigger(true);
            // Tall enough for the visit at y 0 and the second one at y 1 to both enter the
            // trigger.
            box.setSize({2.f, 6.f});
            figure.addComponent<engine::Animator>();
            auto& sound = figure.addComponent<engine::AudioSource>();
            sound.clip = e().content()->findClip("long");
            sound.playOnAwake = false;
            fly = &figure.addComponent<FlyObject>();
            fly->stopAudio = c.stopAudio;
        }
        step(3);
        EXPECT_FALSE(fly->flown());
        auto* body = visitor->getComponent<engine::Rigidbody2D>();
        body->moveTo({5.f, 0.f});
        step(3);
        body->moveTo({-20.f, 0.f});
        step(3);
        // The visitor has left and enters again, so a figure without a memory of its first flight
        // would fire its trigger twice.
        body->moveTo({5.f, 1.f});  // a second visit
        step(3);
        EXPECT_EQ(fly->flown(), c.flies);
        const auto triggers = fly->gameObject().getComponent<engine::Animator>()->lastTriggers();
        // stopAudio changes the sound alone: the silenced figure still fires "onTouch" once.
        EXPECT_EQ(std::count(triggers.begin(), triggers.end(), "onTouch"), c.flies ? 1 : 0);
        EXPECT_EQ(fly->gameObject().getComponent<engine::AudioSource>()->isPlaying(), c.sounds);
    }
}

// What happens on contact depends on the tag and on isEnd. A "block" is retagged "stone", sounds
// and is removed 6 s later. While the ride is ending it is removed straight away. Other tags are
// ignored.
TEST_F(PhysicsToysTest, BlockLandingOnTheHandlerBecomesAStoneFor6SecondsOrGoesAtOnceAtTheEnd) {
    struct Case {
        const char* label;
        std::string tag;
        bool ending;
    };
    for (const Case& c : {Case{"block", "block", false}, Case{"block, ride ending", "block", true},
                          Case{"untagged thing", "Untagged", false}}) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(loadElementScene());
        GameManager::isEnd = c.ending;
        engine::GameObject* falling = nullptr;
        {
            engine::Engine::BuildScope scope(e());
            engine::GameObject& handler = e().createObject("toybox");
            // The handler's top is at -1.5 and the brick's half height is 0.4, so the brick lands
            // with its centre near -1.1, after a short fall that fits well within the 120 frames
            // allowed.
            handler.transform().setPosition({0.f, -2.f, 0.f});
            handler.addComponent<engine::BoxCollider2D>().setSize({4.f, 1.f});
            handler.addComponent<Block>();
            falling = &e().createObject("brick");
            falling->setTag(c.tag);
            falling->transform().setPosition({0.f, 0.f, 0.f});
            falling->addComponent<engine::Rigidbody2D>();
            falling->addComponent<engine::BoxCollider2D>().setSize({0.8f, 0.8f});
            quietSound(*falling, "long");
        }
        const engine::ObjectRef ref = falling->ref();
        // Negative means that nothing has happened yet, which is also the result expected for the
        // untagged thing.
        double landed = -1.0;
        for (int frame = 0; frame < 120 && landed < 0.0; ++frame) {
            step();
            // The null check has to come first, because in the ending case the object may be gone
            // and ref could not be followed. Either outcome counts as the landing.
            if (ref.get() == nullptr || ref->compareTag("stone")) landed = e().time().time;
        }
        if (c.tag != "block") {
            EXPECT_LT(landed, 0.0);
            EXPECT_NE(ref.get(), nullptr);
            continue;
        }
        ASSERT_GE(landed, 0.0);
        if (c.ending) {
            step();
            EXPECT_EQ(ref.get(), nullptr);
            continue;
        }
        EXPECT_TRUE(ref->compareTag("stone"));
        EXPECT_TRUE(ref->getComponent<engine::AudioSource>()->isPlaying());
        while (e().time().time < landed + 5.9) step();
        // Still there 5.9 s after landing and gone by 6.1 s, which brackets the 6 s and leaves
        // room for the length of a frame.
        EXPECT_NE(ref.get(), nullptr);
        while (e().time().time < landed + 6.1) step();
        EXPECT_EQ(ref.get(), nullptr);
    }
}

TEST_F(PhysicsToysTest, PressingTheBlockHandlerHoldsTheDriveUntilTheRelease) {
    ASSERT_TRUE(loadElementScene());
    {
        engine::Engine::BuildScope scope(e());
        engine::GameObject& handler = e().createObject("toybox");
        handler.transform().setPosition({1.f, 1.f, -0.3f});
        handler.addComponent<engine::BoxCollider2D>().setSize({2.f, 1.f});
        handler.addComponent<Block>();
    }
    step();
    pointer(engine::PointerPhase::Down, {1.f, 1.f});
    EXPECT_TRUE(MoveTrainByTouch::tapObjTouch);
    // The pointer leaves the handler's box, yet the press still belongs to it. If the hold ended
    // at the edge, the drive would start while the finger is still down.
    pointer(engine::PointerPhase::Move, {4.f, 3.f});
    EXPECT_TRUE(MoveTrainByTouch::tapObjTouch);
    pointer(engine::PointerPhase::Up, {4.f, 3.f});  // released away from it: still its release
    EXPECT_FALSE(MoveTrainByTouch::tapObjTouch);
}

// --- Load checks ---------------------------------------------------------------------------

class ToyContentCheckTest : public PhysicsToysTest {};

TEST_F(ToyContentCheckTest, ToyLackingWhatItNeedsIsRefusedNamingObjectComponentAndField) {
    // Takes the object by value and drops each component of the given type, keeping the order of
    // the rest. The originals stay complete for the other cases.
    auto without = [](json object, const std::string& type) {
        json kept = json::array();
        for (auto& c : object["components"])
            if (c["type"] != type) kept.push_back(c);
        object["components"] = kept;
        return object;
    };
    auto toy = [](const std::string& name, json components) {
        return json{{"name", name}, {"position", {0, 0, -0.3}}, {"components", components}};
    };
    // A complete figure. Its AudioSource is required because stopAudio is not set; the silent case
    // below leaves it out and is accepted.
    const json fly = {{{"type", "BoxCollider2D"}, {"isTrigger", true}},
                      {{"type", "Animator"}},
                      {{"type", "AudioSource"}},
                      {{"type", "FlyObject"}}};
    // TapToDrop stands at index 3, which the limit case relies on when it sets the field to 0.
    const json drop = {{{"type", "Rigidbody2D"}},
                       {{"type", "LineRenderer"}},
                       {{"type", "SpringJoint2D"}},
                       {{"type", "TapToDrop"}}};
    struct Case {
        const char* label;
        json object;
        std::string message;  // empty: accepted
    };
    // Each faulty object lacks one thing or has one bad value, so the message can come from that
    // check alone. The complete ones guard against checks that refuse too much.
    const std::vector<Case> cases = {
        {"weight without its hinge", without(weightObject(), "HingeJoint2D"),
         "object \"weight\" component \"Weight\": field \"joint\": needs a HingeJoint2D"},
        {"weight without its sound", without(weightObject(), "AudioSource"),
         "component \"Weight\": field \"audioSource\": needs an AudioSource"},
        {"weight without a collider",
         without(without(weightObject(), "CircleCollider2D"), "CircleCollider2D"),
         "component \"Weight\": needs a 2D collider"},
        {"weight complete", weightObject(), ""},
        {"figure complete", toy("figure", fly), ""},
        {"figure without its animator",
         toy("figure", without(toy("f", fly), "Animator")["components"]),
         "object \"figure\" component \"FlyObject\": field \"anime\": needs an Animator"},
        {"figure without its sound",
         toy("figure", without(toy("f", fly), "AudioSource")["components"]),
         "component \"FlyObject\": field \"stopAudio\": needs an AudioSource"},
        {"silent figure without a sound",
         toy("figure", json{{{"type", "BoxCollider2D"}, {"isTrigger", true}},
                            {{"type", "Animator"}},
                            {{"type", "FlyObject"}, {"stopAudio", true}}}),
         ""},
        {"drop without its line",
         toy("drop", without(toy("d", drop), "LineRenderer")["components"]),
         "object \"drop\" component \"TapToDrop\": field \"lr\": needs a LineRenderer"},
        {"drop without its spring",
         toy("drop", without(toy("d", drop), "SpringJoint2D")["components"]),
         "component \"TapToDrop\": field \"springJoint\": needs a SpringJoint2D"},
        {"drop with a limit of 0",
         toy("drop",
             [&] {
                 json c = drop;
                 c[3]["limit"] = 0;
                 return c;
             }()),
         "component \"TapToDrop\": field \"limit\": must be above 0"},
        {"picked-up toy without a body",
         toy("duck", json{{{"type", "BoxCollider2D"}}, {{"type", "DragObject"}}}),
         "object \"duck\" component \"DragObject\": needs a Rigidbody2D"},
        {"picked-up toy without a collider",
         toy("duck", json{{{"type", "Rigidbody2D"}}, {{"type", "DragObject"}}}),
         "component \"DragObject\": needs a 2D collider"},
        {"block handler without a collider", toy("toybox", json{{{"type", "Block"}}}),
         "object \"toybox\" component \"Block\": needs a 2D collider"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const bool loaded = loadElementScene(json::array({c.object}));
        if (c.message.empty()) {
            // Handled apart, as searching for an empty message would succeed in any text and prove
            // nothing.
            EXPECT_TRUE(loaded) << loadError();
            continue;
        }
        EXPECT_FALSE(loaded);
        // The error must also name the scene file, so that an author can find the object in
        // question.
        EXPECT_NE(loadError().find("content/scenes/Ride.json"), std::string::npos) << loadError();
        EXPECT_NE(loadError().find(c.message), std::string::npos) << loadError();
    }
}

// The faults here sit in templates, and they are reported while the engine reads its content,
// before a scene is loaded or a rig placed.
TEST_F(ToyContentCheckTest, RigTemplateWithABadChainOrWeightIsRefusedAtStart) {
    struct Case {
        const char* label;
        json link;    // the link template
        json rope;    // fields merged into the rope
        json weight;  // fields merged into the weight
        std::string message;
    };
    const json plainLink = linkTemplate();
    json noHinge = plainLink;
    // Counted from linkTemplate: 2 is the hinge, 1 the body and 0 the picture.
    noHinge["components"].erase(2);
    json noBody = plainLink;
    noBody["components"].erase(1);
    json noSprite = plainLink;
    noSprite["components"].erase(0);
    // The rope and weight columns are JSON merge patches. An empty object changes nothing, while a
    // null removes the key, so the "no link template" case has no link field at all.
    const std::vector<Case> cases = {
        {"link without a hinge", noHinge, json::object(), json::object(),
         "component \"Rope\": field \"link\": template \"testLink\" needs a HingeJoint2D"},
        {"link without a body", noBody, json::object(), json::object(),
         "field \"link\": template \"testLink\" needs a Rigidbody2D"},
        {"link without a picture", noSprite, json::object(), json::object(),
         "field \"link\": template \"testLink\" needs a SpriteRenderer"},
        {"no link template", plainLink, json{{"link", nullptr}}, json::object(),
         "component \"Rope\": field \"link\": needs the link template"},
        {"too many links", plainLink, json{{"links", 5000}}, json::object(),
         "component \"Rope\": field \"links\": at most 200"},
        {"no drag circle", plainLink, json::object(), json{{"maximumDistance", 0}},
         "component \"Weight\": field \"maximumDistance\": must be above 0"},
        {"WeightBody without a Weight", plainLink, json{{"WeightBody", {{"object", "hook"}}}},
         json::object(), "field \"WeightBody\""},
    };
    ASSERT_TRUE(loadElementScene());  // writes the rest of the content folder
    // The scene was loaded for the files it writes. Each case starts an engine of its own on that
    // folder, so the fixture's is closed first.
    engine_.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        json rig = rigTemplate();
        // Child 1 is the chain with Rope as its sole component, and in child 2 index 5 is the
        // Weight.
        rig["children"][1]["components"][0].merge_patch(c.rope);
        rig["children"][2]["components"][5].merge_patch(c.weight);
        // Both files are written anew in each case, which also undoes the fault of the case
        // before.
        dir_.write("content/templates/testLink.json", c.link.dump());
        dir_.write("content/templates/testRig.json", rig.dump());
        engine::LogCapture log;
        engine::EngineConfig config;
        config.contentDir = dir_ / "content";
        config.dataDir = dir_ / "data";
        engine::Engine e(config);
        // A refusal does not stop the engine from being constructed. It shows in ok() and error(),
        // which the caller has to ask for.
        ASSERT_FALSE(e.content()->ok()) << c.label;
        // Matched by folder and not by file name: shortRig.json refers to the same testLink, so a
        // faulty link concerns both rigs.
        EXPECT_NE(e.content()->error().find("content/templates/"), std::string::npos)
            << e.content()->error();
        EXPECT_NE(e.content()->error().find(c.message), std::string::npos) << e.content()->error();
    }
}

}  // namespace
}  // namespace tk_test
