#pragma once
#include <cstdint>
#include <string>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object_ref.h"

class b2Body;
class b2Joint;

namespace engine {

namespace content {
template <class T>
class Fields;
}  // namespace content

class PhysicsWorld;

// A joint between the rigid body on this object and a connected one (the world when empty).
// Made when the component starts; changes to the fields take effect at the next physics step
// (changing the connection or an anchor re-makes the joint).
class Joint2D : public Component {
  public:
    ObjectRef connectedBody;    // object carrying the other Rigidbody2D
    Vec2 anchor{0.f};           // in this body's space
    Vec2 connectedAnchor{0.f};  // in the connected body's space (world space for the world)
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;

    ~Joint2D() override;
    std::string validateContent() const override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    bool isConnected() const { return joint_ != nullptr; }

  protected:
    // Makes the joint between the connected body `a` and this body `b`.
    virtual b2Joint* createJoint(b2Body& a, b2Body& b) = 0;
    // Pushes changed type-specific fields into the live joint.
    virtual void applyLive() {}
    virtual const char* typeName() const = 0;
    void destroyJoint();
    b2Joint* joint_ = nullptr;

  private:
    friend class PhysicsWorld;

    struct Connection {
        ObjectRef connectedBody;
        Vec2 anchor{0.f};
        Vec2 connectedAnchor{0.f};
        bool autoConfigureConnectedAnchor = true;
        bool enableCollision = false;
        friend bool operator==(const Connection&, const Connection&) = default;
    };
    Connection connection() const;
    void makeJoint();
    void syncBeforeStep();
    void forgetJoint();  // the joint went with one of its bodies

    PhysicsWorld* world_ = nullptr;
    bool registered_ = false;
    bool started_ = false;
    std::uint32_t index_ = 0;
    Connection made_;
};

// b2RevoluteJoint: the bodies turn about the anchor. Angles in degrees.
class HingeJoint2D : public Joint2D {
  public:
    bool useLimits = false;
    float lowerAngle = 0.f;  // degrees
    float upperAngle = 0.f;
    bool useMotor = false;
    float motorSpeed = 0.f;  // degrees per second
    float maxMotorTorque = 0.f;

    static void reflect(content::Fields<HingeJoint2D>& f);
    std::string validateContent() const override;

    // Angle of this body relative to the connected one since the joint was made, degrees.
    float jointAngle() const;

  protected:
    b2Joint* createJoint(b2Body& a, b2Body& b) override;
    void applyLive() override;
    const char* typeName() const override { return "HingeJoint2D"; }

  private:
    struct Live {
        bool useLimits = false;
        float lowerAngle = 0.f;
        float upperAngle = 0.f;
        bool useMotor = false;
        float motorSpeed = 0.f;
        float maxMotorTorque = 0.f;
        friend bool operator==(const Live&, const Live&) = default;
    };
    Live live() const;
    Live applied_;
};

// b2DistanceJoint as a spring: it pulls the anchors towards `distance` with the given
// frequency (Hz) and damping ratio; a frequency of 0 holds the distance rigidly.
class SpringJoint2D : public Joint2D {
  public:
    float distance = 1.f;
    bool autoConfigureDistance = true;
    float frequency = 1.f;
    float dampingRatio = 0.f;

    SpringJoint2D();

    static void reflect(content::Fields<SpringJoint2D>& f);
    std::string validateContent() const override;

  protected:
    b2Joint* createJoint(b2Body& a, b2Body& b) override;
    void applyLive() override;
    const char* typeName() const override { return "SpringJoint2D"; }

  private:
    struct Live {
        float distance = 0.f;
        float frequency = 0.f;
        float dampingRatio = 0.f;
        friend bool operator==(const Live&, const Live&) = default;
    };
    Live live() const { return {distance, frequency, dampingRatio}; }
    void applySpring();
    Live applied_;
};

}  // namespace engine
