#include "runner/dialog_preview.h"

#include "app/animated_more_apps_handler.h"
#include "engine/engine.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"

void openDialogPreview(engine::Engine& engine, const std::string& name) {
    if (name == "more-apps") {
        // As after a back button: the selection screen shows its animated promotion.
        AnimatedMoreAppsHandler::animMoreAppCheck = true;
        return;
    }
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine);
    if (plugin == nullptr || plugin->ui() == nullptr) return;
    if (name == "parental-gate") {
        // The operands the cross-promotion asks with: 1 ... 4 times 1 ... 8.
        const int num1 = engine.random().range(1, 5);
        const int num2 = engine.random().range(1, 9);
        plugin->ui()->showParentalDialog(num1, num2, [](bool) {});
    } else if (name == "rate-us") {
        plugin->ui()->ShowRateUsDialog([](bool) {});
    }
}
