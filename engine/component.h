#pragma once
// Base class of every behaviour placed on a scene object.
//
// The engine calls the callbacks below; a component overrides those it needs, as public
// overrides (the engine detects at compile time which per-frame callbacks a type overrides,
// so components without them cost nothing per frame).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/math.h"
#include "engine/object_ref.h"
#include "engine/recycled_storage.h"
#include "engine/sequence.h"

namespace engine {

class Engine;
class GameObject;
class Transform;
class Collider2D;
namespace content {
// Components describe their authored fields with `static void reflect(content::Fields<T>&)`.
template <class T>
class Fields;
}  // namespace content

struct PointerEvent {
    int pointerId = 0;
    Vec2 screenPosition{0.f};  // pixels, origin at the lower-left corner
    Vec2 delta{0.f};           // movement since the previous event of this pointer
    Vec2 worldPosition{0.f};   // the point under the pointer, through the main camera
};

struct Collision2D {
    ObjectRef other;                 // the other object
    Collider2D* collider = nullptr;  // this side's collider
    Collider2D* otherCollider = nullptr;
    Vec2 point{0.f};  // first contact point, world space
    Vec2 relativeVelocity{0.f};
};

class Component;

// Runs one per-frame callback over the slots of a single type's components, without virtual
// dispatch: a slot holds its component while it runs this frame and is null otherwise.
using PhaseRunner = void (*)(Component* const* items, std::size_t count);

// What the engine needs to know about a component type to run its per-frame callbacks.
struct ComponentHooks {
    std::size_t typeIndex = 0;  // dense, per type, in order of first use
    PhaseRunner update = nullptr;
    PhaseRunner fixedUpdate = nullptr;
    PhaseRunner lateUpdate = nullptr;
    bool answersPointer = false;  // overrides a pointer or per-collider mouse callback
};

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Components placed and removed while riding reuse the storage of earlier ones.
    static void* operator new(std::size_t size) { return RecycledStorage::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
        RecycledStorage::release(p, size);
    }
    static void* operator new(std::size_t size, std::align_val_t align) {
        return ::operator new(size, align);
    }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Engine& engine() const { return *engine_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Takes part in this frame's passes: not destroyed, enabled, on an active object.
    bool runsThisFrame() const noexcept { return !destroyed_ && enabled_ && active_; }
    // Whether its type reacts to pointer presses, drags or releases on its object.
    bool answersPointer() const noexcept { return hooks_ != nullptr && hooks_->answersPointer; }

    // Starts a timed sequence hosted by this component's object. Its first step runs now.
    SequenceRef startSequence(Sequence sequence);

    // Lifecycle.
    virtual void awake() {}  // when created (or first activated)
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void start() {}        // once, before the first frame step
    virtual void update() {}       // every frame
    virtual void fixedUpdate() {}  // every physics step
    virtual void lateUpdate() {}   // every frame, after all update() calls
    virtual void onDestroy() {}

    // Content check, called by the content validator on a detached copy once its authored
    // fields are read: a non-empty text is the error that rejects the file (for example a
    // needed template that is missing). Object references are not resolved there.
    virtual std::string validateContent() const { return {}; }

    // 2D physics.
    virtual void onCollisionEnter2D(const Collision2D&) {}
    virtual void onTriggerEnter2D(Collider2D&) {}

    // Pointer events delivered through the event system to the object that was hit.
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    // Per-collider press, drag (every frame while held) and release.
    virtual void onMouseDown() {}
    virtual void onMouseDrag() {}
    virtual void onMouseUp() {}

  private:
    friend class Engine;
    friend class GameObject;
    friend class PhaseTable;
    static constexpr std::uint32_t kNoPhaseBucket = UINT32_MAX;
    const ComponentHooks* hooks_ = nullptr;
    std::uint32_t phaseBucket_ = kNoPhaseBucket;  // its type's bucket in the engine's passes
    std::uint32_t phaseSlot_ = 0;                 // its place there
    bool active_ = false;  // mirrors the owner's activeInHierarchy for the per-frame passes
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    // Last, beside the derived type's own fields: per-frame callbacks mostly read these two
    // and their own state, so that is one cache line more often than not.
    GameObject* owner_ = nullptr;
    Engine* engine_ = nullptr;
};

std::size_t nextComponentTypeIndex();

// The per-type runners. A type takes part in a pass only when it (or a base between it and
// Component) overrides that callback; the call is qualified, so it is direct and inlinable,
// and the slot's own pointer says whether it runs (engine/phase_table.h).
template <class T>
void runUpdates(Component* const* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = items[i]) static_cast<T*>(c)->T::update();
    }
}
template <class T>
void runFixedUpdates(Component* const* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = items[i]) static_cast<T*>(c)->T::fixedUpdate();
    }
}
template <class T>
void runLateUpdates(Component* const* items, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (Component* c = items[i]) static_cast<T*>(c)->T::lateUpdate();
    }
}

template <class T>
const ComponentHooks& hooksOf() {
    static const ComponentHooks hooks = [] {
        ComponentHooks h;
        h.typeIndex = nextComponentTypeIndex();
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
            h.update = &runUpdates<T>;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
            h.fixedUpdate = &runFixedUpdates<T>;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
            h.lateUpdate = &runLateUpdates<T>;
        using Pointer = void (Component::*)(const PointerEvent&);
        using Mouse = void (Component::*)();
        h.answersPointer = !std::is_same_v<decltype(&T::onPointerDown), Pointer> ||
                           !std::is_same_v<decltype(&T::onPointerUp), Pointer> ||
                           !std::is_same_v<decltype(&T::onPointerClick), Pointer> ||
                           !std::is_same_v<decltype(&T::onDrag), Pointer> ||
                           !std::is_same_v<decltype(&T::onMouseDown), Mouse> ||
                           !std::is_same_v<decltype(&T::onMouseDrag), Mouse> ||
                           !std::is_same_v<decltype(&T::onMouseUp), Mouse>;
        return h;
    }();
    return hooks;
}

}  // namespace engine
