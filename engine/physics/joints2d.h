#pragma once
#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"

class b2Joint;

namespace engine {

// A joint between this object's rigid body and a connected one (or the world when empty).
class Joint2D : public Component {
  public:
    ObjectRef connectedBody;  // object carrying the other Rigidbody2D
    Vec2 anchor{0.f};         // in this body's space
    Vec2 connectedAnchor{0.f};
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    ~Joint2D() override;
    void start() override;
    void onDisable() override;

  protected:
    virtual b2Joint* createJoint() = 0;
    void destroyJoint();
    b2Joint* joint_ = nullptr;
};

class HingeJoint2D : public Joint2D {
  public:
    bool useLimits = false;
    float lowerAngle = 0.f;  // degrees
    float upperAngle = 0.f;
    bool useMotor = false;
    float motorSpeed = 0.f;  // degrees per second
    float maxMotorTorque = 0.f;

  protected:
    b2Joint* createJoint() override;
};

class SpringJoint2D : public Joint2D {
  public:
    float distance = 1.f;
    bool autoConfigureDistance = true;
    float frequency = 1.f;
    float dampingRatio = 0.f;

  protected:
    b2Joint* createJoint() override;
};

}  // namespace engine
