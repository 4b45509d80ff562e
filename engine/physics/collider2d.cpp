#include "engine/physics/collider2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/engine.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

using physics_detail::nearestAngle;
using physics_detail::toB2;
using physics_detail::versionKey;

namespace {

// Shapes shrunk to nothing (a tapped item scaled away) keep a tiny size: Box2D needs an area.
constexpr float kMinExtent = 1e-3f;

// A mirrored object has a negative scale, but shape extents must be positive.
Vec2 absScale(const Transform& t) {
    const Vec3 s = t.lossyScale();
    return {std::abs(s.x), std::abs(s.y)};
}

}  // namespace

Collider2D::~Collider2D() {
    Collider2D::onDisable();  // fallback when onDestroy never ran
}

// wanted_ makes enabling and disabling idempotent, so the destructor, onDestroy() and onDisable()
// can all run for one collider. world_ must be set before build(), which does nothing without it.
void Collider2D::onEnable() {
    if (wanted_) return;
    wanted_ = true;
    world_ = &engine().physics();
    world_->addCollider(*this);
    build();
}

void Collider2D::onDisable() {
    if (!wanted_) return;
    // Cleared first, so that build() refuses to make a new fixture during the teardown.
    wanted_ = false;
    destroyFixture();
    if (world_ != nullptr) world_->removeCollider(*this);
}

void Collider2D::onDestroy() {
    onDisable();
}

// --- Authored fields -----------------------------------------------------------------------

void Collider2D::noteChanged() {
    // A collider out of the simulation reads its fields when it is built again.
    if (queued_ || !wanted_ || world_ == nullptr) return;
    queued_ = true;
    world_->queueCollider(*this);
}

void Collider2D::setOffset(Vec2 value) {
    offset_ = value;
    noteChanged();
}
void Collider2D::setTrigger(bool value) {
    isTrigger_ = value;
    noteChanged();
}
void Collider2D::setFriction(float value) {
    friction_ = value;
    noteChanged();
}
void Collider2D::setBounciness(float value) {
    bounciness_ = value;
    noteChanged();
}
void Collider2D::setDensity(float value) {
    density_ = value;
    noteChanged();
}
void BoxCollider2D::setSize(Vec2 value) {
    size_ = value;
    noteChanged();
}
void CircleCollider2D::setRadius(float value) {
    radius_ = value;
    noteChanged();
}

bool Collider2D::overlapPoint(Vec2 world) const {
    return fixture_ != nullptr && fixture_->TestPoint(toB2(world));
}

void Collider2D::build() {
    if (fixture_ != nullptr || !wanted_ || world_ == nullptr) return;
    Rigidbody2D* rb = gameObject().getComponentInParent<Rigidbody2D>();
    b2Body* body = nullptr;
    if (rb != nullptr) {
        rb->createBody();  // the body may not have woken yet (built in the same scope)
        if (fixture_ != nullptr) return;
        body = rb->body_;
    }
    const Transform& t = transform();
    if (body != nullptr) {
        attached_ = rb;
    } else {
        const Vec3 p = t.position();
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = t.angleZ() * kDegToRad;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(static_cast<Component*>(this));
        ownBody_ = world_->world().CreateBody(&def);
        body = ownBody_;
    }

    const Placement placement = placementOn(*body);
    fixture_ = createFixture(*body, placement);

    applied_ = {offset_,   shapeParameters(), placement.scale, isTrigger_,
                friction_, bounciness_,       density_};
    syncedVersion_ = placementVersion();
    placementStale_ = false;
    if (attached_ != nullptr) attached_->applyMass();
}

// Where the shape sits in the body's space, from this object's transform.
Collider2D::Placement Collider2D::placementOn(const b2Body& body) const {
    const Transform& t = transform();
    const Vec3 centre = t.transformPoint(Vec3(offset_.x, offset_.y, 0.f));
    const b2Vec2 local = body.GetLocalPoint(b2Vec2(centre.x, centre.y));
    Placement placement;
    placement.center = {local.x, local.y};
    placement.angle = nearestAngle(t.angleZ() * kDegToRad - body.GetAngle(), 0.f);
    placement.scale = absScale(t);
    return placement;
}

void Collider2D::reshapeInPlace() {
    b2Body* body = fixture_->GetBody();
    const Placement placement = placementOn(*body);
    reshape(*fixture_->GetShape(), placement);
    applied_.offset = offset_;
    applied_.shape = shapeParameters();
    applied_.scale = placement.scale;
    syncedVersion_ = placementVersion();
    if (attached_ != nullptr) attached_->applyMass();
    // Re-fits the broad-phase box now: a static body is never synchronised by the step.
    body->SetTransform(body->GetPosition(), body->GetAngle());
    body->SetAwake(true);
}

b2Fixture* Collider2D::addFixture(b2Body& body, const b2Shape& shape) {
    b2FixtureDef def;
    def.shape = &shape;
    def.density = std::max(density_, 0.f);
    def.friction = std::max(friction_, 0.f);
    def.restitution = std::max(bounciness_, 0.f);
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(this);
    return body.CreateFixture(&def);
}

void Collider2D::destroyFixture() {
    // Destroying the body destroys its fixture too. The members are cleared first in both
    // branches, because Box2D can report ended contacts during the call and must not lead back to
    // a dying fixture.
    if (ownBody_ != nullptr) {
        b2Body* b = ownBody_;
        ownBody_ = nullptr;
        fixture_ = nullptr;
        world_->world().DestroyBody(b);
    } else if (fixture_ != nullptr) {
        b2Fixture* f = fixture_;
        fixture_ = nullptr;
        f->GetBody()->DestroyFixture(f);
        if (attached_ != nullptr) attached_->applyMass();
    }
    attached_ = nullptr;
}

void Collider2D::forgetFixture() {
    fixture_ = nullptr;
    attached_ = nullptr;
    noteChanged();  // falls back to a body of its own before the next step
}

void Collider2D::rebuild() {
    destroyFixture();
    build();
}

std::uint32_t Collider2D::placementVersion() const {
    // With a body of its own the whole chain places it; on a rigid body, only the objects
    // between this one and the body's.
    const GameObject* stop = attached_ != nullptr ? &attached_->gameObject() : nullptr;
    return versionKey(gameObject(), stop);
}

bool Collider2D::fieldsApplied() const {
    return offset_ == applied_.offset && isTrigger_ == applied_.isTrigger &&
           friction_ == applied_.friction && bounciness_ == applied_.bounciness &&
           density_ == applied_.density && shapeParameters() == applied_.shape;
}

void Collider2D::syncBeforeStep() {
    queued_ = false;
    if (fixture_ == nullptr) {
        build();  // e.g. its rigid body went away: fall back to a body of its own
        return;
    }
    // Nothing that places, sizes or tunes the shape changed: the usual case, above all for
    // the many static colliders of a ride.
    if (!placementStale_ && fieldsApplied()) return;
    placementStale_ = false;
    syncChanged();
}

void Collider2D::syncChanged() {
    const Transform& t = transform();
    bool resize = absScale(t) != applied_.scale || offset_ != applied_.offset ||
                  shapeParameters() != applied_.shape;
    if (ownBody_ != nullptr ||
        (attached_ != nullptr && &attached_->gameObject() != &gameObject())) {
        const std::uint32_t version = placementVersion();
        if (version != syncedVersion_) {
            if (ownBody_ != nullptr) {
                // A static collider follows its object; what rests on it wakes up.
                const Vec3 p = t.position();
                ownBody_->SetTransform(b2Vec2(p.x, p.y), t.angleZ() * kDegToRad);
                for (b2ContactEdge* e = ownBody_->GetContactList(); e != nullptr; e = e->next) {
                    e->other->SetAwake(true);
                }
                syncedVersion_ = version;
            } else {
                resize = true;  // moved on its body
            }
        }
    }
    if (resize) reshapeInPlace();
    if (isTrigger_ != applied_.isTrigger) fixture_->SetSensor(isTrigger_);
    if (friction_ != applied_.friction || bounciness_ != applied_.bounciness) {
        fixture_->SetFriction(std::max(friction_, 0.f));
        fixture_->SetRestitution(std::max(bounciness_, 0.f));
        // Touching contacts mixed the old values when they began.
        for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e != nullptr; e = e->next) {
            b2Contact* c = e->contact;
            if (c->GetFixtureA() != fixture_ && c->GetFixtureB() != fixture_) continue;
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
    if (density_ != applied_.density) {
        fixture_->SetDensity(std::max(density_, 0.f));
        if (attached_ != nullptr) attached_->applyMass();
    }
    applied_.isTrigger = isTrigger_;
    applied_.friction = friction_;
    applied_.bounciness = bounciness_;
    applied_.density = density_;
}

// --- Shapes --------------------------------------------------------------------------------

b2Fixture* BoxCollider2D::createFixture(b2Body& body, const Placement& placement) {
    b2PolygonShape shape;
    reshape(shape, placement);
    return addFixture(body, shape);
}

void BoxCollider2D::reshape(b2Shape& shape, const Placement& placement) const {
    const float hx = std::max(std::abs(size_.x) * placement.scale.x * 0.5f, kMinExtent);
    const float hy = std::max(std::abs(size_.y) * placement.scale.y * 0.5f, kMinExtent);
    static_cast<b2PolygonShape&>(shape).SetAsBox(hx, hy, toB2(placement.center), placement.angle);
}

b2Fixture* CircleCollider2D::createFixture(b2Body& body, const Placement& placement) {
    b2CircleShape shape;
    reshape(shape, placement);
    return addFixture(body, shape);
}

void CircleCollider2D::reshape(b2Shape& shape, const Placement& placement) const {
    auto& circle = static_cast<b2CircleShape&>(shape);
    circle.m_p = toB2(placement.center);
    circle.m_radius =
        std::max(std::abs(radius_) * std::max(placement.scale.x, placement.scale.y), kMinExtent);
}

}  // namespace engine
