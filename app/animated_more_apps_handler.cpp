/*
 * Shows one promotion panel on the selection screen when the static flag animMoreAppCheck is set,
 * and moves a stored slot number on for the next showing. start() checks the flag, the parents'
 * setting and the scene name, then PlayMoreApps() reads the slot and MoreAppsHandler() creates its
 * panel and remembers the package name. OnMoreAppClicked() later builds the store link from that
 * name, so it depends on a panel having been chosen first. The flag outlives the component, since
 * it belongs to the class.
 */
#include "app/animated_more_apps_handler.h"

#include <array>

#include "app/parent_settings.h"
#include "engine/content/registry.h"
#include "engine/content/template.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/settings.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "framework/ui/store_link.h"
#include "framework/ui/ui_manager.h"

void AnimatedMoreAppsHandler::reflect(engine::content::Fields<AnimatedMoreAppsHandler>& f) {
    f.field("MoreAppSlot1", &AnimatedMoreAppsHandler::MoreAppSlot1);
    f.field("MoreAppSlot3", &AnimatedMoreAppsHandler::MoreAppSlot3);
    f.field("MoreAppSlot2", &AnimatedMoreAppsHandler::MoreAppSlot2);
    f.field("MoreAppSlot4", &AnimatedMoreAppsHandler::MoreAppSlot4);
    f.field("TouchBlock", &AnimatedMoreAppsHandler::TouchBlock);
    f.field("UTM_SOURCE", &AnimatedMoreAppsHandler::UTM_SOURCE);
    f.operation("OnMoreAppClicked", &AnimatedMoreAppsHandler::OnMoreAppClicked);
    f.operation("CancelButtonClick", &AnimatedMoreAppsHandler::CancelButtonClick);
    f.operation("DisableMoreApp", &AnimatedMoreAppsHandler::DisableMoreApp);
    f.operation("MoreAppsHandler", &AnimatedMoreAppsHandler::MoreAppsHandler);
}

// Reports the first unset slot in the order 1 to 4; an empty string means that all four have a
// template.
std::string AnimatedMoreAppsHandler::validateContent() const {
    const std::array<std::pair<const char*, const engine::content::Template*>, 4> slots = {{
        {"MoreAppSlot1", MoreAppSlot1},
        {"MoreAppSlot2", MoreAppSlot2},
        {"MoreAppSlot3", MoreAppSlot3},
        {"MoreAppSlot4", MoreAppSlot4},
    }};
    for (const auto& [name, tmpl] : slots) {
        if (tmpl == nullptr) return std::string("field \"") + name + "\": needs a template";
    }
    return {};
}

void AnimatedMoreAppsHandler::start() {
    // A grown-up who turned the studio's other apps off in the parents' corner sees none.
    if (!animMoreAppCheck || !parent_settings::moreAppsShown(engine())) {
        setTouchBlockShown(false);
        return;
    }
    if (engine().scenes().activeSceneName() != kSceneName) return;
    PlayMoreApps();
    setTouchBlockShown(true);
}

void AnimatedMoreAppsHandler::onDisable() {
    // A later start() shows nothing until the flag is set again.
    animMoreAppCheck = false;
}

void AnimatedMoreAppsHandler::PlayMoreApps() {
    engine::Settings& settings = engine().settings();
    MoreAppNo = settings.getInt(kSlotSetting, 1);
    MoreAppsHandler(MoreAppNo);
    // MoreAppNo now means the next slot, not the one on show: after slot 3 it is 4, after slot 4
    // it is 1. It moves on even when no panel was created, so an unusable slot cannot hold up the
    // turn.
    MoreAppNo = MoreAppNo < 4 ? MoreAppNo + 1 : 1;
    settings.setInt(kSlotSetting, MoreAppNo);
    settings.save();
    engine::Log::warning("Next More App Index = " + std::to_string(MoreAppNo));
}

void AnimatedMoreAppsHandler::MoreAppsHandler(std::int32_t MoreApp) {
    // This keeps the index MoreApp - 1 within 0 to 3 for the lookups below.
    if (!animMoreAppCheck || MoreApp < 1 || MoreApp > 4) return;
    const engine::content::Template* slots[] = {MoreAppSlot1, MoreAppSlot2, MoreAppSlot3,
                                                MoreAppSlot4};
    const engine::content::Template* tmpl = slots[MoreApp - 1];
    if (tmpl == nullptr) return;
    const std::vector<std::string>& packages =
        NorrikPlugin::NorrikPluginConfig::values().siblingApps;
    currentSelectedMoreApp = engine().instantiate(*tmpl, {0.f, 0.f, 0.f}).ref();
    // Package names pair with slots by position, so slot 3 takes packages[2]. A list of any other
    // length than four gives an empty name.
    currentPackageName = packages.size() == 4 ? packages[MoreApp - 1] : std::string();
}

void AnimatedMoreAppsHandler::OnMoreAppClicked() {
    engine::Log::debug("Opening more apps...");
    const auto link = NorrikPlugin::UI::storeAppLink(currentPackageName, UTM_SOURCE);
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
    if (!link || plugin == nullptr || plugin->ui() == nullptr) return;
    plugin->ui()->OpenThroughGate(*link);
}

void AnimatedMoreAppsHandler::CancelButtonClick() {
    animMoreAppCheck = false;
    // The reference yields null when no panel was created or it is already gone; then only the
    // flag changes.
    if (engine::GameObject* panel = currentSelectedMoreApp.get()) engine().destroy(*panel);
}

// Lifts the touch block but leaves the panel in place; destroying that is the work of
// CancelButtonClick().
void AnimatedMoreAppsHandler::DisableMoreApp() {
    animMoreAppCheck = false;
    setTouchBlockShown(false);
}

void AnimatedMoreAppsHandler::setTouchBlockShown(bool shown) {
    if (engine::GameObject* block = TouchBlock.get()) block->setActive(shown);
}
