/*
 * Looks up a named child of the resource object; an empty name gives nullptr.
 */
#include "framework/plugin_resources.h"

namespace NorrikPlugin {

engine::GameObject* PluginResources::GetChildObject(std::string_view childName) const {
    if (childName.empty()) return nullptr;
    return gameObject().findChild(childName);
}

}  // namespace NorrikPlugin
