#pragma once
// The component of the framework's resource template object "PluginResources", whose children
// are ready-made framework objects.
#include <string_view>

#include "engine/component.h"
#include "engine/game_object.h"

namespace NorrikPlugin {

class PluginResources : public engine::Component {
  public:
    // The child with that name ("a/b" walks one level per segment), or nullptr.
    engine::GameObject* GetChildObject(std::string_view childName) const;

    // The component of type T on that child, or nullptr when the child or the component is
    // missing.
    template <class T>
    T* GetChildComponent(std::string_view childName) const {
        engine::GameObject* child = GetChildObject(childName);
        return child != nullptr ? child->getComponent<T>() : nullptr;
    }
};

}  // namespace NorrikPlugin
