/*
 * Converts between an object's stored local pose and its world pose by walking up the parents.
 * World values are not cached: each query recomputes them, and world setters turn their argument
 * into local values and store those. Every write ends in changed(), which raises the version and,
 * for watched objects, tells the physics world. drawnPose() makes the same walk but lets a pose
 * source replace the position and rotation at any level.
 */
#include "engine/transform.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/physics_world.h"

namespace engine {

const Transform* Transform::parentTransform() const {
    const GameObject* p = owner_->parent();
    return p != nullptr ? &p->transform() : nullptr;
}

DrawnPose Transform::worldPose() const {
    const Transform* p = parentTransform();
    if (p == nullptr) return {localPosition_, localRotation_, localScale_};
    const DrawnPose parent = p->worldPose();
    return {parent.transformPoint(localPosition_), parent.rotation * localRotation_,
            parent.scale * localScale_};
}

namespace {

// The inverse of DrawnPose::transformPoint; an axis scaled to nothing maps to 0.
Vec3 inverseOf(const DrawnPose& pose, Vec3 world) {
    // Undoes transformPoint in reverse order: move, turn, scale. With the pose at x = 1, unrotated
    // and scaled by 2, world x = 5 gives (5 - 1) / 2 = 2.
    const Vec3 s = pose.scale;
    const Vec3 unrotated = glm::inverse(pose.rotation) * (world - pose.position);
    return {s.x != 0.f ? unrotated.x / s.x : 0.f, s.y != 0.f ? unrotated.y / s.y : 0.f,
            s.z != 0.f ? unrotated.z / s.z : 0.f};
}

}  // namespace

Vec3 Transform::position() const {
    const Transform* p = parentTransform();
    // The object's own rotation and scale do not affect its position, so only the parent's pose is
    // applied. Under an unrotated parent at x = 10 with scale 2, local x = 3 gives 16.
    return p != nullptr ? p->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parentTransform();
    setLocalPosition(p != nullptr ? p->inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    const Transform* p = parentTransform();
    return p != nullptr ? p->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quat world) {
    const Transform* p = parentTransform();
    // World rotation is parent * local, so the parent's inverse must multiply from the left.
    setLocalRotation(p != nullptr ? glm::inverse(p->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
    const Transform* p = parentTransform();
    // Multiplied axis by axis, without regard to rotations between the levels.
    return p != nullptr ? p->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return worldPose().transformPoint(local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return inverseOf(worldPose(), world);
}

void Transform::setPlanarPose(float x, float y, float degrees) {
    const Transform* p = parentTransform();
    if (p == nullptr) {
        localPosition_ = {x, y, localPosition_.z};
        localRotation_ = rotationAboutViewAxis(degrees);
    } else {
        setPlanarPoseUnder(p->worldPose(), x, y, degrees);
        // setPlanarPoseUnder() has already called changed(); falling through would raise the
        // version twice for one move.
        return;
    }
    changed();
}

void Transform::setPlanarPoseUnder(const DrawnPose& parent, float x, float y, float degrees) {
    const Quat turn = rotationAboutViewAxis(degrees);
    // The present world depth, read before localPosition_ is overwritten below.
    const float z = parent.transformPoint(localPosition_).z;
    localPosition_ = inverseOf(parent, {x, y, z});
    localRotation_ = glm::inverse(parent.rotation) * turn;
    changed();
}

void Transform::reportToPhysics() {
    owner_->engine().physics().noteMoved(*this);
}

DrawnPose Transform::drawnPose() const {
    if (drawnPoseSource_ != nullptr) {
        DrawnPose pose;
        drawnPoseSource_->drawnPose(pose.position, pose.rotation);
        // The source supplies no scale, so it comes from the ordinary parent chain.
        pose.scale = lossyScale();
        return pose;
    }
    const Transform* p = parentTransform();
    if (p == nullptr) return {localPosition_, localRotation_, localScale_};
    // The same arithmetic as position(), rotation() and lossyScale(), on the parent's drawn pose.
    const DrawnPose parent = p->drawnPose();
    return {parent.transformPoint(localPosition_), parent.rotation * localRotation_,
            parent.scale * localScale_};
}

}  // namespace engine
