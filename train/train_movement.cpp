/*
 * Checks the body's angle each frame, first for an anticlockwise tilt, then a clockwise one.
 * Without a rigid body the angle is still snapped, but no push is added.
 */
#include "train/train_movement.h"

#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/physics/rigidbody2d.h"

void TrainMovement::reflect(engine::content::Fields<TrainMovement>& f) {
    f.field("torque", &TrainMovement::torque);
}

void TrainMovement::update() {
    auto* rb = gameObject().getComponent<engine::Rigidbody2D>();
    engine::Transform& t = transform();

    float z = t.angleZ();  // [0, 360)
    if (z > 30.f && z < 180.f) {
        t.setAngleZ(45.f);
        engine::Log::debug("45");
        const engine::Vec3 p = t.position();
        if (rb != nullptr) rb->addForceAtPosition({-torque, 0.f}, {p.x, p.y + kAnticlockwiseLever});
    }
    z = t.angleZ();
    // Clockwise tilts read as large angles: -40 degrees arrives as 320 and is set to 315, which is
    // -45.
    if (z > 180.f && z < 330.f) {
        t.setAngleZ(315.f);
        const engine::Vec3 p = t.position();
        if (rb != nullptr) rb->addForceAtPosition({torque, 0.f}, {p.x, p.y + kClockwiseLever});
        engine::Log::debug("-45");
    }
}
