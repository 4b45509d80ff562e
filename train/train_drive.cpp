/*
 * Collects the train's bodies once as references, then pushes or brakes them on request. Both
 * operations resolve each reference through rigidbodyOf(), so a body that has gone is skipped.
 */
#include "train/train_drive.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody2d.h"

namespace train_drive {

namespace {
constexpr float kBrakeBelowSpeed = 2.f;
}  // namespace

std::vector<engine::ObjectRef> captureBodies(engine::Engine& e) {
    std::vector<engine::ObjectRef> out;
    for (engine::GameObject* o : e.findAllWithTag("body")) out.push_back(o->ref());
    return out;
}

engine::Rigidbody2D* rigidbodyOf(const engine::ObjectRef& body) {
    engine::GameObject* o = body.get();
    return o != nullptr ? o->getComponent<engine::Rigidbody2D>() : nullptr;
}

void pushBodies(const std::vector<engine::ObjectRef>& bodies, float force, float speedLimit,
                float below) {
    for (const engine::ObjectRef& body : bodies) {
        engine::Rigidbody2D* rb = rigidbodyOf(body);
        // A body exactly at the limit gets no push. This check also ensures the object exists
        // before body-> is used below.
        if (rb == nullptr || !(rb->speed() < speedLimit)) continue;
        const engine::Vec3 p = body->transform().position();
        rb->addForceAtPosition({force, 0.f}, {p.x, p.y - below}, engine::ForceMode::Force);
    }
}

void brakeFirstBody(const std::vector<engine::ObjectRef>& bodies) {
    if (bodies.empty()) return;
    engine::Rigidbody2D* rb = rigidbodyOf(bodies.front());
    if (rb == nullptr) return;
    const float speed = rb->speed();
    // Speed 1.5 is cut to zero, while 2 or more is left to slow down by other means.
    if (speed > 0.f && speed < kBrakeBelowSpeed) rb->setVelocity({0.f, 0.f});
}

}  // namespace train_drive
