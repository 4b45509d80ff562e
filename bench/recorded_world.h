/*
 * Walks a live Box2D world through its getters and builds a second, independent one in two passes:
 * bodies with their fixtures and mass, then joints, since a joint can only be made between bodies
 * that exist. A map from source body to copied body links the passes. The source is only read and
 * the result owns its own world, so afterwards the two can be stepped separately. Contacts,
 * accumulated solver impulses, user data and the contact listener are not carried over: the copy
 * finds its contacts anew in its first step, which therefore starts without impulses to warm start
 * from.
 */
#pragma once
// A copy of a Box2D world as a bare b2World: every body with its state, every fixture and the
// joints of the kinds the engine makes, so that bare Box2D can step the same world the physics
// layer steps. Box2D puts what is made first at the end of its lists; the copy is made from the
// end, so that its lists keep the original's order: the solver's order changes its step time by
// several per cent, which is not the layer's cost.
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <vector>

namespace bench {

// Move-only, because it owns the world; the bodies, fixtures and joints inside die with it. The
// counts are taken while copying and do not follow later changes to the world.
struct RecordedWorld {
    std::unique_ptr<b2World> world;
    int bodies = 0;
    int fixtures = 0;
    int joints = 0;
    // Added to joints, this gives the number of joints in the source.
    int jointsLeftOut = 0;  // of kinds not copied
};

inline RecordedWorld recordWorld(b2World& from) {
    RecordedWorld out;
    out.world = std::make_unique<b2World>(from.GetGravity());
    out.world->SetAllowSleeping(from.GetAllowSleeping());
    out.world->SetContinuousPhysics(from.GetContinuousPhysics());
    out.world->SetWarmStarting(from.GetWarmStarting());
    // Filled for every source body before the joints are read, so both lookups for a joint find an
    // entry; operator[] would silently yield null for a body missing here.
    std::map<const b2Body*, b2Body*> copies;
    std::vector<b2Body*> bodies;
    for (b2Body* b = from.GetBodyList(); b != nullptr; b = b->GetNext()) bodies.push_back(b);
    // With bodies made in the order A, B, C the source list reads C, B, A. Walking it backwards
    // creates A, B, C again, and as CreateBody puts each at the front, the copy's list also reads
    // C, B, A.
    for (auto it = bodies.rbegin(); it != bodies.rend(); ++it) {
        b2Body* b = *it;
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        // Sleep state affects the cost: Box2D leaves sleeping islands out of the solve, so a copy
        // made fully awake would start with more work than the source.
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        // A disabled body is copied with its fixtures, which are counted too, although Box2D keeps
        // them out of the broad phase.
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        b2Body* copy = out.world->CreateBody(&def);
        std::vector<b2Fixture*> fixtures;
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            fixtures.push_back(f);
        }
        // CreateFixture also adds at the front of the body's list, hence the same backward walk.
        for (auto fit = fixtures.rbegin(); fit != fixtures.rend(); ++fit) {
            b2Fixture* f = *fit;
            b2FixtureDef fd;
            fd.shape = f->GetShape();  // CreateFixture clones it
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.restitutionThreshold = f->GetRestitutionThreshold();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = f->GetFilterData();
            copy->CreateFixture(&fd);
            ++out.fixtures;
        }
        // Must follow the fixture loop: CreateFixture recomputes the mass from the densities
        // whenever a density is above zero. If a unit box of density 1 sits on a body whose mass
        // was set to 3, the loop leaves 1 and this call restores 3. Box2D ignores the call for
        // static and kinematic bodies.
        b2MassData mass;
        b->GetMassData(&mass);
        copy->SetMassData(&mass);
        copies[b] = copy;
        ++out.bodies;
    }
    std::vector<b2Joint*> joints;
    for (b2Joint* j = from.GetJointList(); j != nullptr; j = j->GetNext()) joints.push_back(j);
    for (auto jit = joints.rbegin(); jit != joints.rend(); ++jit) {
        b2Joint* j = *jit;
        b2Body* a = copies[j->GetBodyA()];
        b2Body* b = copies[j->GetBodyB()];
        // The static_casts below are unchecked, so each case label has to match the class it casts
        // to.
        switch (j->GetType()) {
            case e_revoluteJoint: {
                auto* r = static_cast<b2RevoluteJoint*>(j);
                b2RevoluteJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                // Anchors and reference angle come from the joint instead of from Initialize,
                // which would derive them from the current pose. With reference 0 and bodies now
                // 0.3 rad apart, Initialize would make 0.3 the new zero and shift both limits by
                // that much.
                d.referenceAngle = r->GetReferenceAngle();
                d.enableLimit = r->IsLimitEnabled();
                d.lowerAngle = r->GetLowerLimit();
                d.upperAngle = r->GetUpperLimit();
                d.enableMotor = r->IsMotorEnabled();
                d.motorSpeed = r->GetMotorSpeed();
                d.maxMotorTorque = r->GetMaxMotorTorque();
                d.collideConnected = r->GetCollideConnected();
                out.world->CreateJoint(&d);
                break;
            }
            case e_distanceJoint: {
                auto* r = static_cast<b2DistanceJoint*>(j);
                b2DistanceJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                // This is the rest length, not the current distance between the anchors, so a
                // stretched joint stays stretched in the copy.
                d.length = r->GetLength();
                d.minLength = r->GetMinLength();
                d.maxLength = r->GetMaxLength();
                d.stiffness = r->GetStiffness();
                d.damping = r->GetDamping();
                d.collideConnected = r->GetCollideConnected();
                out.world->CreateJoint(&d);
                break;
            }
            case e_prismaticJoint: {
                auto* r = static_cast<b2PrismaticJoint*>(j);
                b2PrismaticJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.localAxisA = r->GetLocalAxisA();
                d.referenceAngle = r->GetReferenceAngle();
                d.enableLimit = r->IsLimitEnabled();
                d.lowerTranslation = r->GetLowerLimit();
                d.upperTranslation = r->GetUpperLimit();
                d.enableMotor = r->IsMotorEnabled();
                d.motorSpeed = r->GetMotorSpeed();
                d.maxMotorForce = r->GetMaxMotorForce();
                d.collideConnected = r->GetCollideConnected();
                out.world->CreateJoint(&d);
                break;
            }
            case e_weldJoint: {
                auto* r = static_cast<b2WeldJoint*>(j);
                b2WeldJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.referenceAngle = r->GetReferenceAngle();
                // Stiffness is passed on as stored, with no conversion from a frequency; zero
                // keeps the weld rigid.
                d.stiffness = r->GetStiffness();
                d.damping = r->GetDamping();
                d.collideConnected = r->GetCollideConnected();
                out.world->CreateJoint(&d);
                break;
            }
            case e_wheelJoint: {
                auto* r = static_cast<b2WheelJoint*>(j);
                b2WheelJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.localAnchorA = r->GetLocalAnchorA();
                d.localAnchorB = r->GetLocalAnchorB();
                d.localAxisA = r->GetLocalAxisA();
                // The limits are distances along the axis, while the motor below turns the wheel
                // and so is bounded by a torque.
                d.enableLimit = r->IsLimitEnabled();
                d.lowerTranslation = r->GetLowerLimit();
                d.upperTranslation = r->GetUpperLimit();
                d.enableMotor = r->IsMotorEnabled();
                d.motorSpeed = r->GetMotorSpeed();
                d.maxMotorTorque = r->GetMaxMotorTorque();
                d.stiffness = r->GetStiffness();
                d.damping = r->GetDamping();
                d.collideConnected = r->GetCollideConnected();
                out.world->CreateJoint(&d);
                break;
            }
            case e_mouseJoint: {
                auto* r = static_cast<b2MouseJoint*>(j);
                b2MouseJointDef d;
                d.bodyA = a;
                d.bodyB = b;
                d.target = r->GetTarget();
                d.maxForce = r->GetMaxForce();
                d.stiffness = r->GetStiffness();
                d.damping = r->GetDamping();
                out.world->CreateJoint(&d);
                break;
            }
            default:
                ++out.jointsLeftOut;
                // Continues the for loop, not the switch, and so skips the count below; a break
                // would count the joint both as copied and as left out. Four hinges and one gear
                // joint give joints 4 and jointsLeftOut 1.
                continue;
        }
        ++out.joints;
    }
    return out;
}

}  // namespace bench
