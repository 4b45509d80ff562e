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
// Made when the component starts; the setters take effect at the next physics step, which
// looks only at the joints they queued (changing the connection or an anchor re-makes the
// joint).
class Joint2D : public Component {
  public:
    ~Joint2D() override;

    // Object carrying the other Rigidbody2D.
    const ObjectRef& connectedBody() const { return connectedBody_; }
    void setConnectedBody(ObjectRef value);
    Vec2 anchor() const { return anchor_; }  // in this body's space
    void setAnchor(Vec2 value);
    // In the connected body's space (world space for the world); set by the joint when
    // configured automatically.
    Vec2 connectedAnchor() const { return connectedAnchor_; }
    void setConnectedAnchor(Vec2 value);
    bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    void setAutoConfigureConnectedAnchor(bool value);
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool value);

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
    // A field changed: the joint is looked at before the next step.
    void noteChanged();
    template <class T>
    static void reflectCommon(content::Fields<T>& f);

    b2Joint* joint_ = nullptr;
    ObjectRef connectedBody_;
    Vec2 anchor_{0.f};
    Vec2 connectedAnchor_{0.f};
    bool autoConfigureConnectedAnchor_ = true;
    bool enableCollision_ = false;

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
    bool queued_ = false;  // on the world's list of changed joints
    std::uint32_t index_ = 0;
    Connection made_;
};

// b2RevoluteJoint: the bodies turn about the anchor. Angles in degrees.
class HingeJoint2D : public Joint2D {
  public:
    bool useLimits() const { return useLimits_; }
    void setUseLimits(bool value);
    float lowerAngle() const { return lowerAngle_; }  // degrees
    void setLowerAngle(float degrees);
    float upperAngle() const { return upperAngle_; }
    void setUpperAngle(float degrees);
    bool useMotor() const { return useMotor_; }
    void setUseMotor(bool value);
    float motorSpeed() const { return motorSpeed_; }  // degrees per second
    void setMotorSpeed(float degreesPerSecond);
    float maxMotorTorque() const { return maxMotorTorque_; }
    void setMaxMotorTorque(float value);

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
    bool useLimits_ = false;
    float lowerAngle_ = 0.f;
    float upperAngle_ = 0.f;
    bool useMotor_ = false;
    float motorSpeed_ = 0.f;
    float maxMotorTorque_ = 0.f;
};

// b2DistanceJoint as a spring: it pulls the anchors towards `distance` with the given
// frequency (Hz) and damping ratio; a frequency of 0 holds the distance rigidly.
class SpringJoint2D : public Joint2D {
  public:
    SpringJoint2D();

    // Set by the joint when configured automatically.
    float distance() const { return distance_; }
    void setDistance(float value);
    bool autoConfigureDistance() const { return autoConfigureDistance_; }
    void setAutoConfigureDistance(bool value);
    float frequency() const { return frequency_; }  // Hz
    void setFrequency(float value);
    float dampingRatio() const { return dampingRatio_; }
    void setDampingRatio(float value);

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
    Live live() const { return {distance_, frequency_, dampingRatio_}; }
    void applySpring();
    Live applied_;
    float distance_ = 1.f;
    bool autoConfigureDistance_ = true;
    float frequency_ = 1.f;
    float dampingRatio_ = 0.f;
};

}  // namespace engine
