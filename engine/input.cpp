/*
 * Hands queued pointer events to the components of the objects they hit, once per frame, and keeps
 * the polled state of pointer 0. beginFrame() takes the queue and passes its events in order to
 * deliver(). A Down hit-tests and stores its targets in pressed_; a later Move or Up with the same
 * id goes to those stored targets, wherever the pointer is by then. Targets are kept as handles,
 * so an object destroyed between events resolves to null and is skipped.
 */
#include "engine/input.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
constexpr std::size_t kEventRoom = 16;
constexpr std::size_t kSnapshotRoom = 64;
constexpr std::size_t kPointerRoom = 10;
}  // namespace

Input::Input(Engine& engine) : engine_(engine) {
    queued_.reserve(kEventRoom);
    delivering_.reserve(kEventRoom);
    snapshots_.reserve(kSnapshotRoom);
    pressed_.reserve(kPointerRoom);
}

template <class Fn>
void Input::forEachComponent(GameObject* target, Fn&& fn) {
    if (target == nullptr || target->destroyed()) return;
    // snapshots_ serves as a stack: this call owns the entries from start on, and a nested call
    // adds its own above them and removes them again.
    const std::size_t start = snapshots_.size();
    for (const auto& c : target->components()) snapshots_.push_back(c.get());
    const std::size_t end = snapshots_.size();
    // Indexed, because a nested call may reallocate snapshots_. The active check comes just before
    // the call, so a component disabled by an earlier callback is skipped.
    for (std::size_t i = start; i < end; ++i) {
        Component* c = snapshots_[i];
        if (c->isActiveAndEnabled()) fn(*c);
    }
    snapshots_.resize(start);
}

Input::PressedList::iterator Input::findPressed(int id) {
    return std::find_if(pressed_.begin(), pressed_.end(),
                        [id](const auto& p) { return p.first == id; });
}

Vec2 Input::screenToWorld(Vec2 screen) const {
    return engine_.screenToWorld(screen);
}

GameObject* Input::hitTest(Vec2 screen, Vec2 world) const {
    for (const auto& tester : uiTesters_) {
        if (GameObject* hit = tester(screen)) return hit;
    }
    GameObject* best = nullptr;
    float bestZ = 0.f;
    // The collider nearest the camera wins; among equals, the one made last (drawn on top).
    for (Collider2D* c : engine_.physics().overlapPoint(world)) {
        GameObject& o = c->gameObject();
        const float z = o.transform().position().z;
        // Lower z is nearer. With z of 2, -1 and -1, the two at -1 tie and the one later in
        // objects() wins; the linear searches run only on such a tie.
        if (best == nullptr || z < bestZ ||
            (z == bestZ &&
             std::find(engine_.objects().begin(), engine_.objects().end(), &o) >
                 std::find(engine_.objects().begin(), engine_.objects().end(), best))) {
            best = &o;
            bestZ = z;
        }
    }
    return best;
}

void Input::beginFrame() {
    // Cleared before delivery, so both flags last one frame. A Down and its Up in the same batch
    // leave both set and held_ false.
    wentDown_ = false;
    wentUp_ = false;
    // Swapped with the spare list rather than moved out, so that both keep their room.
    delivering_.swap(queued_);
    for (const PointerInput& e : delivering_) deliver(e);
    delivering_.clear();
    // Per-collider drag: every frame while a pointer holds a collider.
    for (auto& [id, p] : pressed_) {
        // Runs after the events, so a press gets its first onMouseDrag in the same frame and a
        // released pointer gets none.
        forEachComponent(p.colliderTarget.get(), [](Component& c) { c.onMouseDrag(); });
    }
}

void Input::deliver(const PointerInput& e) {
    const bool primary = e.pointerId == 0;
    // Converted once: hit-testing and every handler of this event use the same world point.
    const Vec2 world = screenToWorld(e.position);
    PointerEvent ev{e.pointerId, e.position, {0.f, 0.f}, world};
    if (primary) worldPosition_ = world;
    switch (e.phase) {
        case PointerPhase::Down: {
            if (primary) {
                wentDown_ = true;
                held_ = true;
                position_ = e.position;
            }
            GameObject* hit = hitTest(e.position, world);
            if (primary) pressTarget_ = hit != nullptr ? hit->ref() : ObjectRef{};
            Pressed p;
            p.last = e.position;
            if (hit != nullptr) {
                p.pointerTarget = hit->ref();
                // A UI hit without a Collider2D gets the pointer events but no onMouse callbacks.
                if (hit->getComponent<Collider2D>() != nullptr) p.colliderTarget = hit->ref();
            }
            if (auto it = findPressed(e.pointerId); it != pressed_.end()) {
                it->second = p;
            } else {
                // Inserts before the first larger id: with 0 and 2 held, 1 goes between them.
                const auto at = std::find_if(pressed_.begin(), pressed_.end(),
                                             [&](const auto& q) { return q.first > e.pointerId; });
                pressed_.insert(at, {e.pointerId, p});
            }
            forEachComponent(hit, [&](Component& c) { c.onPointerDown(ev); });
            if (p.colliderTarget) {
                forEachComponent(hit, [](Component& c) { c.onMouseDown(); });
            }
            break;
        }
        case PointerPhase::Move: {
            if (primary) position_ = e.position;
            auto it = findPressed(e.pointerId);
            if (it == pressed_.end()) break;
            ev.delta = e.position - it->second.last;
            it->second.last = e.position;
            forEachComponent(it->second.pointerTarget.get(), [&](Component& c) { c.onDrag(ev); });
            break;
        }
        case PointerPhase::Up: {
            if (primary) {
                wentUp_ = true;
                held_ = false;
                position_ = e.position;
            }
            auto it = findPressed(e.pointerId);
            if (it == pressed_.end()) break;
            // Copied first, as erase invalidates the iterator.
            const Pressed p = it->second;
            pressed_.erase(it);
            GameObject* target = p.pointerTarget.get();
            forEachComponent(target, [&](Component& c) { c.onPointerUp(ev); });
            // A click needs the release to hit the pressed object again; sliding off it gives
            // onPointerUp without onPointerClick.
            if (target != nullptr && hitTest(e.position, world) == target) {
                forEachComponent(target, [&](Component& c) { c.onPointerClick(ev); });
            }
            forEachComponent(p.colliderTarget.get(), [](Component& c) { c.onMouseUp(); });
            break;
        }
    }
}

}  // namespace engine
