/*
 * Keeps one ComponentType per registered name and finds it again by name or by C++ class. insert
 * puts each entry on the heap, owned by the name map, while the class map only borrows a pointer,
 * so the addresses handed to content stay valid as more types are added.
 */
#include "engine/content/registry.h"

#include "engine/content/builtins.h"
#include "engine/log.h"
#include "engine/ui/register_ui.h"

namespace engine::content {

const FieldInfo* ComponentType::field(std::string_view fieldName) const {
    for (const FieldInfo& f : fields) {
        if (f.name == fieldName) return &f;
    }
    return nullptr;
}

const OperationInfo* ComponentType::operation(std::string_view operationName) const {
    for (const OperationInfo& o : operations) {
        if (o.name == operationName) return &o;
    }
    return nullptr;
}

ComponentRegistry& ComponentRegistry::global() {
    static ComponentRegistry registry;
    // Runs once, on the first call. The register functions are given the registry directly, since
    // calling global() from inside them would re-enter this initialisation, which is undefined
    // behaviour.
    static const bool builtIns = [] {
        registerEngineComponents(registry);
        registerUiComponents(registry);
        return true;
    }();
    (void)builtIns;
    return registry;
}

ComponentType& ComponentRegistry::insert(ComponentType type) {
    // Content already read points at the registered types, so a name is never re-bound.
    if (auto it = byName_.find(type.name); it != byName_.end()) {
        // Registering the same class again under its name is silent; either way the new
        // description is dropped.
        if (it->second->type != type.type) {
            Log::warning("component type \"" + type.name +
                         "\" is already registered for another class; keeping the first");
        }
        return *it->second;
    }
    auto owned = std::make_unique<ComponentType>(std::move(type));
    ComponentType& ref = *owned;
    // emplace keeps an existing entry, so a class registered under two names is found by class
    // under the first.
    byType_.emplace(ref.type, &ref);
    byName_.emplace(ref.name, std::move(owned));
    return ref;
}

const ComponentType* ComponentRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it != byName_.end() ? it->second.get() : nullptr;
}

const ComponentType* ComponentRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it != byType_.end() ? it->second : nullptr;
}

// Comes out in alphabetical order, the map's own, not in order of registration.
std::vector<std::string> ComponentRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(byName_.size());
    for (const auto& [name, type] : byName_) out.push_back(name);
    return out;
}

}  // namespace engine::content
