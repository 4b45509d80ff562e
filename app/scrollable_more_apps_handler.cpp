/*
 * Shows or hides the list once at start, following the parent settings, and turns a click on an
 * entry into a store link that is handed to the parental gate. A later change of the setting
 * reaches the list only when start runs again.
 */
#include "app/scrollable_more_apps_handler.h"

#include "app/parent_settings.h"
#include "engine/content/registry.h"
#include "engine/game_object.h"
#include "framework/plugin_manager.h"
#include "framework/ui/store_link.h"
#include "framework/ui/ui_manager.h"

void ScrollableMoreAppsHandler::reflect(engine::content::Fields<ScrollableMoreAppsHandler>& f) {
    f.field("list", &ScrollableMoreAppsHandler::list);
    f.field("UTM_SOURCE", &ScrollableMoreAppsHandler::UTM_SOURCE);
    f.operation("OnMoreAppClicked", &ScrollableMoreAppsHandler::OnMoreAppClicked);
}

void ScrollableMoreAppsHandler::start() {
    if (engine::GameObject* shown = list.get()) {
        shown->setActive(parent_settings::moreAppsShown(engine()));
    }
}

void ScrollableMoreAppsHandler::OnMoreAppClicked(const std::string& packageName) {
    const auto link = NorrikPlugin::UI::storeAppLink(packageName, UTM_SOURCE);
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
    // Without a usable link or a UI to show the gate, the click does nothing.
    if (!link || plugin == nullptr || plugin->ui() == nullptr) return;
    plugin->ui()->OpenThroughGate(*link);
}
