#pragma once
// Handles to scene objects that can tell when their object has been destroyed.
#include <cstdint>
#include <vector>

#include "engine/recycled_storage.h"

namespace engine {

class Engine;
class GameObject;

class ObjectRef {
  public:
    ObjectRef() = default;

    // The object, or nullptr once it has been destroyed (or for an empty handle).
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return engine_ == nullptr; }

    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;

    // For content building: a stand-in for entry `n` of a template's table of reference targets
    // (its own objects, then the scene objects it names), swapped for the real object in each
    // placed copy. It resolves to nothing and counts as empty.
    static ObjectRef placeholder(std::uint32_t n) { return ObjectRef(nullptr, n, kPlaceholder); }
    bool isPlaceholder() const { return engine_ == nullptr && generation_ == kPlaceholder; }
    std::uint32_t placeholderIndex() const { return index_; }

  private:
    friend class Engine;
    static constexpr std::uint32_t kPlaceholder = 0xFFFFFFFFu;  // no live slot reaches it
    ObjectRef(Engine* engine, std::uint32_t index, std::uint32_t generation)
        : engine_(engine), index_(index), generation_(generation) {}

    Engine* engine_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

// A handle to a component of type T on a scene object; empty once the object is gone.
template <class T>
class ComponentRef {
  public:
    ComponentRef() = default;
    ComponentRef(ObjectRef object, T* component) : object_(object), component_(component) {}

    T* get() const { return object_.get() != nullptr ? component_ : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectRef object() const { return object_; }

  private:
    ObjectRef object_;
    T* component_ = nullptr;
};

// A list of handles in recycled storage, for the items elements release along the track.
using ObjectRefList = std::vector<ObjectRef, RecycledAllocator<ObjectRef>>;

}  // namespace engine
