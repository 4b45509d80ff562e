#pragma once
// Registers the framework's components under their content names.
namespace engine::content {
class ComponentRegistry;
}

namespace NorrikPlugin {

// "PluginManager" and "PluginResources"; registering again changes nothing.
void registerFrameworkComponents(engine::content::ComponentRegistry& registry);

}  // namespace NorrikPlugin
