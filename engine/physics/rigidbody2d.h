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
// attach to it. The authored fields may also be changed directly: the change takes effect at
// the next physics step (the setters apply it at once).
//
// An interpolated body is drawn between its poses of the last two physics steps, so that it
// moves smoothly at any frame rate; game logic and physics keep the stepped pose. Moving it
// from code shows at once, without a smear from the old place.
class Rigidbody2D : public Component, private DrawnPoseSource {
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
    bool interpolate = false;  // drawn between physics steps (for moving bodies the camera sees)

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
    void setGravityScale(float scale);
    void setBodyType(BodyType type);
    void setMass(float value);
    void setConstraints(bool freezeX, bool freezeY, bool freezeRot);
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

    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::uint32_t syncedVersion_ = 0;
    bool moveStale_ = false;   // game code moved it, or something above it, since the last step
    std::uint32_t index_ = 0;  // place in the world's body list
    Applied applied_;
    Vec2 frozenPosition_{0.f};  // kept while a position axis is frozen
    StepPose previousPose_;
    StepPose currentPose_;
};

}  // namespace engine
