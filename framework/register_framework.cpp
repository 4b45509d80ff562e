#include "framework/register_framework.h"

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include "engine/content/registry.h"
#include "framework/plugin_manager.h"
#include "framework/plugin_resources.h"

namespace NorrikPlugin {

void registerFrameworkComponents(engine::content::ComponentRegistry& registry) {
    if (registry.find("PluginManager") == nullptr) registry.add<PluginManager>("PluginManager");
    if (registry.find("PluginResources") == nullptr) {
        registry.add<PluginResources>("PluginResources");
    }
}

}  // namespace NorrikPlugin
