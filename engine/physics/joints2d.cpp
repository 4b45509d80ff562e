/*
 * Connects Rigidbody2D components through Box2D revolute and distance joints. A joint registers
 * with the physics world once it has started, and is then made from its fields. Setters write a
 * field and queue the component, and syncBeforeStep() later compares the fields with two
 * snapshots. A difference from made_ destroys the joint and makes it again, while a difference
 * from applied_ is pushed into the live joint by the subclass. Both snapshots must therefore be
 * refreshed wherever a joint is made or updated.
 */
#include "engine/physics/joints2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

using physics_detail::fromB2;
using physics_detail::toB2;

// --- Joint2D -------------------------------------------------------------------------------

Joint2D::~Joint2D() {
    Joint2D::onDisable();  // fallback when onDestroy never ran
}

void Joint2D::start() {
    // Set before the call below, because onEnable() returns early while it is false. It stays
    // true, so a later disable and enable registers the joint without another start().
    started_ = true;
    onEnable();
}

void Joint2D::onEnable() {
    // Before start the other body may not exist yet; start() comes here again.
    if (!started_ || registered_) return;
    world_ = &engine().physics();
    world_->addJoint(*this);
    // Registered before makeJoint(), and kept so even when that gives up, so that a later setter
    // can still queue the joint for another try.
    registered_ = true;
    makeJoint();
}

void Joint2D::onDisable() {
    if (!registered_) return;
    // Clears registered_ last. Later calls from onDestroy() and the destructor then return at the
    // check above.
    destroyJoint();
    world_->removeJoint(*this);
    registered_ = false;
}

void Joint2D::onDestroy() {
    onDisable();
}

Joint2D::Connection Joint2D::connection() const {
    // A configured connected anchor is the joint's own output, not a change to react to.
    return {connectedBody_, anchor_, autoConfigureConnectedAnchor_ ? Vec2(0.f) : connectedAnchor_,
            autoConfigureConnectedAnchor_, enableCollision_};
}

void Joint2D::makeJoint() {
    if (joint_ != nullptr || world_ == nullptr) return;
    made_ = connection();  // a setup that cannot be made is reported once, not every step
    // Put together only for a warning: joints are made all along a ride.
    auto where = [this] { return std::string(typeName()) + " on \"" + gameObject().name() + "\""; };
    auto* self = gameObject().getComponent<Rigidbody2D>();
    b2Body* b = self != nullptr ? self->body() : nullptr;
    if (b == nullptr) {
        Log::warning(where() + ": no enabled Rigidbody2D on the object; the joint is not made");
        return;
    }
    b2Body* a = nullptr;
    if (connectedBody_.empty()) {
        // An empty reference means the world: the joint hangs from the ground body, which needs no
        // Rigidbody2D. A reference that was set but no longer resolves is refused further down
        // instead.
        a = &world_->ground();
    } else if (GameObject* other = connectedBody_.get()) {
        auto* otherBody = other->getComponent<Rigidbody2D>();
        a = otherBody != nullptr ? otherBody->body() : nullptr;
        if (a == nullptr) {
            Log::warning(where() + ": connected object \"" + other->name() +
                         "\" has no enabled Rigidbody2D; the joint is not made");
            return;
        }
    } else {
        Log::warning(where() + ": the connected object is gone; the joint is not made");
        return;
    }
    // Box2D requires two different bodies for a joint.
    if (a == b) {
        Log::warning(where() + ": connected to its own body; the joint is not made");
        return;
    }
    joint_ = createJoint(*a, *b);
    if (joint_ != nullptr) {
        joint_->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(this);
        // Creating a joint does not wake bodies in Box2D; a sleeping one would ignore the new
        // constraint.
        b->SetAwake(true);
    }
    made_ = connection();
}

void Joint2D::destroyJoint() {
    if (joint_ == nullptr) return;
    b2Joint* j = joint_;
    joint_ = nullptr;
    j->GetBodyB()->SetAwake(true);
    world_->world().DestroyJoint(j);
}

// Only drops the pointer: Box2D destroys a body's joints along with it, so destroyJoint() here
// would destroy it twice. made_ is kept, so a sync with an unchanged connection does not make the
// joint again.
void Joint2D::forgetJoint() {
    joint_ = nullptr;
}

void Joint2D::noteChanged() {
    // A joint out of the simulation is made from its fields when it comes back.
    if (queued_ || !registered_ || world_ == nullptr) return;
    // Keeps the joint from being queued twice, however many setters run before the sync clears the
    // flag.
    queued_ = true;
    world_->queueJoint(*this);
}

void Joint2D::setConnectedBody(ObjectRef value) {
    connectedBody_ = value;
    noteChanged();
}
void Joint2D::setAnchor(Vec2 value) {
    anchor_ = value;
    noteChanged();
}
void Joint2D::setConnectedAnchor(Vec2 value) {
    connectedAnchor_ = value;
    noteChanged();
}
void Joint2D::setAutoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor_ = value;
    noteChanged();
}
void Joint2D::setEnableCollision(bool value) {
    enableCollision_ = value;
    noteChanged();
}

void Joint2D::syncBeforeStep() {
    queued_ = false;
    // For example, setAnchor() with a new value ends in a new joint, while setMotorSpeed() leaves
    // the connection equal and goes to applyLive(). A joint that could not be made stays unmade
    // until its connection changes.
    if (connection() != made_) {
        destroyJoint();
        makeJoint();
        return;
    }
    if (joint_ != nullptr) applyLive();
}

// --- HingeJoint2D --------------------------------------------------------------------------

HingeJoint2D::Live HingeJoint2D::live() const {
    Live l{useLimits_, lowerAngle_, upperAngle_, useMotor_, motorSpeed_, maxMotorTorque_};
    // Box2D needs lower <= upper. Authored limits of 45 and -45 become -45 and 45 here, while the
    // fields keep their order.
    if (l.lowerAngle > l.upperAngle) std::swap(l.lowerAngle, l.upperAngle);
    return l;
}

b2Joint* HingeJoint2D::createJoint(b2Body& a, b2Body& b) {
    const b2Vec2 worldAnchor = b.GetWorldPoint(toB2(anchor_));
    // Written to the field directly, as the setter would queue the joint again. With b at (2, 0),
    // a at (5, 0), neither turned, and an anchor of (1, 0), the world anchor is (3, 0) and this
    // gives (-2, 0).
    if (autoConfigureConnectedAnchor_) connectedAnchor_ = fromB2(a.GetLocalPoint(worldAnchor));
    const Live l = live();
    b2RevoluteJointDef def;
    def.bodyA = &a;
    def.bodyB = &b;
    def.localAnchorA = toB2(connectedAnchor_);
    def.localAnchorB = toB2(anchor_);
    // The pose at this moment becomes angle zero, for the limits too. With a at 10 degrees and b
    // at 40 the reference is 30; turning b to 55 then reads as 15. Making the joint again, say
    // after an anchor change, moves the zero.
    def.referenceAngle = b.GetAngle() - a.GetAngle();
    def.collideConnected = enableCollision_;
    def.enableLimit = l.useLimits;
    def.lowerAngle = l.lowerAngle * kDegToRad;
    def.upperAngle = l.upperAngle * kDegToRad;
    def.enableMotor = l.useMotor;
    def.motorSpeed = l.motorSpeed * kDegToRad;
    def.maxMotorTorque = std::max(l.maxMotorTorque, 0.f);
    // Holds the fields as authored, not the ordered limits from live(), because applyLive()
    // compares raw fields. Swapped limits would otherwise look like a change.
    applied_ = Live{useLimits_, lowerAngle_, upperAngle_, useMotor_, motorSpeed_, maxMotorTorque_};
    return a.GetWorld()->CreateJoint(&def);
}

void HingeJoint2D::applyLive() {
    const Live now{useLimits_, lowerAngle_, upperAngle_, useMotor_, motorSpeed_, maxMotorTorque_};
    if (now == applied_) return;
    applied_ = now;
    const Live l = live();
    auto* r = static_cast<b2RevoluteJoint*>(joint_);
    r->EnableLimit(l.useLimits);
    r->SetLimits(l.lowerAngle * kDegToRad, l.upperAngle * kDegToRad);
    r->EnableMotor(l.useMotor);
    r->SetMotorSpeed(l.motorSpeed * kDegToRad);
    r->SetMaxMotorTorque(std::max(l.maxMotorTorque, 0.f));
}

void HingeJoint2D::setUseLimits(bool value) {
    useLimits_ = value;
    noteChanged();
}
void HingeJoint2D::setLowerAngle(float degrees) {
    lowerAngle_ = degrees;
    noteChanged();
}
void HingeJoint2D::setUpperAngle(float degrees) {
    upperAngle_ = degrees;
    noteChanged();
}
void HingeJoint2D::setUseMotor(bool value) {
    useMotor_ = value;
    noteChanged();
}
void HingeJoint2D::setMotorSpeed(float degreesPerSecond) {
    motorSpeed_ = degreesPerSecond;
    noteChanged();
}
void HingeJoint2D::setMaxMotorTorque(float value) {
    maxMotorTorque_ = value;
    noteChanged();
}

float HingeJoint2D::jointAngle() const {
    // Without a joint the result is 0, the same as for an unturned one; isConnected() tells them
    // apart.
    if (joint_ == nullptr) return 0.f;
    return static_cast<const b2RevoluteJoint*>(joint_)->GetJointAngle() * kRadToDeg;
}

// --- SpringJoint2D -------------------------------------------------------------------------

SpringJoint2D::SpringJoint2D() {
    // The spring's ends are where they are authored; both would coincide otherwise.
    autoConfigureConnectedAnchor_ = false;
}

void SpringJoint2D::setDistance(float value) {
    distance_ = value;
    noteChanged();
}
void SpringJoint2D::setAutoConfigureDistance(bool value) {
    autoConfigureDistance_ = value;
    noteChanged();
}
void SpringJoint2D::setFrequency(float value) {
    frequency_ = value;
    noteChanged();
}
void SpringJoint2D::setDampingRatio(float value) {
    dampingRatio_ = value;
    noteChanged();
}

b2Joint* SpringJoint2D::createJoint(b2Body& a, b2Body& b) {
    const b2Vec2 worldB = b.GetWorldPoint(toB2(anchor_));
    if (autoConfigureConnectedAnchor_) connectedAnchor_ = fromB2(a.GetLocalPoint(worldB));
    const b2Vec2 worldA = a.GetWorldPoint(toB2(connectedAnchor_));
    // Needs the connected anchor settled above. Ends at (0, 0) and (3, 4) give 5. It is measured
    // each time the joint is made, replacing the stored distance; a setDistance() in between acts
    // on the live joint until then.
    if (autoConfigureDistance_) distance_ = (worldA - worldB).Length();
    b2DistanceJointDef def;
    def.bodyA = &a;
    def.bodyB = &b;
    def.localAnchorA = toB2(connectedAnchor_);
    def.localAnchorB = toB2(anchor_);
    // Coinciding ends would give a length of 0, so Box2D's slop is the least used.
    def.length = std::max(distance_, b2_linearSlop);
    def.collideConnected = enableCollision_;
    if (frequency_ > 0.f) {
        // Turns frequency and damping ratio into stiffness and damping using the masses the bodies
        // have now.
        b2LinearStiffness(def.stiffness, def.damping, frequency_, std::max(dampingRatio_, 0.f), &a,
                          &b);
        // The range has to be open for the spring to act: Box2D treats equal minimum and maximum
        // lengths as a rigid rod.
        def.minLength = 0.f;
        def.maxLength = FLT_MAX;
    } else {
        def.minLength = def.length;  // rigid
        def.maxLength = def.length;
    }
    // Taken after distance_ may have been measured, so that the next applyLive() does not see the
    // joint's own result as a change.
    applied_ = live();
    return a.GetWorld()->CreateJoint(&def);
}

void SpringJoint2D::applySpring() {
    auto* d = static_cast<b2DistanceJoint*>(joint_);
    const float length = d->SetLength(std::max(distance_, b2_linearSlop));
    if (frequency_ > 0.f) {
        float stiffness = 0.f;
        float damping = 0.f;
        b2LinearStiffness(stiffness, damping, frequency_, std::max(dampingRatio_, 0.f),
                          d->GetBodyA(), d->GetBodyB());
        d->SetMaxLength(FLT_MAX);
        d->SetMinLength(0.f);
        d->SetStiffness(stiffness);
        d->SetDamping(damping);
    } else {
        d->SetMinLength(length);
        d->SetMaxLength(length);
        d->SetStiffness(0.f);
        d->SetDamping(0.f);
    }
    // The distance joint's setters do not wake bodies, so a sleeping one would not react to the
    // new values.
    d->GetBodyB()->SetAwake(true);
}

void SpringJoint2D::applyLive() {
    const Live now = live();
    if (now == applied_) return;
    applied_ = now;
    applySpring();
}

}  // namespace engine
