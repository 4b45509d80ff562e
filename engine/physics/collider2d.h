#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

class b2Fixture;
class b2Body;
class b2Shape;

namespace engine {

namespace content {
template <class T>
class Fields;
}  // namespace content

class PhysicsWorld;
class Rigidbody2D;

// Base of the 2D colliders. A collider attaches to the rigid body on its object or an ancestor;
// without one it gets a static body of its own that follows the object. Sizes are scaled by the
// object's lossy scale. The setters take effect at the next physics step: they put the
// collider on the world's list of changed ones, so that a step looks only at what changed.
class Collider2D : public Component {
  public:
    ~Collider2D() override;

    Vec2 offset() const { return offset_; }  // in the object's space, scaled with it
    void setOffset(Vec2 value);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool value);
    float friction() const { return friction_; }
    void setFriction(float value);
    float bounciness() const { return bounciness_; }
    void setBounciness(float value);
    float density() const { return density_; }
    void setDensity(float value);

    std::string validateContent() const override;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    Rigidbody2D* attachedRigidbody() const { return attached_; }
    bool overlapPoint(Vec2 world) const;
    // Whether the collider is in the simulation now.
    bool hasFixture() const { return fixture_ != nullptr; }

  protected:
    // Where the shape goes on its body: centre (offset included) and angle in the body's space,
    // and the object's absolute lossy scale.
    struct Placement {
        Vec2 center{0.f};
        float angle = 0.f;  // radians
        Vec2 scale{1.f};
    };
    // Adds this collider's fixture to `body` through addFixture().
    virtual b2Fixture* createFixture(b2Body& body, const Placement& placement) = 0;
    // Sets the geometry of this collider's kind of shape; also used to resize a live fixture
    // in place, so that touching contacts carry on instead of beginning again.
    virtual void reshape(b2Shape& shape, const Placement& placement) const = 0;
    // The shape's own authored numbers (size, radius), to notice changes.
    virtual Vec2 shapeParameters() const = 0;
    b2Fixture* addFixture(b2Body& body, const b2Shape& shape);
    void rebuild();
    // An authored number changed: looked at before the next step.
    void noteChanged();

    // Reflection reads and writes the authored fields through member pointers.
    template <class T>
    static void reflectCommon(content::Fields<T>& f);

  private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;

    struct Applied {
        Vec2 offset{0.f};
        Vec2 shape{0.f};
        Vec2 scale{1.f};
        bool isTrigger = false;
        float friction = 0.f;
        float bounciness = 0.f;
        float density = 0.f;
    };

    void build();
    Placement placementOn(const b2Body& body) const;
    void reshapeInPlace();
    void destroyFixture();
    void forgetFixture();  // the fixture went with its body
    void syncBeforeStep();
    void syncChanged();          // pushes whatever differs from what Box2D has
    bool fieldsApplied() const;  // the authored fields are those Box2D has
    std::uint32_t placementVersion() const;

    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // static body when there is no rigid body
    Rigidbody2D* attached_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    bool wanted_ = false;  // enabled and active: should be in the simulation
    std::uint32_t index_ = 0;
    std::uint32_t syncedVersion_ = 0;  // transform versions from this object up to its body's
    bool placementStale_ = false;      // game code moved it, or something above it
    bool queued_ = false;              // on the world's list of changed colliders
    Applied applied_;

    Vec2 offset_{0.f};
    bool isTrigger_ = false;
    float friction_ = 0.4f;
    float bounciness_ = 0.f;
    float density_ = 1.f;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size() const { return size_; }  // authored size, before the object's scale
    void setSize(Vec2 value);

    static void reflect(content::Fields<BoxCollider2D>& f);
    std::string validateContent() const override;

  protected:
    b2Fixture* createFixture(b2Body& body, const Placement& placement) override;
    void reshape(b2Shape& shape, const Placement& placement) const override;
    Vec2 shapeParameters() const override { return size_; }

  private:
    Vec2 size_{1.f, 1.f};
};

class CircleCollider2D : public Collider2D {
  public:
    float radius() const { return radius_; }  // scaled by the larger of the object's x and y scale
    void setRadius(float value);

    static void reflect(content::Fields<CircleCollider2D>& f);
    std::string validateContent() const override;

  protected:
    b2Fixture* createFixture(b2Body& body, const Placement& placement) override;
    void reshape(b2Shape& shape, const Placement& placement) const override;
    Vec2 shapeParameters() const override { return {radius_, 0.f}; }

  private:
    float radius_ = 0.5f;
};

}  // namespace engine
