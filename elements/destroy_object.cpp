/*
 * Removal takes two steps: the trigger sets a mark that is never cleared, and update() then
 * measures the x and y distance to the object found by tag at start. With no train, a marked
 * object stays.
 */
#include "elements/destroy_object.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/transform.h"

void DestroyObject::start() {
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void DestroyObject::onTriggerEnter2D(engine::Collider2D& other) {
    if (other.gameObject().compareTag("body")) isDestroy = true;
}

void DestroyObject::update() {
    const engine::GameObject* t = train.get();
    if (!isDestroy || t == nullptr) return;
    const engine::Vec2 here(transform().position());
    const engine::Vec2 there(t->transform().position());
    if (glm::distance(here, there) > kFar) engine().destroy(gameObject());
}
