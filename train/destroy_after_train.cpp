#include "train/destroy_after_train.h"

#include <glm/geometric.hpp>

#include "engine/engine.h"

void DestroyAfterTrain::start() {
    if (engine::GameObject* body = engine().findWithTag("body")) train = body->ref();
}

void DestroyAfterTrain::update() {
    const engine::GameObject* t = train.get();
    if (t == nullptr || gameObject().pendingDestroy()) return;
    const engine::Vec3 there = t->transform().position();
    const engine::Vec3 here = transform().position();
    tX = there.x;
    oX = here.x;
    if (oX < tX) destroyTrigger = true;
    // Once passed it stays passed, even if the train backs up past it again.
    if (destroyTrigger && glm::distance(engine::Vec2(here), engine::Vec2(there)) > limit) {
        engine().destroy(gameObject());
    }
}
