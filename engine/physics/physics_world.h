#pragma once
// The 2D physics world. The engine steps it at the fixed rate; transforms are pushed into the
// bodies before each step (when game code moved them) and read back after it, and contact-begin
// and trigger-entry callbacks go to the components of both objects once the step is over.
//
// Callbacks go to every active component of the collider's object and, when the collider hangs
// on a rigid body of an ancestor, of the body's object as well. A callback may destroy objects;
// later deliveries to them are dropped. Collision2D::point is the first manifold point and
// relativeVelocity this side's velocity minus the other's at that point.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math.h"
#include "engine/recycled_storage.h"

class b2World;
class b2Body;

namespace engine {

class Engine;
class Collider2D;
class GameObject;
class Transform;
class Joint2D;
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

    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // Colliders (triggers included) whose shape contains the world point.
    // Its storage is recycled: the pointer hit-tests through it at every press.
    using ColliderHits = std::vector<Collider2D*, RecycledAllocator<Collider2D*>>;
    ColliderHits overlapPoint(Vec2 world) const;

    // Gives each working list room for `objects` entries (contacts: `contacts`), keeping any
    // larger room it has: called at scene load, so that a ride reaching a new crowd of bodies,
    // colliders or contacts does not regrow them mid-ride.
    void reserveRoom(std::size_t objects, std::size_t contacts);

    // Bodies of rigid bodies and of colliders without one (the world's ground not counted).
    std::size_t bodyCount() const;

    // For the physics layer and its benchmark only.
    b2World& world();

  private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    friend class Transform;

    // A watched transform changed (game code moved, turned, scaled or re-parented it): what
    // it places is re-checked before the next step.
    void noteMoved(Transform& t);
    // The object and its ancestors report their changes from now on.
    static void watch(GameObject& o);
    // Marks the colliders and bodies on `o` and under it for a placement check.
    void markMoved(GameObject& o);
    // A collider's authored fields or its placement changed: it is synced before the next step.
    void queueCollider(Collider2D& c);
    // Keeps the list of bodies with a frozen position axis up to date with `rb`'s fields.
    void updateFrozen(Rigidbody2D& rb);

    void addBody(Rigidbody2D& rb);
    void removeBody(Rigidbody2D& rb);
    void addCollider(Collider2D& c);
    void removeCollider(Collider2D& c);
    void addJoint(Joint2D& j);
    void removeJoint(Joint2D& j);
    // A joint's fields changed: it is synced before the next step.
    void queueJoint(Joint2D& j);
    // The static body joints without a connected body hang from.
    b2Body& ground();

    void syncIn();
    void syncOut();
    void dispatchContacts();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
