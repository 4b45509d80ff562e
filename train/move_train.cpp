/*
 * Pointer events only set two flags; update() turns them into forces on the bodies captured in
 * start(), so a held press keeps acting between events. The right flag pushes the bodies and the
 * left one brakes the first. Once GameManager::isEnd is set, update() bypasses the flags and eases
 * the first body towards the run-in speed.
 */
#include "train/move_train.h"

#include <algorithm>

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/rigidbody2d.h"
#include "ride/game_manager.h"
#include "train/train_drive.h"

void Move_Train::reflect(engine::content::Fields<Move_Train>& f) {
    f.field("torque", &Move_Train::torque);
    f.field("speedLimit", &Move_Train::speedLimit);
}

void Move_Train::start() {
    Ebody = train_drive::captureBodies(engine());
}

float Move_Train::referenceX() const {
    const engine::GameObject* parent = gameObject().parent();
    return (parent != nullptr ? parent->transform() : transform()).position().x;
}

void Move_Train::onPointerDown(const engine::PointerEvent& event) {
    const float px = event.worldPosition.x;
    if (px < referenceX()) {
        isLeftPressed = true;
        isRightPressed = false;
        return;
    }
    // Between the parent and the first body both flags keep their values.
    const engine::GameObject* first = Ebody.empty() ? nullptr : Ebody.front().get();
    if (first != nullptr && px > first->transform().position().x) {
        isRightPressed = true;
        isLeftPressed = false;
    }
}

// Unlike a press, a drag has no neutral zone: anything right of the reference pushes, even short
// of the first body, and the reference x itself counts as left.
void Move_Train::onDrag(const engine::PointerEvent& event) {
    const float px = event.worldPosition.x;
    const float x = referenceX();
    isRightPressed = px > x;
    isLeftPressed = px <= x;
}

void Move_Train::onPointerUp(const engine::PointerEvent&) {
    isLeftPressed = false;
    isRightPressed = false;
}

void Move_Train::update() {
    if (GameManager::isEnd) {
        if (engine::Rigidbody2D* rb =
                Ebody.empty() ? nullptr : train_drive::rigidbodyOf(Ebody.front())) {
            // The frame time serves as the blend fraction: at 0.02 s a speed of 8 closes 2% of its
            // gap to 3 and becomes 7.9. The clamp makes a frame over one second land on the target
            // speed.
            const float t = std::clamp(engine().time().deltaTime, 0.f, 1.f);
            rb->setVelocity(engine::lerpClamped(rb->velocity(), {kRunInSpeed, 0.f}, t));
        }
        return;
    }
    if (isRightPressed) train_drive::pushBodies(Ebody, torque, speedLimit, kForceDrop);
    if (isLeftPressed) train_drive::brakeFirstBody(Ebody);
}
