#pragma once
// Pointer input: presses, moves and releases of pointers, delivered to the objects they hit and
// polled for the primary pointer (the first finger, or the mouse on a desktop).
#include <functional>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object_ref.h"

namespace engine {

class Component;
class Engine;
class GameObject;

enum class PointerPhase { Down, Move, Up };

struct PointerInput {
    PointerPhase phase = PointerPhase::Down;
    int pointerId = 0;   // 0 is the primary pointer
    Vec2 position{0.f};  // screen pixels, origin at the lower-left corner
};

class Input {
  public:
    // Returns the UI object under a screen point, or nullptr. UI is hit-tested before colliders.
    using HitTester = std::function<GameObject*(Vec2 screen)>;

    explicit Input(Engine& engine);

    // Queues an event for delivery at the start of the next frame.
    void queue(PointerInput event) { queued_.push_back(event); }
    void addUiHitTester(HitTester tester) { uiTesters_.push_back(std::move(tester)); }

    // Primary pointer polling, valid for the current frame.
    bool primaryWentDown() const { return wentDown_; }
    bool primaryWentUp() const { return wentUp_; }
    bool primaryHeld() const { return held_; }
    Vec2 primaryPosition() const { return position_; }
    // The world point under the primary pointer at its last event, as hit-testing saw it.
    Vec2 primaryWorldPosition() const { return worldPosition_; }
    // What the primary pointer's last press hit (UI or collider), or nullptr: nothing, or gone.
    GameObject* primaryPressTarget() const { return pressTarget_.get(); }

    // The object under a screen point: UI first, then the nearest 2D collider.
    GameObject* hitTest(Vec2 screen) const { return hitTest(screen, screenToWorld(screen)); }

  private:
    friend class Engine;
    struct Pressed {
        ObjectRef pointerTarget;   // receives up, click and drag events
        ObjectRef colliderTarget;  // receives the per-collider mouse callbacks
        Vec2 last{0.f};
    };

    using PressedList = std::vector<std::pair<int, Pressed>>;

    void beginFrame();
    void deliver(const PointerInput& event);
    // The held pointer `id`, or pressed_.end().
    PressedList::iterator findPressed(int id);
    // Calls `fn` on each active component of `target`, through a snapshot: a callback may add
    // components.
    template <class Fn>
    void forEachComponent(GameObject* target, Fn&& fn);
    Vec2 screenToWorld(Vec2 screen) const;
    GameObject* hitTest(Vec2 screen, Vec2 world) const;

    Engine& engine_;
    std::vector<PointerInput> queued_;
    std::vector<HitTester> uiTesters_;
    // Lists with their room made with the input, so that a press or a drag needs no heap:
    // the events being delivered, the component snapshots (a callback's own delivery stacks
    // on top of the one it runs in) and the held pointers, in order of their id.
    std::vector<PointerInput> delivering_;
    std::vector<Component*> snapshots_;
    PressedList pressed_;
    bool wentDown_ = false;
    bool wentUp_ = false;
    bool held_ = false;
    Vec2 position_{0.f};
    Vec2 worldPosition_{0.f};
    ObjectRef pressTarget_;
};

}  // namespace engine
