/*
 * Lets a finger drag the weight round a circle about the chain's root and hands it back to physics
 * when released. The mouse handlers only record the grab and mark that a drag frame came; update()
 * then does the placing through placeOnCircle(), using the root that ConnectRopeEnd() stored.
 * Separately, the train's touch sets isDestroy, and update() removes the rig once the train is far
 * enough away.
 */
#include "elements/weight.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "elements/element_checks.h"
#include "elements/toy_pointer.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/physics_limits.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/transform.h"

namespace {

// A let-go weight keeps the drag's speed, so a flick swings it; a jerk of the finger across the
// screen in one frame is not a throw.
constexpr float kMaxReleaseSpeed = 30.f;

engine::Vec2 flat(engine::Vec3 v) {
    return {v.x, v.y};
}

}  // namespace

void Weight::reflect(engine::content::Fields<Weight>& f) {
    f.field("distanceFromChainEnd", &Weight::distanceFromChainEnd);
    f.field("maximumDistance", &Weight::maximumDistance);
    // Registered by name, so content can call it, for instance from an animation event.
    f.operation("onEnter", &Weight::onEnter);
}

std::string Weight::validateContent() const {
    if (std::string p = engine::physics_limits::positiveLength("maximumDistance", maximumDistance);
        !p.empty()) {
        return p;
    }
    // Written as a negated <= so that NaN, for which every such comparison is false, is refused as
    // well.
    if (!(std::abs(distanceFromChainEnd) <= engine::physics_limits::kMaxLength)) {
        return "field \"distanceFromChainEnd\": must lie within 100000 of 0";
    }
    return {};
}

std::string Weight::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    for (const std::string& problem :
         {need(object, {T(typeid(engine::Rigidbody2D))}, "rb", "a Rigidbody2D",
               "the weight swings under physics"),
          need(object, {T(typeid(engine::HingeJoint2D))}, "joint", "a HingeJoint2D",
               "it hangs from the chain's last link"),
          element_checks::needCollider(object, "the child drags it and the train touches it"),
          need(object, {T(typeid(engine::AudioSource))}, "audioSource", "an AudioSource",
               "its sound as it is grabbed")}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

void Weight::start() {
    rb = gameObject().getComponentRef<engine::Rigidbody2D>();
    audioSource = gameObject().getComponentRef<engine::AudioSource>();
    // Without a tagged body the reference stays empty, and update() then never removes the rig.
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void Weight::update() {
    // Cleared whether or not the weight is still held, so a drag frame left over from an ended
    // hold is dropped instead of moving a free weight.
    if (dragPending_) {
        dragPending_ = false;
        if (hold_.held()) placeOnCircle();
    }
    if (!isDestroy) return;
    const engine::GameObject* t = train.get();
    if (t == nullptr) return;
    const engine::Vec2 gap = flat(transform().position()) - flat(t->transform().position());
    // The distance counts both axes: a gap of 18 across and 14 down is about 22.8, so the rig
    // goes. Until then isDestroy stays set and the test repeats each frame.
    if (glm::length(gap) > kRemoveDistance) {
        engine::GameObject* rig = gameObject().parent();
        // The parent holds the rig, so destroying it takes the chain along; a weight without a
        // parent removes only itself.
        engine().destroy(rig != nullptr ? *rig : gameObject());
        isDestroy = false;  // asked once
    }
}

void Weight::onDisable() {
    // The hold keeps the drive still, so a weight switched off in mid-drag gives it up here
    // without waiting for the finger to lift.
    hold_.letGo();
}

void Weight::onDestroy() {
    hold_.letGo();
}

void Weight::onMouseDown() {
    const engine::Vec2 at = flat(transform().position());
    if (const engine::Camera* cam = engine().mainCamera()) {
        const engine::Vec2 screen = cam->worldToScreen(at);
        screenPoint = {screen.x, screen.y, transform().position().z};
    }
    const engine::Vec2 pointer = toyPointerWorld(engine());
    // Keeps the grab point under the finger. With the weight at (5, 2) and the pointer at (5.4,
    // 1.7) the offset is (-0.4, 0.3), so a pointer at (7, 1.7) aims for (6.6, 2).
    offset = {at.x - pointer.x, at.y - pointer.y, 0.f};
    isNear = true;
    if (auto* source = audioSource.get()) source->play();
    hold_.grab();
    // The starting point for the first drag frame's velocity; a position left from an earlier drag
    // would give a false jump.
    dragAt_ = at;
    dragPending_ = false;
}

void Weight::onMouseDrag() {
    if (!hold_.held()) return;  // pressed before it was switched off and on again
    hold_.refresh();
    dragPending_ = true;
}

// After the physics step, so the weight is drawn exactly where the drag puts it; the step in
// between only carries the chain along.
void Weight::placeOnCircle() {
    const engine::GameObject* root = tf.get();
    if (root == nullptr) return;  // no chain: nothing to keep the circle about
    const engine::Vec2 pointer = toyPointerWorld(engine());
    const engine::Vec2 target = pointer + flat(offset);
    const engine::Vec2 centre = flat(root->transform().position());
    const engine::Vec2 towardsRoot = centre - target;
    const float reach = glm::length(towardsRoot);
    // On the root itself there is no direction: the weight keeps the last one.
    if (reach > 1e-6f) dragDirection_ = towardsRoot / reach;
    // Only the direction of the target counts, not its distance. With the root at (0, 10), a
    // target at (3, 6) and a radius of 8.15, the direction is (-0.6, 0.8) and the weight lands at
    // (4.89, 3.48).
    const engine::Vec2 placed = centre - dragDirection_ * maximumDistance;
    if (auto* body = rb.get()) {
        // The floor on dt avoids a division by zero. A move of 1 unit in 1/60 s gives a speed of
        // 60, which is halved to the cap of 30 with its direction kept.
        const float dt = std::max(engine().time().deltaTime, 1e-4f);
        engine::Vec2 v = (placed - dragAt_) / dt;
        const float speed = glm::length(v);
        if (speed > kMaxReleaseSpeed) v *= kMaxReleaseSpeed / speed;
        body->moveTo(placed);
        body->setVelocity(v);
    } else {
        transform().setPosition({placed.x, placed.y, transform().position().z});
    }
    dragAt_ = placed;
}

void Weight::onMouseUp() {
    // The velocity set by the last placed drag frame stays on the body, which is what makes the
    // weight swing on.
    hold_.letGo();
}

void Weight::onTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().compareTag("body")) isDestroy = true;
}

void Weight::ConnectRopeEnd(engine::Rigidbody2D* endRB) {
    if (endRB == nullptr) return;
    auto* hinge = gameObject().getComponent<engine::HingeJoint2D>();
    if (hinge == nullptr) {
        engine::Log::warning("Weight on \"" + gameObject().name() +
                             "\": no HingeJoint2D; it does not hang from the chain");
        return;
    }
    joint = gameObject().getComponentRef<engine::HingeJoint2D>();
    linkrb = endRB->gameObject().getComponentRef<engine::Rigidbody2D>();
    // Switched off before the anchors are set, so that the joint keeps the connected anchor given
    // below instead of working out its own.
    hinge->setAutoConfigureConnectedAnchor(false);
    hinge->setConnectedBody(endRB->gameObject().ref());
    hinge->setAnchor({0.f, -distanceFromChainEnd});
    hinge->setConnectedAnchor({0.f, 0.f});  // the link's origin
    // The last link's parent serves as the chain's root. If there is none, tf is empty and
    // placeOnCircle() leaves the weight where it is.
    engine::GameObject* root = endRB->gameObject().parent();
    tf = root != nullptr ? root->ref() : engine::ObjectRef{};
}

engine::Rigidbody2D* Weight::lastLink() const {
    return linkrb.get();
}

void Weight::onEnter() {
    if (auto* body = rb.get()) body->addForce({kPushForce, 0.f});
}
