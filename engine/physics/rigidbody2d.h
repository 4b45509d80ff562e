#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/transform.h"

class b2Body;

namespace engine {

namespace content {
template <class T>
class Fields;
}  // namespace content

class PhysicsWorld;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

// A 2D rigid body. Colliders on this object and on descendants without a body of their own
// attach to it. The setters of the authored fields apply the change to the body at once (a
// disabled body takes it when it is enabled), so the step never compares them.
//
// An interpolated body is drawn between its poses of the last two physics steps, so that it
// moves smoothly at any frame rate; game logic and physics keep the stepped pose. Moving it
// from code shows at once, without a smear from the old place.
class Rigidbody2D : public Component, private DrawnPoseSource {
  public:
    Rigidbody2D();
    ~Rigidbody2D() override;

    static void reflect(content::Fields<Rigidbody2D>& f);
    std::string validateContent() const override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    float speed() const;            // magnitude of the velocity
    float angularVelocity() const;  // degrees per second
    void setAngularVelocity(float degreesPerSecond);
    void addForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(float torque, ForceMode mode = ForceMode::Force);

    // Authored fields.
    BodyType bodyType() const { return bodyType_; }
    void setBodyType(BodyType type);
    float mass() const { return mass_; }
    void setMass(float value);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float value);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float value);
    bool freezePositionX() const { return freezePositionX_; }
    bool freezePositionY() const { return freezePositionY_; }
    bool freezeRotation() const { return freezeRotation_; }
    void setFreezePositionX(bool value);
    void setFreezePositionY(bool value);
    void setFreezeRotation(bool value);
    void setConstraints(bool freezeX, bool freezeY, bool freezeRot);
    // Drawn between physics steps (for moving bodies the camera sees).
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool value) { interpolate_ = value; }

    Vec2 position() const;
    float rotation() const;      // degrees
    void moveTo(Vec2 position);  // teleports
    bool isAwake() const;

    b2Body* body();  // created on first use; nullptr for a detached component

  private:
    friend class PhysicsWorld;
    friend class Collider2D;

    struct StepPose {
        Vec2 position{0.f};
        float angle = 0.f;  // radians, as the body keeps it
    };
    void drawnPose(Vec3& position, Quat& rotation) const override;
    void recordStepPose();        // after a physics step
    void resetStepPoses();        // after a teleport: nothing to interpolate from
    bool movedSinceStep() const;  // game code moved the object since the last sync

    // The authored values last pushed into the body.
    struct Applied {
        BodyType bodyType = BodyType::Dynamic;
        float mass = 1.f;
        float gravityScale = 1.f;
        float linearDrag = 0.f;
        float angularDrag = 0.f;
        bool freezePositionX = false;
        bool freezePositionY = false;
        bool freezeRotation = false;
        friend bool operator==(const Applied&, const Applied&) = default;
    };
    Applied current() const;

    void createBody();
    void releaseBody();
    void applyFields();  // pushes changed authored fields into the body
    void applyMass();    // after fixtures change: the authored mass, the computed centre
    void teleportToTransform();
    void adoptColliders();
    bool freezesPosition() const { return freezePositionX_ || freezePositionY_; }

    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::uint32_t syncedVersion_ = 0;
    bool moveStale_ = false;     // game code moved it, or something above it: on the world's list
    bool frozenListed_ = false;  // on the world's list of bodies with a frozen position axis
    std::uint32_t index_ = 0;    // place in the world's body list
    Applied applied_;
    Vec2 frozenPosition_{0.f};  // kept while a position axis is frozen
    StepPose previousPose_;
    StepPose currentPose_;

    BodyType bodyType_ = BodyType::Dynamic;
    float mass_ = 1.f;
    float gravityScale_ = 1.f;
    float linearDrag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool freezePositionX_ = false;
    bool freezePositionY_ = false;
    bool freezeRotation_ = false;
    bool interpolate_ = false;
};

}  // namespace engine
