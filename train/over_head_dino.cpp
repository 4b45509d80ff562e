#include "train/over_head_dino.h"

#include <glm/geometric.hpp>

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider2d.h"

void OverHeadDino::reflect(engine::content::Fields<OverHeadDino>& f) {
    f.field("leftObj", &OverHeadDino::leftObj);
    f.field("rightObj", &OverHeadDino::rightObj);
    f.field("limit", &OverHeadDino::limit);
}

void OverHeadDino::start() {
    if (!leftObj || !rightObj) {
        engine::Log::error("OverHeadDino: \"" + gameObject().name() +
                           "\" needs both leftObj and rightObj; it will stay put");
    }
    check();
}

void OverHeadDino::onTriggerEnter2D(engine::Collider2D& other) {
    // The engine's name, not the train's tag: cars passing underneath do not wake it.
    if (other.gameObject().name() == "body") isNear = true;
}

void OverHeadDino::measure() {
    const engine::GameObject* left = leftObj.get();
    const engine::GameObject* right = rightObj.get();
    const engine::Vec3 here = transform().position();
    leftDis = left != nullptr ? glm::distance(here, left->transform().position()) : 0.f;
    rightDis = right != nullptr ? glm::distance(here, right->transform().position()) : 0.f;
}

void OverHeadDino::check() {
    measure();
    // Head for the farther marker; a tie goes right.
    moveLeft = leftDis > rightDis;
    moveRight = !moveLeft;
}

void OverHeadDino::update() {
    if (!isNear || !leftObj || !rightObj) return;
    measure();
    // Both directions are tested in this order within one frame, so the frame that turns a
    // rightward walk also takes the first step back and the figure ends it where it began.
    // The left test reads the distances check() has just refreshed when the right one turned.
    const float step = kSpeed * engine().time().deltaTime;
    if (moveRight) {
        moveBy(step);
        if (rightDis < limit) check();
    }
    if (moveLeft) {
        moveBy(-step);
        if (leftDis < limit) check();
    }
}

void OverHeadDino::moveBy(float dx) {
    const engine::Vec3 p = transform().position();
    transform().setPosition({p.x + dx, p.y, 0.f});
}
