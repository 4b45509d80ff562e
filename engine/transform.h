#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include <cstdint>

#include "engine/math.h"

namespace engine {

class GameObject;
class PhysicsWorld;

// A world pose as drawing shows it.
struct DrawnPose {
    Vec3 position{0.f};
    Quat rotation{1.f, 0.f, 0.f, 0.f};
    Vec3 scale{1.f};

    float angleZ() const { return angleAboutViewAxis(rotation); }
    Vec3 transformPoint(Vec3 local) const { return position + rotation * (scale * local); }
};

// Supplies the drawn world position and rotation of an object whose pose something other than
// game code moves in steps (a rigid body between physics steps).
class DrawnPoseSource {
  public:
    virtual void drawnPose(Vec3& position, Quat& rotation) const = 0;

  protected:
    ~DrawnPoseSource() = default;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }

    // World space.
    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    // World rotation about the view axis in degrees, normalised to [0, 360).
    float angleZ() const { return angleAboutViewAxis(rotation()); }
    void setAngleZ(float degrees) { setRotation(rotationAboutViewAxis(degrees)); }
    Vec3 lossyScale() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Moves the object to (x, y) in the world, keeping its world depth, and turns it to
    // `degrees` about the view axis: what a physics step writes back, in one walk up the
    // parents instead of one per query.
    void setPlanarPose(float x, float y, float degrees);

    // The world pose drawing (and a camera following the object) uses. It is the world pose,
    // except that an interpolated rigid body, and everything under it, shows its pose between
    // the last two physics steps. Game logic reads position() and rotation().
    DrawnPose drawnPose() const;
    void setDrawnPoseSource(const DrawnPoseSource* source) { drawnPoseSource_ = source; }

    // Parent space.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q;
        changed();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        ++scaleVersion_;
        changed();
    }

    // Bumped by every change made through this transform; physics uses it to notice teleports.
    std::uint32_t version() const { return version_; }
    // Bumped by scale changes only: what sizes a shape, unlike moves and turns.
    std::uint32_t scaleVersion() const { return scaleVersion_; }
    // The object went under another parent: its world pose and scale may differ now.
    void noteNewParent() {
        ++scaleVersion_;
        changed();
    }

    // Physics follows this object: it, or an object under it, carries a collider or a rigid
    // body. Its changes are then reported to the physics world, which re-checks only what
    // they place (nothing else is ever re-checked).
    bool watchedByPhysics() const { return watchedByPhysics_; }
    void watchForPhysics() { watchedByPhysics_ = true; }

  private:
    friend class PhysicsWorld;
    void changed() {
        ++version_;
        if (watchedByPhysics_) reportToPhysics();
    }
    void reportToPhysics();
    const Transform* parentTransform() const;
    // Position, rotation and scale in the world, from one walk up the parents.
    DrawnPose worldPose() const;
    // setPlanarPose under a parent whose world pose the caller has already: bodies written
    // back under one parent share its walk.
    void setPlanarPoseUnder(const DrawnPose& parent, float x, float y, float degrees);

    GameObject* owner_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    std::uint32_t version_ = 0;
    std::uint32_t scaleVersion_ = 0;
    const DrawnPoseSource* drawnPoseSource_ = nullptr;
    bool watchedByPhysics_ = false;
    std::uint32_t reportedInRound_ = 0;  // the physics round it was last reported in
};

}  // namespace engine
