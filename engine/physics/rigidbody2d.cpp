/*
 * Keeps a Box2D body in agreement with the component's authored fields and its object's transform.
 * The body is made on awake, on enable or when body() is first asked for while active; disabling
 * only takes it out of the simulation. The field setters write a member and call applyFields,
 * which passes on what differs from applied_. syncedVersion_ is the transform key at the last
 * agreement, by which the world tells that game code has moved the object. The world records a
 * pose after a step, and drawnPose blends the last two.
 */
#include "engine/physics/rigidbody2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/physics_world.h"
#include "engine/scratch_list.h"

namespace engine {

using physics_detail::fromB2;
using physics_detail::nearestAngle;
using physics_detail::toB2;
using physics_detail::versionKey;

namespace {
// Least mass handed to Box2D: an authored 0 or a negative mass becomes this, so the inertia worked
// out from it stays positive.
constexpr float kMinMass = 1e-4f;
}  // namespace

Rigidbody2D::Rigidbody2D() = default;

// Does nothing when onDestroy has already released the body.
Rigidbody2D::~Rigidbody2D() {
    releaseBody();
}

// The values are given by position, so their order must follow Applied. interpolate_ is left out
// because the body has no such setting; drawnPose reads it directly.
Rigidbody2D::Applied Rigidbody2D::current() const {
    return {bodyType_,        mass_,          gravityScale_,
            linearDrag_,      angularDrag_,   freezePositionX_,
            freezePositionY_, freezeRotation_};
}

// --- Lifecycle -----------------------------------------------------------------------------

void Rigidbody2D::awake() {
    createBody();
}

void Rigidbody2D::onEnable() {
    if (body_ == nullptr) {
        createBody();
        return;
    }
    if (!body_->IsEnabled()) {
        body_->SetEnabled(true);
        teleportToTransform();  // it may have been moved while out of the simulation
    }
}

void Rigidbody2D::onDisable() {
    // The body keeps its fixtures and velocity while disabled, so enabling it again needs no
    // rebuild.
    if (body_ != nullptr) body_->SetEnabled(false);
}

void Rigidbody2D::onDestroy() {
    releaseBody();
}

// Makes the body on demand, for callers that come before awake(). The result is null while the
// component is inactive and has no body yet.
b2Body* Rigidbody2D::body() {
    // A detached component (no object) is never active, so it never gets a body.
    if (body_ == nullptr && isActiveAndEnabled()) createBody();
    return body_;
}

void Rigidbody2D::createBody() {
    if (body_ != nullptr) return;
    PhysicsWorld& world = engine().physics();
    const Transform& t = transform();
    const Vec3 p = t.position();
    b2BodyDef def;
    def.type = toB2(bodyType_);
    def.position.Set(p.x, p.y);
    def.angle = t.angleZ() * kDegToRad;
    def.gravityScale = gravityScale_;
    // A negative damping would speed the body up instead of slowing it.
    def.linearDamping = std::max(linearDrag_, 0.f);
    def.angularDamping = std::max(angularDrag_, 0.f);
    def.fixedRotation = freezeRotation_;
    def.enabled = isActiveAndEnabled();
    // Stored as a Component*, so whoever reads it back must cast to Component* before going on to
    // the derived type.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(static_cast<Component*>(this));
    // body_ must be set before addBody, which copies the pointer into the world's list and checks
    // it when listing frozen bodies.
    body_ = world.world().CreateBody(&def);
    world_ = &world;
    applied_ = current();
    world.addBody(*this);
    // An axis frozen from the start is held at the place where the body was made.
    frozenPosition_ = {p.x, p.y};
    syncedVersion_ = versionKey(gameObject());
    resetStepPoses();
    transform().setDrawnPoseSource(this);
    // Colliders come before the mass, as applyMass takes the centre and spread from the fixtures.
    adoptColliders();
    applyMass();
}

// body_ is cleared first, so callbacks during DestroyBody find this component already without a
// body. world_ is kept to the end because the removal goes through it. Once the world itself is
// gone both are null and nothing is touched.
void Rigidbody2D::releaseBody() {
    if (body_ == nullptr || world_ == nullptr) return;
    b2Body* b = body_;
    body_ = nullptr;
    transform().setDrawnPoseSource(nullptr);
    world_->removeBody(*this);
    // Tells the colliders and joints on this body that their parts are gone.
    world_->world().DestroyBody(b);
    world_ = nullptr;
}

// Colliders that started before this body (they made static bodies of their own) move onto it.
void Rigidbody2D::adoptColliders() {
    ScratchList<GameObject*> scratch;
    std::vector<GameObject*>& pending = *scratch;
    pending.push_back(&gameObject());
    while (!pending.empty()) {
        GameObject* o = pending.back();
        pending.pop_back();
        for (const auto& comp : o->components()) {
            auto* c = dynamic_cast<Collider2D*>(comp.get());
            // Passes over colliders that have no fixture and those already on this body.
            if (c == nullptr || c->fixture_ == nullptr || c->attached_ == this) continue;
            if (o->getComponentInParent<Rigidbody2D>() == this) c->rebuild();
        }
        for (GameObject* child : o->children()) {
            // A child with a rigid body of its own keeps its whole subtree: a wheel with its own
            // body under a car is not searched for the car.
            if (child->getComponent<Rigidbody2D>() == nullptr) pending.push_back(child);
        }
    }
}

// --- Applying the authored fields ----------------------------------------------------------

void Rigidbody2D::applyFields() {
    if (body_ == nullptr) return;
    const Applied now = current();
    if (now == applied_) return;  // setting a field to its value does not wake the body
    bool massChanged = now.mass != applied_.mass;
    // Box2D recomputes the mass from the fixtures when the type or the fixed rotation changes,
    // which would lose the authored mass; hence applyMass afterwards.
    if (now.bodyType != applied_.bodyType) {
        body_->SetType(toB2(now.bodyType));
        massChanged = true;
    }
    if (now.gravityScale != applied_.gravityScale) body_->SetGravityScale(now.gravityScale);
    if (now.linearDrag != applied_.linearDrag)
        body_->SetLinearDamping(std::max(now.linearDrag, 0.f));
    if (now.angularDrag != applied_.angularDrag)
        body_->SetAngularDamping(std::max(now.angularDrag, 0.f));
    if (now.freezeRotation != applied_.freezeRotation) {
        body_->SetFixedRotation(now.freezeRotation);
        massChanged = true;
    }
    const b2Vec2& p = body_->GetPosition();
    // Only an axis that has just become frozen takes the present position. With x already held at
    // 1, freezing y at 3 leaves x held at 1.
    if (now.freezePositionX && !applied_.freezePositionX) frozenPosition_.x = p.x;
    if (now.freezePositionY && !applied_.freezePositionY) frozenPosition_.y = p.y;
    applied_ = now;
    if (massChanged) applyMass();
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    if (world_ != nullptr) world_->updateFrozen(*this);
}

// Box2D gives and takes inertia about the body's origin, so it is moved to the centre of mass,
// scaled and moved back. With computed mass 2, centre (1, 0) and inertia 3, the central part is 3
// - 2 * 1 = 1. For an authored mass of 4 it becomes 1 * 4 / 2 = 2, and the inertia set is 2 + 4 *
// 1 = 6.
void Rigidbody2D::applyMass() {
    if (body_ == nullptr || body_->GetType() != b2_dynamicBody) return;
    // The fixtures' densities give the centre and the spread of the mass; the authored mass
    // scales it.
    body_->ResetMassData();
    b2MassData md;
    body_->GetMassData(&md);
    const float target = std::max(mass_, kMinMass);
    const float cc = b2Dot(md.center, md.center);
    const float computedCentral = md.I - md.mass * cc;  // about the centre of mass
    float central = md.mass > 0.f && computedCentral > 0.f ? computedCentral * target / md.mass
                                                           : target / 6.f;  // a unit square's
    // Box2D subtracts target * cc again and needs a positive rest. The floor grows with cc so that
    // float rounding cannot swallow it: for target 1 and cc 10000 it is about 0.1, while floats
    // near 10000 are about 0.001 apart.
    central = std::max(central, 1e-5f * target * (1.f + cc));
    md.mass = target;
    md.I = central + target * cc;
    body_->SetMassData(&md);
}

// Puts the body where the object is, keeping its velocity. Frozen axes are held at the new place
// from then on.
void Rigidbody2D::teleportToTransform() {
    if (body_ == nullptr) return;
    const Transform& t = transform();
    const Vec3 p = t.position();
    const float angle = nearestAngle(t.angleZ() * kDegToRad, body_->GetAngle());
    body_->SetTransform(b2Vec2(p.x, p.y), angle);
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    frozenPosition_ = {p.x, p.y};
    syncedVersion_ = versionKey(gameObject());
    resetStepPoses();
}

// --- Drawing between steps -----------------------------------------------------------------

void Rigidbody2D::recordStepPose() {
    // The world calls this once more when a body comes to rest, which makes both poses equal and
    // ends the blend.
    previousPose_ = currentPose_;
    currentPose_ = {fromB2(body_->GetPosition()), body_->GetAngle()};
}

// After a jump both poses are the new one, so the body is not drawn sliding over from the old
// place.
void Rigidbody2D::resetStepPoses() {
    currentPose_ = {fromB2(body_->GetPosition()), body_->GetAngle()};
    previousPose_ = currentPose_;
}

bool Rigidbody2D::movedSinceStep() const {
    return versionKey(gameObject()) != syncedVersion_;
}

void Rigidbody2D::drawnPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    position = t.position();
    // When game code has moved the object since the last sync, the step poses are out of date and
    // the transform is drawn as it is.
    if (!interpolate_ || body_ == nullptr || !body_->IsEnabled() || movedSinceStep()) {
        rotation = t.rotation();
        return;
    }
    const float alpha = engine().time().fixedStepFraction;
    const Vec2 p = glm::mix(previousPose_.position, currentPose_.position, alpha);
    // The shorter way round, whatever whole turns lie between the two angles.
    constexpr float kTurn = 6.2831853071795864f;
    // From 3.1 to -3.1 the plain difference is -6.2, nearly a full turn back; the remainder is
    // about 0.083, a small turn onward.
    const float turn = std::remainder(currentPose_.angle - previousPose_.angle, kTurn);
    position = {p.x, p.y, position.z};
    rotation = rotationAboutViewAxis((previousPose_.angle + alpha * turn) * kRadToDeg);
}

// --- Game-facing operations ----------------------------------------------------------------

Vec2 Rigidbody2D::velocity() const {
    return body_ != nullptr ? fromB2(body_->GetLinearVelocity()) : Vec2(0.f);
}

// Without a body the velocity is dropped, not kept for later. Frozen axes are zeroed here as well
// as around each step.
void Rigidbody2D::setVelocity(Vec2 v) {
    if (body_ == nullptr) return;
    if (freezePositionX_) v.x = 0.f;
    if (freezePositionY_) v.y = 0.f;
    body_->SetLinearVelocity(toB2(v));
}

float Rigidbody2D::speed() const {
    return body_ != nullptr ? body_->GetLinearVelocity().Length() : 0.f;
}

float Rigidbody2D::angularVelocity() const {
    return body_ != nullptr ? body_->GetAngularVelocity() * kRadToDeg : 0.f;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
    if (body_ != nullptr) body_->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

// An impulse changes the velocity at once, while a force acts over the coming step and must be
// added again to last. Either wakes the body.
void Rigidbody2D::addForce(Vec2 force, ForceMode mode) {
    if (body_ == nullptr) return;
    if (mode == ForceMode::Impulse) {
        body_->ApplyLinearImpulseToCenter(toB2(force), true);
    } else {
        body_->ApplyForceToCenter(toB2(force), true);
    }
}

// A point away from the centre of mass makes the body turn as well.
void Rigidbody2D::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (body_ == nullptr) return;
    if (mode == ForceMode::Impulse) {
        body_->ApplyLinearImpulse(toB2(force), toB2(worldPoint), true);
    } else {
        body_->ApplyForce(toB2(force), toB2(worldPoint), true);
    }
}

void Rigidbody2D::addTorque(float torque, ForceMode mode) {
    if (body_ == nullptr) return;
    if (mode == ForceMode::Impulse) {
        body_->ApplyAngularImpulse(torque, true);
    } else {
        body_->ApplyTorque(torque, true);
    }
}

// As in the setters below, the member is written even without a body, and createBody picks it up
// later.
void Rigidbody2D::setGravityScale(float scale) {
    gravityScale_ = scale;
    applyFields();
}

void Rigidbody2D::setBodyType(BodyType type) {
    bodyType_ = type;
    applyFields();
}

void Rigidbody2D::setMass(float value) {
    mass_ = value;
    applyFields();
}

void Rigidbody2D::setLinearDrag(float value) {
    linearDrag_ = value;
    applyFields();
}

void Rigidbody2D::setAngularDrag(float value) {
    angularDrag_ = value;
    applyFields();
}

void Rigidbody2D::setFreezePositionX(bool value) {
    freezePositionX_ = value;
    applyFields();
}

void Rigidbody2D::setFreezePositionY(bool value) {
    freezePositionY_ = value;
    applyFields();
}

void Rigidbody2D::setFreezeRotation(bool value) {
    freezeRotation_ = value;
    applyFields();
}

// Sets all three before the one applyFields call, so the mass is worked out at most once.
void Rigidbody2D::setConstraints(bool freezeX, bool freezeY, bool freezeRot) {
    freezePositionX_ = freezeX;
    freezePositionY_ = freezeY;
    freezeRotation_ = freezeRot;
    applyFields();
}

Vec2 Rigidbody2D::position() const {
    if (body_ != nullptr) return fromB2(body_->GetPosition());
    const Vec3 p = transform().position();
    return {p.x, p.y};
}

// The body's angle counts whole turns, so two and a half turns give 900 degrees.
float Rigidbody2D::rotation() const {
    if (body_ != nullptr) return body_->GetAngle() * kRadToDeg;
    return transform().angleZ();
}

// Moves the object and its body together, keeping the depth, the angle and the velocity.
void Rigidbody2D::moveTo(Vec2 p) {
    Transform& t = transform();
    const Vec3 old = t.position();
    t.setPosition({p.x, p.y, old.z});
    if (body_ == nullptr) return;
    body_->SetTransform(toB2(p), body_->GetAngle());
    if (body_->GetType() == b2_dynamicBody) body_->SetAwake(true);
    frozenPosition_ = p;
    // Taken after setPosition, so the next sync finds the key unchanged and does not teleport the
    // body again.
    syncedVersion_ = versionKey(gameObject());
    resetStepPoses();
}

bool Rigidbody2D::isAwake() const {
    return body_ != nullptr && body_->IsAwake();
}

}  // namespace engine
