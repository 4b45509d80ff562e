#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

class b2Body;

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

// A 2D rigid body. Colliders on this object and on children without their own body attach to it.
class Rigidbody2D : public Component {
  public:
    // Authored fields.
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.f;
    float gravityScale = 1.f;
    float linearDrag = 0.f;
    float angularDrag = 0.05f;
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;

    Rigidbody2D();
    ~Rigidbody2D() override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float speed() const;            // magnitude of the velocity
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(float torque, ForceMode mode = ForceMode::Force);
    void setGravityScale(float scale);
    void setBodyType(BodyType type);
    void setConstraints(bool freezeX, bool freezeY, bool freezeRot);
    Vec2 position() const;
    float rotation() const;      // degrees
    void moveTo(Vec2 position);  // teleports

    b2Body* body();  // created on first use

  private:
    friend class PhysicsWorld;
    void createBody();
    void applyConstraints();
    b2Body* body_ = nullptr;
    std::uint32_t syncedVersion_ = 0;
};

}  // namespace engine
