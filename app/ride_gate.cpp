/*
 * Decides whether opening a scene has to wait for a grown-up and, if so, puts the question.
 * holdForGrownUp lets through scenes that are no rides and calls made while PlayClock needs
 * nobody; otherwise it shows a dialog with two random numbers and keeps proceed for the answer.
 */
#include "app/ride_gate.h"

#include <utility>

#include "app/play_clock.h"
#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "framework/plugin_manager.h"
#include "framework/ui/parental_gate.h"
#include "framework/ui/ui_manager.h"

namespace ride_gate {

bool isRide(engine::Engine& e, std::string_view scene) {
    if (scene == "Home" || scene == "SelectionScreen") return false;
    const engine::content::ContentLibrary* content = e.content();
    // Without a build list there is no first scene to compare with, so any other name counts as a
    // ride.
    return content == nullptr || content->buildList().empty() ||
           content->buildList().front() != scene;
}

bool holdForGrownUp(engine::Engine& e, std::string_view scene, std::function<void()> proceed) {
    if (!isRide(e, scene) || !PlayClock::rideNeedsGrownUp(e)) return false;
    engine::Log::debug("play time is up: \"" + std::string(scene) + "\" waits for a grown-up");
    // The open dialog keeps its own proceed; this call's is dropped.
    if (e.findComponent<NorrikPlugin::UI::Parentalgate::ParentalGate>() != nullptr) return true;
    auto* plugin = NorrikPlugin::PluginManager::Instance(e);
    // With no UI to ask through, the ride stays held.
    if (plugin == nullptr || plugin->ui() == nullptr) return true;
    const int num1 = e.random().range(1, 5);  // 1 ... 4
    const int num2 = e.random().range(1, 9);  // 1 ... 8
    plugin->ui()->showParentalDialog(num1, num2, [&e, go = std::move(proceed)](bool passed) {
        if (!passed) return;
        // Restarted before proceed, so the ride opens on a fresh clock.
        PlayClock::restart(e);
        if (go) go();
    });
    return true;
}

}  // namespace ride_gate
