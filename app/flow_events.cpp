/*
 * Passes a named event to the analytics of the engine's plug-in manager.
 */
#include "app/flow_events.h"

#include "engine/log.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/plugin_manager.h"

namespace flow_events {

void send(engine::Engine& engine, const std::string& name,
          const std::vector<std::string>& parameters) {
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine);
    NorrikPlugin::Analytics::AnalyticsManager* analytics =
        plugin != nullptr ? plugin->analytics() : nullptr;
    // A missing plug-in manager and missing analytics both end here, so callers need no check of
    // their own and a lost event does not stop the flow.
    if (analytics == nullptr) {
        engine::Log::error("no analytics; \"" + name + "\" not sent");
        return;
    }
    if (parameters.empty()) {
        analytics->LogEvent(name);
    } else {
        analytics->LogEvent(name, parameters);
    }
}

}  // namespace flow_events
