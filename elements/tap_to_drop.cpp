/*
 * Holds an object on its spring until the train is near, then lets it fall and later destroys it.
 * Start caches the line, the spring and the train; fixedUpdate then moves through hanging,
 * released (isNear) and removed (removed_), never back. The distance is taken from the parent's x
 * rather than the object's own, so swinging or falling does not affect it. Without a train the
 * object simply keeps hanging.
 */
#include "elements/tap_to_drop.h"

#include <cmath>

#include "elements/element_checks.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/line_renderer.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/physics_limits.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/transform.h"

void TapToDrop::reflect(engine::content::Fields<TapToDrop>& f) {
    f.field("limit", &TapToDrop::limit);
}

std::string TapToDrop::validateContent() const {
    return engine::physics_limits::positiveLength("limit", limit);
}

std::string TapToDrop::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    using T = std::type_index;
    // All three checks are built before the loop starts, and the first one that reports a problem
    // decides the message.
    for (const std::string& problem :
         {need(object, {T(typeid(engine::LineRenderer))}, "lr", "a LineRenderer",
               "the drawn spring it hangs on"),
          need(object, {T(typeid(engine::SpringJoint2D))}, "springJoint", "a SpringJoint2D",
               "it hangs from its parent until the train comes"),
          need(object, {T(typeid(engine::Rigidbody2D))}, "", "a Rigidbody2D",
               "it falls once it lets go")}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

void TapToDrop::start() {
    lr = gameObject().getComponentRef<engine::LineRenderer>();
    springJoint = gameObject().getComponentRef<engine::SpringJoint2D>();
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
    if (engine::LineRenderer* line = lr.get()) {
        const engine::GameObject* parent = gameObject().parent();
        const engine::Vec3 at =
            parent != nullptr ? parent->transform().position() : transform().position();
        line->useWorldSpace = true;
        line->setPositionCount(2);
        // Both ends start at the hanging point. Later calls move just point 1, so point 0 stays
        // where the parent stood at start.
        line->setPosition(0, at);
        line->setPosition(1, at);
    }
}

float TapToDrop::hangingX() const {
    const engine::GameObject* parent = gameObject().parent();
    return parent != nullptr ? parent->transform().position().x : transform().position().x;
}

void TapToDrop::followLine() {
    if (engine::LineRenderer* line = lr.get()) line->setPosition(1, transform().position());
}

void TapToDrop::update() {
    followLine();
}

void TapToDrop::fixedUpdate() {
    // The line's free end is set after physics steps as well as in each frame's update, and this
    // goes on harmlessly once the line is disabled.
    followLine();
    const engine::GameObject* t = train.get();
    if (t == nullptr || removed_) return;
    const float gap = std::abs(hangingX() - t->transform().position().x);
    if (!isNear) {
        // With limit 17, a gap of 16.9 on either side releases the object and 17 does not. The
        // return below puts off the removal test to a later step, so a limit above 20 could
        // release at a gap of 22 and remove the object one step later.
        if (gap < limit) {
            isNear = true;
            if (auto* line = lr.get()) line->setEnabled(false);
            if (auto* spring = springJoint.get()) spring->setEnabled(false);
            if (auto* sound = gameObject().getComponent<engine::AudioSource>()) sound->play();
        }
        return;
    }
    if (gap > kRemoveDistance) {
        // Set before destroy, so that a further fixed step on this object returns early and does
        // not ask for its removal twice.
        removed_ = true;
        engine().destroy(gameObject());
    }
}
