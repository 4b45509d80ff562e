/*
 * On start, hands the plugin manager's thumbnail part this object's canvas and the active scene's
 * build index.
 */
#include "app/more_apps_handler.h"

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene_manager.h"
#include "engine/ui/canvas.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/plugin_manager.h"

void MoreAppsHandler::reflect(engine::content::Fields<MoreAppsHandler>&) {}

void MoreAppsHandler::start() {
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
    // Without a plugin manager or its thumbnail part, the scene simply starts without a thumbnail.
    if (plugin == nullptr || plugin->moreAppsThumb() == nullptr) return;
    engine::Canvas* tempCanvas = gameObject().getComponent<engine::Canvas>();
    plugin->moreAppsThumb()->DisplayMoreAppsThumb(tempCanvas,
                                                  engine().scenes().activeSceneBuildIndex());
}
