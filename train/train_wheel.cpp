/*
 * Destroys tagged obstacles on contact, skipping those already awaiting destruction, so a second
 * contact does not request it again.
 */
#include "train/train_wheel.h"

#include "engine/engine.h"
#include "engine/game_object.h"

void TrainWheel::onCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.other.get();
    if (other == nullptr || other->pendingDestroy()) return;
    if (other->compareTag("block") || other->compareTag("stone")) engine().destroy(*other);
}
