#pragma once
#include <cstdint>

#include "engine/component.h"
#include "engine/math.h"

class b2Fixture;
class b2Body;

namespace engine {

class Rigidbody2D;

// Base of the 2D colliders. A collider attaches to the rigid body on its object or an ancestor;
// without one it gets a static body of its own.
class Collider2D : public Component {
  public:
    Vec2 offset{0.f};
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0.f;
    float density = 1.f;

    ~Collider2D() override;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    Rigidbody2D* attachedRigidbody() const { return attached_; }
    bool overlapPoint(Vec2 world) const;

  protected:
    // Adds this collider's fixture to `body`; `localOffset` is this object's place in the body.
    virtual b2Fixture* createFixture(b2Body& body, Vec2 localOffset, Vec2 scale) = 0;
    void rebuild();

  private:
    friend class PhysicsWorld;
    void destroyFixture();
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // static body when there is no rigid body
    Rigidbody2D* attached_ = nullptr;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1.f, 1.f};  // authored size, before the object's scale

  protected:
    b2Fixture* createFixture(b2Body& body, Vec2 localOffset, Vec2 scale) override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    b2Fixture* createFixture(b2Body& body, Vec2 localOffset, Vec2 scale) override;
};

}  // namespace engine
