/*
 * Moves its object along x by speed times frame time, choosing the speed afresh each frame until
 * arrival.
 */
#include "train/train_stand_in.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "ride/game_manager.h"

void TrainStandIn::reflect(engine::content::Fields<TrainStandIn>& f) {
    f.field("speed", &TrainStandIn::speed);
    f.field("endSpeed", &TrainStandIn::endSpeed);
    f.field("endPlatformName", &TrainStandIn::endPlatformName);
}

void TrainStandIn::update() {
    engine::Vec3 p = transform().position();
    // Arrival latches, which also ends the lookup by name. Until a platform is found, the object
    // keeps moving.
    if (!arrived_) {
        if (const engine::GameObject* end = engine().find(endPlatformName)) {
            arrived_ = p.x >= end->transform().position().x;
        }
    }
    current_ = arrived_ ? 0.f : (GameManager::isEnd ? endSpeed : speed);
    p.x += current_ * engine().time().deltaTime;
    transform().setPosition(p);
}
