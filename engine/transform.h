#pragma once
// Position, rotation and scale of a scene object, local to its parent.
#include <cstdint>

#include "engine/math.h"

namespace engine {

class GameObject;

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

    // Parent space.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        ++version_;
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) {
        localRotation_ = q;
        ++version_;
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        ++version_;
    }

    // Bumped by every change made through this transform; physics uses it to notice teleports.
    std::uint32_t version() const { return version_; }

  private:
    const Transform* parentTransform() const;

    GameObject* owner_;
    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    std::uint32_t version_ = 0;
};

}  // namespace engine
