/*
 * Keeps the object tree consistent: parent and child links, the cached active flag and the
 * component list change together here. setActive and setParent both end in
 * refreshActiveInHierarchy, which tells the engine of a change and then descends into the
 * children. attach hands new components to the engine, and reuse resets a whole object in place so
 * that its buffers can serve again.
 */
#include "engine/game_object.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/log.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::reuse(std::string_view name) {
    // Every member starts over from the constructor, so nothing of the last use stays; only the
    // buffers of the name and the lists are carried into the new object.
    std::string keptName = std::move(name_);
    ChildList keptChildren = std::move(children_);
    ComponentList keptComponents = std::move(components_);
    // Room for the longer names of copies, so that a reused name rarely needs to grow.
    if (name.size() > keptName.capacity()) keptName.reserve(std::max(name.size(), kNameRoom));
    keptName.assign(name);
    keptChildren.clear();
    keptComponents.clear();
    // Taken before the destructor runs, because engine_ is a member and ends with the old object.
    Engine& engine = *engine_;
    std::destroy_at(this);
    std::construct_at(this, engine, std::string());
    name_ = std::move(keptName);
    children_ = std::move(keptChildren);
    components_ = std::move(keptComponents);
}

// Only the root's flag counts; one set on a child has no effect while it has a parent.
bool GameObject::persistent() const {
    const GameObject* root = this;
    while (root->parent_ != nullptr) root = root->parent_;
    return root->dontDestroyOnLoad_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
    refreshActiveInHierarchy(parentActive);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // An unchanged result ends the descent: under a child switched off by its own flag, nothing is
    // visited when the parent turns on.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        engine_->onActivated(*this);
    } else {
        engine_->onDeactivated(*this);
    }
    // Walks a copy, so that changes to children_ during the walk cannot invalidate the iteration.
    for (GameObject* child : ChildList(children_)) {
        child->refreshActiveInHierarchy(now);
    }
}

void GameObject::setParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    int depth = 0;
    for (const GameObject* p = parent; p != nullptr; p = p->parent_) {
        if (p == this) return;  // would make a cycle
        ++depth;
    }
    // The count includes the new parent itself: 199 passes, 200 is refused and leaves the old
    // parent in place.
    if (depth >= kMaxDepth) {
        if (engine_->refusedPlacements_++ == 0)
            Log::error(
                "Object \"" + name_ + "\" not placed under \"" + parent->name_ + "\": more than " +
                std::to_string(kMaxDepth) +
                " levels of nesting (do copies place copies of themselves under themselves?)");
        return;
    }
    // World values are read before parent_ changes, since they depend on the old ancestors.
    const Vec3 pos = transform_.position();
    const Quat rot = transform_.rotation();
    const Vec3 scale = transform_.lossyScale();
    if (parent_ != nullptr) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_ != nullptr) parent_->children_.push_back(this);
    // Moving any ancestor also moves this object, so the watch spreads up the whole new chain.
    if (transform_.watchedByPhysics()) {
        for (GameObject* p = parent_; p != nullptr; p = p->parent_) p->transform_.watchForPhysics();
    }
    transform_.noteNewParent();
    if (worldPositionStays) {
        transform_.setPosition(pos);
        transform_.setRotation(rot);
        const Vec3 ps = parent_ != nullptr ? parent_->transform_.lossyScale() : Vec3(1.f);
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent is 0
        // keeps the world value instead of dividing by zero.
        transform_.setLocalScale({ps.x != 0.f ? scale.x / ps.x : scale.x,
                                  ps.y != 0.f ? scale.y / ps.y : scale.y,
                                  ps.z != 0.f ? scale.z / ps.z : scale.z});
    }
    // Comes last, so the engine is notified with the new parent and transform already set.
    refreshActiveInHierarchy(parent_ == nullptr || parent_->activeInHierarchy_);
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        for (const GameObject* c : current->children_) {
            if (c->name_ == part) {
                next = c;
                break;
            }
        }
        if (next == nullptr) return nullptr;
        current = next;
        // For "a/b" the first pass matches "a" and leaves "b"; the second finds no slash and
        // empties the path, ending the loop.
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this object and yields null.
    return current == this ? nullptr : const_cast<GameObject*>(current);
}

Component& GameObject::attach(std::unique_ptr<Component> component, const ComponentHooks& hooks) {
    Component& c = *component;
    // These fields are filled in before registerComponent sees the component; hooks is kept by
    // address and must outlive it.
    c.owner_ = this;
    c.engine_ = engine_;
    c.active_ = activeInHierarchy_;
    c.hooks_ = &hooks;
    components_.push_back(std::move(component));
    engine_->registerComponent(c);
    return c;
}

}  // namespace engine
