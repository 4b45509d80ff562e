/*
 * Turns blocks that land on this object into short-lived stones, and separately holds the HeldToy
 * between pointer press and release.
 */
#include "elements/block.h"

#include "elements/element_checks.h"
#include "engine/audio_source.h"
#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_manager.h"

void Block::reflect(engine::content::Fields<Block>& f) {
    f.field("torque", &Block::torque);
    f.field("disappearEffect", &Block::disappearEffect);
}

std::string Block::validateOnObject(const engine::content::ObjectContent& object) const {
    return element_checks::needCollider(object, "blocks land on it and the child presses it");
}

void Block::onCollisionEnter2D(const engine::Collision2D& collision) {
    engine::GameObject* other = collision.other.get();
    if (other == nullptr || !other->compareTag("block")) return;
    // Retagging comes first in the conversion: the tag check above then rejects later contacts, so
    // a stone gets one sound, one push and one removal request.
    other->setTag("stone");
    if (auto* sound = other->getComponent<engine::AudioSource>()) sound->play();
    engine().destroy(*other, GameManager::isEnd ? 0.f : kStoneLifetime);
    if (auto* body = other->getComponent<engine::Rigidbody2D>()) body->addForce({0.f, torque});
}

void Block::onPointerDown(const engine::PointerEvent&) {
    hold_.grab();
}

void Block::onPointerUp(const engine::PointerEvent&) {
    hold_.letGo();
}

void Block::onDisable() {
    // An object disabled during a press may not receive the release, so the hold is dropped here
    // and in onDestroy() too.
    hold_.letGo();
}

void Block::onDestroy() {
    hold_.letGo();
}
