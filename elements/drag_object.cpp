/*
 * Mouse callbacks set a held state that update() acts on. A press records the offset from pointer
 * to object, drag events only raise a flag, and update() turns that flag into at most one move per
 * frame. Release and disabling both end in letGo(), which restores gravity but leaves the last
 * velocity on the body.
 */
#include "elements/drag_object.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "elements/element_checks.h"
#include "elements/toy_pointer.h"
#include "engine/audio_source.h"
#include "engine/camera.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/transform.h"

namespace {

constexpr float kMaxThrowSpeed = 20.f;  // a let-go toy keeps at most this of the finger's speed

}  // namespace

std::string DragObject::validateOnObject(const engine::content::ObjectContent& object) const {
    using element_checks::need;
    for (const std::string& problem :
         {need(object, {std::type_index(typeid(engine::Rigidbody2D))}, "", "a Rigidbody2D",
               "it floats while held and falls when let go"),
          element_checks::needCollider(object, "the child picks it up")}) {
        if (!problem.empty()) return problem;
    }
    return {};
}

void DragObject::start() {
    rb = gameObject().getComponentRef<engine::Rigidbody2D>();
}

void DragObject::onDisable() {
    // Ends a hold cut short by disabling, so gravity does not stay at 0.
    if (dragging_) letGo();
}

void DragObject::onMouseDown() {
    const engine::Vec3 at = transform().position();
    if (const engine::Camera* cam = engine().mainCamera()) {
        const engine::Vec2 screen = cam->worldToScreen({at.x, at.y});
        screenPoint = {screen.x, screen.y, at.z};
    }
    const engine::Vec2 pointer = toyPointerWorld(engine());
    // A toy at x 5 taken at x 3 keeps offset 2, so a pointer at 4 puts it at 6 without a jump.
    offset = {at.x - pointer.x, at.y - pointer.y, 0.f};
    if (auto* body = rb.get()) {
        body->setGravityScale(0.f);
        body->setVelocity({0.f, 0.f});
    }
    if (auto* sound = gameObject().getComponent<engine::AudioSource>()) sound->play();
    dragAt_ = {at.x, at.y};
    dragging_ = true;
    dragPending_ = false;
}

void DragObject::onMouseDrag() {
    if (dragging_) dragPending_ = true;
}

// After the physics step, so the toy is drawn exactly under the finger.
void DragObject::update() {
    if (!dragPending_) return;
    dragPending_ = false;
    // A release between the drag event and this update drops the pending move.
    if (!dragging_) return;
    const engine::Vec2 pointer = toyPointerWorld(engine());
    const engine::Vec2 placed = pointer + engine::Vec2(offset.x, offset.y);
    if (auto* body = rb.get()) {
        // The floor keeps a zero-length frame from dividing by zero.
        const float dt = std::max(engine().time().deltaTime, 1e-4f);
        engine::Vec2 v = (placed - dragAt_) / dt;
        const float speed = glm::length(v);
        // Scaling keeps the direction: 1 unit in 0.02 s is 50, so v is multiplied by 0.4 to reach
        // 20.
        if (speed > kMaxThrowSpeed) v *= kMaxThrowSpeed / speed;
        body->moveTo(placed);
        body->setVelocity(v);  // the physics step then agrees with the finger
    } else {
        transform().setPosition({placed.x, placed.y, transform().position().z});
    }
    dragAt_ = placed;
}

void DragObject::onMouseUp() {
    if (dragging_) letGo();
}

void DragObject::letGo() {
    dragging_ = false;
    if (auto* body = rb.get()) body->setGravityScale(1.f);
}
