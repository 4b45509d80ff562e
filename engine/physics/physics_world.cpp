#include "engine/physics/physics_world.h"

#include <box2d/box2d.h>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joints2d.h"
#include "engine/physics/physics_detail.h"
#include "engine/physics/rigidbody2d.h"

namespace engine {

using physics_detail::colliderOf;
using physics_detail::fromB2;
using physics_detail::toB2;
using physics_detail::versionKey;

namespace {

// Removes `item` from a list where each element knows its own place (O(1), order not kept).
// The components of one object a contact is delivered to: few.
constexpr std::size_t kTargetRoom = 16;

// Removes `item` from a list where each element knows its own place (O(1), order not kept).
template <class T>
void eraseIndexed(std::vector<T*>& list, T& item, std::uint32_t T::*index) {
    // The last element takes the freed place and learns its new index: removing B from A, B, C, D
    // leaves A, D, C, with D now at index 1.
    const std::uint32_t i = item.*index;
    // An item that is not in the list, or whose index is out of date, leaves the list untouched.
    if (i >= list.size() || list[i] != &item) return;
    list[i] = list.back();
    list[i]->*index = i;
    list.pop_back();
}

}  // namespace

struct PhysicsWorld::Impl final : b2ContactListener, b2DestructionListener {
    explicit Impl(Engine& e) : engine(e), world(b2Vec2(0.f, -9.81f)) {
        world.SetContactListener(this);
        world.SetDestructionListener(this);
    }

    // A contact that began during the step, delivered once the step is over.
    struct Begin {
        // Plain pointers, followed during dispatch only while objectA and objectB still resolve.
        Collider2D* a;
        Collider2D* b;
        ObjectRef objectA;
        ObjectRef objectB;
        Vec2 point{0.f};
        Vec2 velocityA{0.f};
        Vec2 velocityB{0.f};
        bool trigger;
    };

    // Runs inside b2World::Step: only records, never touches the world.
    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = colliderOf(fa);
        Collider2D* b = colliderOf(fb);
        if (a == nullptr || b == nullptr) return;
        // Point and velocities stay zero for a trigger, as sensors have no contact manifold.
        Begin begin{a,  b,  a->gameObject().ref(),           b->gameObject().ref(), {},
                    {}, {}, fa->IsSensor() || fb->IsSensor()};
        if (!begin.trigger && contact->GetManifold()->pointCount > 0) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            begin.point = fromB2(wm.points[0]);
            // Read now because the step goes on to resolve the contact, after which the speed of
            // approach would be lost.
            begin.velocityA = fromB2(fa->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[0]));
            begin.velocityB = fromB2(fb->GetBody()->GetLinearVelocityFromWorldPoint(wm.points[0]));
        }
        begins.push_back(begin);
    }

    // A body went, taking its fixtures and joints with it.
    void SayGoodbye(b2Fixture* fixture) override {
        // Box2D calls this for fixtures that go implicitly with their body, not for those
        // destroyed on their own, so the collider must drop its pointer here.
        if (Collider2D* c = colliderOf(fixture)) c->forgetFixture();
    }
    void SayGoodbye(b2Joint* joint) override {
        if (auto* j = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer)) j->forgetJoint();
    }

    // A Rigidbody2D's body, kept beside it so that the write-back finds the awake ones
    // without visiting the components.
    struct BodyEntry {
        b2Body* body;
        Rigidbody2D* rb;
        bool settled;  // its step poses are equal: nothing to record while it rests
    };

    Engine& engine;
    b2World world;
    b2Body* ground = nullptr;
    std::vector<BodyEntry> bodies;              // every existing body of a Rigidbody2D
    std::vector<Collider2D*> colliders;         // every enabled collider on an active object
    std::vector<Collider2D*> changedColliders;  // fields or placement changed since the step
    std::vector<Joint2D*> changedJoints;        // fields changed since the step
    std::vector<Rigidbody2D*> movedBodies;      // game code moved them since the step
    std::vector<Rigidbody2D*> frozenBodies;     // with a frozen position axis
    std::vector<Rigidbody2D*> awake;            // written back in this step
    // The world pose of the parent last written back under, during the write-back.
    const GameObject* poseParent = nullptr;
    std::uint32_t poseParentKey = 0;
    DrawnPose poseOfParent;
    std::vector<Joint2D*> joints;     // every started, enabled joint
    std::vector<Begin> begins;        // filled during the step
    std::vector<Begin> delivering;    // being dispatched
    std::vector<Component*> targets;  // snapshot of an object's components
    std::vector<ObjectRef> moved;     // watched objects changed since the last step
    std::uint32_t round = 1;          // steps taken; a transform is reported once per round
    bool writingBack = false;         // moves are the world's own, not game code's
};

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components outliving the world must not touch it.
    for (const Impl::BodyEntry& e : impl_->bodies) {
        e.rb->body_ = nullptr;
        e.rb->world_ = nullptr;
        e.rb->moveStale_ = false;
        e.rb->frozenListed_ = false;
    }
    for (Collider2D* c : impl_->colliders) {
        c->fixture_ = nullptr;
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
        c->wanted_ = false;
        c->queued_ = false;
        c->world_ = nullptr;
    }
    for (Joint2D* j : impl_->joints) {
        j->joint_ = nullptr;
        j->registered_ = false;
        j->queued_ = false;
        j->world_ = nullptr;
    }
    impl_->world.SetDestructionListener(nullptr);
    impl_->world.SetContactListener(nullptr);
}

b2World& PhysicsWorld::world() {
    return impl_->world;
}

Vec2 PhysicsWorld::gravity() const {
    return fromB2(impl_->world.GetGravity());
}

void PhysicsWorld::setGravity(Vec2 g) {
    impl_->world.SetGravity(toB2(g));
    for (b2Body* b = impl_->world.GetBodyList(); b != nullptr; b = b->GetNext()) {
        // Box2D does not integrate sleeping bodies, so without this a resting body would ignore
        // the new gravity until something touched it.
        if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
    }
}

std::size_t PhysicsWorld::bodyCount() const {
    const auto count = static_cast<std::size_t>(impl_->world.GetBodyCount());
    // The ground body is an internal helper and is left out: three bodies plus the ground count as
    // 3.
    return impl_->ground != nullptr ? count - 1 : count;
}

// Made on first use and then kept. It stays at the origin without rotation, so its local space is
// world space, which is what lets a joint to the world take its connected anchor in world
// coordinates.
b2Body& PhysicsWorld::ground() {
    if (impl_->ground == nullptr) {
        b2BodyDef def;
        def.type = b2_staticBody;
        impl_->ground = impl_->world.CreateBody(&def);
    }
    return *impl_->ground;
}

void PhysicsWorld::reserveRoom(std::size_t objects, std::size_t contacts) {
    Impl& m = *impl_;
    m.bodies.reserve(objects);
    m.colliders.reserve(objects);
    m.changedColliders.reserve(objects);
    m.changedJoints.reserve(objects);
    m.movedBodies.reserve(objects);
    m.frozenBodies.reserve(objects);
    m.awake.reserve(objects);
    m.joints.reserve(objects);
    m.moved.reserve(objects);
    m.begins.reserve(contacts);
    m.delivering.reserve(contacts);
    m.targets.reserve(kTargetRoom);
}

// Marks the ancestors too, because moving one of them also moves this object. markMoved() relies
// on this: an unmarked object has no body or collider registered beneath it.
void PhysicsWorld::watch(GameObject& o) {
    for (GameObject* p = &o; p != nullptr; p = p->parent()) p->transform().watchForPhysics();
}

void PhysicsWorld::noteMoved(Transform& t) {
    Impl& m = *impl_;
    // Moves made by the write-back are the simulation's own result; noting them would feed them
    // back as teleports. The round check keeps an object that moves many times between steps to
    // one entry in the list.
    if (m.writingBack || t.reportedInRound_ == m.round) return;
    t.reportedInRound_ = m.round;
    // Stored as a reference because the object may be destroyed before the next step looks at it.
    m.moved.push_back(t.gameObject().ref());
}

void PhysicsWorld::markMoved(GameObject& o) {
    if (!o.transform().watchedByPhysics()) return;  // nothing of physics at or under it
    for (const auto& c : o.components()) {
        if (auto* collider = dynamic_cast<Collider2D*>(c.get())) {
            collider->placementStale_ = true;
            collider->noteChanged();
        } else if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get())) {
            if (rb->body_ != nullptr && rb->world_ == this && !rb->moveStale_) {
                rb->moveStale_ = true;
                impl_->movedBodies.push_back(rb);
            }
        }
    }
    for (GameObject* child : o.children()) markMoved(*child);
}

void PhysicsWorld::addBody(Rigidbody2D& rb) {
    watch(rb.gameObject());
    rb.index_ = static_cast<std::uint32_t>(impl_->bodies.size());
    impl_->bodies.push_back({rb.body_, &rb, false});
    updateFrozen(rb);
}
void PhysicsWorld::removeBody(Rigidbody2D& rb) {
    Impl& m = *impl_;
    const std::uint32_t i = rb.index_;
    if (i < m.bodies.size() && m.bodies[i].rb == &rb) {
        m.bodies[i] = m.bodies.back();
        m.bodies[i].rb->index_ = i;
        m.bodies.pop_back();
    }
    if (rb.moveStale_) {
        rb.moveStale_ = false;
        std::erase(m.movedBodies, &rb);
    }
    if (rb.frozenListed_) {
        rb.frozenListed_ = false;
        std::erase(m.frozenBodies, &rb);
    }
}
void PhysicsWorld::updateFrozen(Rigidbody2D& rb) {
    const bool frozen = rb.freezesPosition() && rb.body_ != nullptr;
    if (frozen == rb.frozenListed_) return;
    rb.frozenListed_ = frozen;
    if (frozen) {
        impl_->frozenBodies.push_back(&rb);
    } else {
        std::erase(impl_->frozenBodies, &rb);
    }
}
void PhysicsWorld::addCollider(Collider2D& c) {
    watch(c.gameObject());
    c.index_ = static_cast<std::uint32_t>(impl_->colliders.size());
    impl_->colliders.push_back(&c);
}
void PhysicsWorld::removeCollider(Collider2D& c) {
    eraseIndexed(impl_->colliders, c, &Collider2D::index_);
    if (c.queued_) {
        c.queued_ = false;
        std::erase(impl_->changedColliders, &c);
    }
}
void PhysicsWorld::queueCollider(Collider2D& c) {
    impl_->changedColliders.push_back(&c);
}
void PhysicsWorld::addJoint(Joint2D& j) {
    j.index_ = static_cast<std::uint32_t>(impl_->joints.size());
    impl_->joints.push_back(&j);
}
void PhysicsWorld::removeJoint(Joint2D& j) {
    eraseIndexed(impl_->joints, j, &Joint2D::index_);
    if (j.queued_) {
        j.queued_ = false;
        std::erase(impl_->changedJoints, &j);
    }
}
void PhysicsWorld::queueJoint(Joint2D& j) {
    impl_->changedJoints.push_back(&j);
}

PhysicsWorld::ColliderHits PhysicsWorld::overlapPoint(Vec2 world) const {
    struct Query final : b2QueryCallback {
        b2Vec2 point;
        ColliderHits hits;
        bool ReportFixture(b2Fixture* fixture) override {
            // The tree query compares bounding boxes only, so each candidate is tested against its
            // exact shape.
            if (fixture->TestPoint(point)) {
                if (Collider2D* c = colliderOf(fixture)) hits.push_back(c);
            }
            // Returning true continues the query, so overlapping colliders are all collected and
            // not just the first.
            return true;
        }
    } query;
    query.point = toB2(world);
    b2AABB box;
    box.lowerBound = query.point - b2Vec2(1e-4f, 1e-4f);
    box.upperBound = query.point + b2Vec2(1e-4f, 1e-4f);
    impl_->world.QueryAABB(&query, box);
    return std::move(query.hits);
}

void PhysicsWorld::step(float dt) {
    // With no time to simulate nothing happens at all: changed fields and moves wait for the next
    // step that has a positive dt.
    if (dt <= 0.f) return;
    syncIn();
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    syncOut();
    // Comes last so that callbacks see the transforms this step produced, and may create or
    // destroy bodies, which Box2D forbids while it is stepping.
    dispatchContacts();
}

void PhysicsWorld::syncIn() {
    Impl& m = *impl_;
    // Only what game code moved or changed since the last step is looked at again.
    for (const ObjectRef& ref : m.moved) {
        if (GameObject* o = ref.get()) markMoved(*o);
    }
    m.moved.clear();
    ++m.round;
    // Index loops: syncing one may queue more (a collider that rebuilds queues itself again).
    for (std::size_t i = 0; i < m.changedJoints.size(); ++i) m.changedJoints[i]->syncBeforeStep();
    m.changedJoints.clear();
    for (Rigidbody2D* rb : m.movedBodies) {
        rb->moveStale_ = false;
        // A disabled body is put where its object is when it is enabled again.
        if (!rb->body_->IsEnabled()) continue;
        if (versionKey(rb->gameObject()) != rb->syncedVersion_) rb->teleportToTransform();
    }
    m.movedBodies.clear();
    for (Rigidbody2D* rb : m.frozenBodies) {
        b2Body* b = rb->body_;
        if (!b->IsEnabled() || !b->IsAwake()) continue;
        b2Vec2 v = b->GetLinearVelocity();
        if (rb->freezePositionX_) v.x = 0.f;
        if (rb->freezePositionY_) v.y = 0.f;
        b->SetLinearVelocity(v);
    }
    for (std::size_t i = 0; i < m.changedColliders.size(); ++i) {
        m.changedColliders[i]->syncBeforeStep();
    }
    m.changedColliders.clear();
}

void PhysicsWorld::syncOut() {
    Impl& m = *impl_;
    bool wroteBack = false;
    m.writingBack = true;
    for (Impl::BodyEntry& e : m.bodies) {
        b2Body* b = e.body;
        if (!b->IsAwake() || b->GetType() == b2_staticBody || !b->IsEnabled()) {
            // At rest: its poses are recorded once more, then stay as they are.
            if (!e.settled && b->IsEnabled()) {
                e.rb->recordStepPose();
                e.settled = true;
            }
            continue;
        }
        e.settled = false;
        Rigidbody2D* rb = e.rb;
        m.awake.push_back(rb);
        if (rb->freezePositionX_ || rb->freezePositionY_) {
            b2Vec2 v = b->GetLinearVelocity();
            b2Vec2 p = b->GetPosition();
            if (rb->freezePositionX_) {
                v.x = 0.f;
                p.x = rb->frozenPosition_.x;
            }
            if (rb->freezePositionY_) {
                v.y = 0.f;
                p.y = rb->frozenPosition_.y;
            }
            b->SetLinearVelocity(v);
            if (p != b->GetPosition()) b->SetTransform(p, b->GetAngle());
        }
        const b2Vec2& p = b->GetPosition();
        GameObject& o = rb->gameObject();
        GameObject* parent = o.parent();
        const std::uint32_t parentKey = parent != nullptr ? versionKey(*parent) : 0;
        // Where the step left it, the object already is (unless a body above it was written
        // back in this loop): nothing to write back.
        if (p.x == rb->currentPose_.position.x && p.y == rb->currentPose_.position.y &&
            b->GetAngle() == rb->currentPose_.angle &&
            parentKey + o.transform().version() == rb->syncedVersion_) {
            continue;
        }
        wroteBack = true;
        const float degrees = b->GetAngle() * kRadToDeg;
        if (parent == nullptr) {
            o.transform().setPlanarPose(p.x, p.y, degrees);
            continue;
        }
        // Bodies of one parent (pooled items under a spawner) share the walk up its chain;
        // the key tells when a body written back above it moved the chain meanwhile.
        if (parent != m.poseParent || parentKey != m.poseParentKey) {
            m.poseParent = parent;
            m.poseParentKey = parentKey;
            m.poseOfParent = parent->transform().worldPose();
        }
        o.transform().setPlanarPoseUnder(m.poseOfParent, p.x, p.y, degrees);
    }
    m.poseParent = nullptr;
    m.writingBack = false;
    // Recorded after every write-back: a child body's key includes its parent body's transform.
    // A resting body under a written-back one is left with its old key, as game code had
    // moved it: it is put back where its body is when it wakes.
    for (Rigidbody2D* rb : m.awake) {
        if (wroteBack) rb->syncedVersion_ = versionKey(rb->gameObject());
        rb->recordStepPose();
    }
    m.awake.clear();
}

namespace {

// Calls `deliver` on every active component of `target` while both objects live.
template <class Fn>
void deliverTo(std::vector<Component*>& scratch, GameObject& target, ObjectRef self,
               ObjectRef other, Fn&& deliver) {
    // A callback may add components or destroy objects: walk a snapshot, re-check each time.
    const std::size_t start = scratch.size();
    // Components that a callback adds are not in this snapshot and do not hear of this contact;
    // one that an earlier callback disabled is skipped by the check below.
    for (const auto& c : target.components()) scratch.push_back(c.get());
    for (std::size_t i = start; i < scratch.size(); ++i) {
        if (!self || !other) break;
        Component* c = scratch[i];
        if (c->isActiveAndEnabled()) deliver(*c);
    }
    // Returns the shared list to the length it had, keeping its capacity for the next delivery.
    scratch.resize(start);
}

// The collider's object, then its rigid body's object when that is an ancestor.
template <class Fn>
void deliverSide(std::vector<Component*>& scratch, Collider2D* collider, ObjectRef self,
                 ObjectRef other, Fn&& deliver) {
    GameObject* o = self.get();
    if (o == nullptr || other.get() == nullptr) return;
    deliverTo(scratch, *o, self, other, deliver);
    // The first round of callbacks may have destroyed either object, and the collider must not be
    // read after that.
    if (!self || !other) return;
    Rigidbody2D* rb = collider->attachedRigidbody();
    if (rb == nullptr || &rb->gameObject() == o) return;
    const ObjectRef bodyRef = rb->gameObject().ref();
    if (GameObject* bo = bodyRef.get()) {
        deliverTo(scratch, *bo, bodyRef, other, [&](Component& c) {
            // deliverTo() watches the body's object here, so the collider's own object needs a
            // separate check: the collision data passed on still points to its collider.
            if (self) deliver(c);
        });
    }
}

}  // namespace

void PhysicsWorld::dispatchContacts() {
    Impl& m = *impl_;
    if (m.begins.empty()) return;
    // Swapping lets both lists keep their storage from step to step and leaves begins free to
    // record while this batch is walked.
    m.delivering.swap(m.begins);
    m.begins.clear();
    for (const Impl::Begin& b : m.delivering) {
        if (b.trigger) {
            deliverSide(m.targets, b.a, b.objectA, b.objectB,
                        [&](Component& c) { c.onTriggerEnter2D(*b.b); });
            deliverSide(m.targets, b.b, b.objectB, b.objectA,
                        [&](Component& c) { c.onTriggerEnter2D(*b.a); });
        } else {
            // Each side gets the velocity relative to the other: with A at (5, 0) and B at (-1,
            // 0), A is told (6, 0) and B (-6, 0).
            const Collision2D forA{b.objectB, b.a, b.b, b.point, b.velocityA - b.velocityB};
            deliverSide(m.targets, b.a, b.objectA, b.objectB,
                        [&](Component& c) { c.onCollisionEnter2D(forA); });
            const Collision2D forB{b.objectA, b.b, b.a, b.point, b.velocityB - b.velocityA};
            deliverSide(m.targets, b.b, b.objectB, b.objectA,
                        [&](Component& c) { c.onCollisionEnter2D(forB); });
        }
    }
    m.delivering.clear();
}

}  // namespace engine
