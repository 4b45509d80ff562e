/*
 * On start, hands the canvas found through the object's parents to the plug-in's cross-promotion
 * service, which does the displaying. The component keeps no state and has no content fields.
 */
#include "framework/moreapps/more_apps_bottom_strip.h"

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include "engine/content/registry.h"
#include "engine/ui/canvas.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin::MoreApps {

void MoreAppsBottomStrip::reflect(engine::content::Fields<MoreAppsBottomStrip>&) {}

void MoreAppsBottomStrip::start() {
    PluginManager* plugin = PluginManager::Instance(engine());
    // Without a plug-in manager or its service the strip is simply not requested.
    if (plugin == nullptr || plugin->moreAppsThumb() == nullptr) return;
    plugin->moreAppsThumb()->DisplayMoreAppsThumbBottom(
        gameObject().getComponentInParent<engine::Canvas>());
}

}  // namespace NorrikPlugin::MoreApps
