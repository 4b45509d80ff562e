#pragma once
// The 2D physics world. The engine steps it at the fixed rate; transforms are pushed into the
// bodies before each step (when game code moved them) and read back after it, and contact-begin
// and trigger-entry callbacks go to the components of both objects once the step is over.
#include <memory>
#include <vector>

#include "engine/math.h"

class b2World;

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // One fixed step: sync transforms in, step the world, sync out, dispatch contacts.
    void step(float dt);

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    // Colliders (triggers included) whose shape contains the world point.
    std::vector<Collider2D*> overlapPoint(Vec2 world) const;

    std::size_t bodyCount() const;

    // For the physics layer and its benchmark only.
    b2World& world();

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
