#pragma once
// A scene object: a name, a tag, an active flag, a place in the hierarchy, a transform and
// the components that give it behaviour.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/object_ref.h"
#include "engine/recycled_storage.h"
#include "engine/transform.h"

namespace engine {

class Engine;
namespace content {
class Template;
}

class GameObject {
  public:
    // Their storage is recycled: objects gain children and components all through a ride.
    using ChildList = std::vector<GameObject*, RecycledAllocator<GameObject*>>;
    using ComponentList =
        std::vector<std::unique_ptr<Component>, RecycledAllocator<std::unique_ptr<Component>>>;

    GameObject(Engine& engine, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    Engine& engine() const { return *engine_; }
    ObjectRef ref() const { return ref_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Marked for destruction (at the end of this frame or after a delay).
    bool pendingDestroy() const { return pendingDestroy_; }
    bool destroyed() const { return dead_; }
    // Kept across scene loads.
    bool persistent() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    GameObject* parent() const { return parent_; }
    const ChildList& children() const { return children_; }
    // Re-parents; by default the world position, rotation and scale stay as they were. Refused
    // with an error line beyond kMaxDepth ancestors (copies that parent copies of themselves
    // under themselves would otherwise nest without end).
    void setParent(GameObject* parent, bool worldPositionStays = true);
    static constexpr int kMaxDepth = 200;
    // A descendant by name; "a/b" walks one level per segment.
    GameObject* findChild(std::string_view path) const;

    template <class T, class... Args>
    T& addComponent(Args&&... args);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    // Calls `f` with each component of type T, in order, without making a list.
    template <class T, class F>
    void forEachComponent(F&& f) const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) f(*t);
        }
    }
    // This object's component, else the first among its descendants (depth first).
    template <class T>
    T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* child : children_) {
            if (auto* t = child->getComponentInChildren<T>()) return t;
        }
        return nullptr;
    }
    // This object's component, else its nearest ancestor's.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o != nullptr; o = o->parent_) {
            if (auto* t = o->getComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    ComponentRef<T> getComponentRef() const {
        return ComponentRef<T>(ref_, getComponent<T>());
    }

    const ComponentList& components() const { return components_; }

  private:
    friend class Engine;
    // Back to the state of a new object named `name` (components and children gone), keeping
    // the storage of its name and lists: the engine reuses removed objects this way.
    void reuse(std::string_view name);
    static constexpr std::size_t kNameRoom = 64;  // for the names of copies
    // List room of a spare object: most placed objects carry a few components and children.
    static constexpr std::size_t kComponentRoom = 8;
    static constexpr std::size_t kChildRoom = 4;
    Component& attach(std::unique_ptr<Component> component, const ComponentHooks& hooks);
    void refreshActiveInHierarchy(bool parentActive);

    Engine* engine_;
    ObjectRef ref_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    bool dead_ = false;  // destroyed; memory is kept until the end of the frame
    bool dontDestroyOnLoad_ = false;
    const content::Template* placedFrom_ = nullptr;  // the root of a copy: its template
    GameObject* parent_ = nullptr;
    ChildList children_;
    Transform transform_;
    ComponentList components_;
};

template <class T, class... Args>
T& GameObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component), hooksOf<T>());
    return ref;
}

}  // namespace engine
