#include "framework/analytics/analytics_manager.h"

#include <functional>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin::Analytics {
namespace {

std::filesystem::path eventLogFile() {
    engine::Engine* e = engine::Engine::current();
    return e != nullptr ? e->persistentDataPath() / "analytics-events.jsonl"
                        : std::filesystem::path();
}

AnalyticsClient::Clock gameClock() {
    engine::Engine* e = engine::Engine::current();
    if (e == nullptr) return {};
    return [e] { return e->time().time; };
}

std::string appKey() {
#ifdef __ANDROID__
    return NorrikPluginConfig::ANALYTICS_ANDROID();
#else
    return NorrikPluginConfig::ANALYTICS_IOS();
#endif
}

bool developmentBuild() {
    engine::Engine* e = engine::Engine::current();
    return e != nullptr && e->isDevelopmentBuild();
}

}  // namespace

AnalyticsManager::AnalyticsManager() : analyticsClient(eventLogFile(), gameClock()) {
    analyticsClient.initialise(appKey());
}

template <class Closure>
void AnalyticsManager::report(Closure closure) {
    if (developmentBuild()) return;
    if (PluginManager* manager = PluginManager::Instance()) {
        manager->RunAsSequence(std::function<void()>(std::move(closure)));
    }
}

void AnalyticsManager::LogEvent(const std::string& eventName) {
    report([this, eventName] {
        PluginManager::Log("Analytics event: " + eventName);
        analyticsClient.logEvent(eventName);
    });
}

void AnalyticsManager::LogEvent(const std::string& eventName,
                                const std::vector<std::string>& parameters) {
    report([this, eventName, parameters] {
        PluginManager::Log("Analytics event with parameters: " + eventName);
        EventParams map;
        for (std::size_t i = 1; i < parameters.size(); i += 2) {
            if (!map.emplace(parameters[i - 1], parameters[i]).second) {
                engine::Log::warning("Analytics: event \"" + eventName +
                                     "\" not reported: repeated parameter \"" + parameters[i - 1] +
                                     "\"");
                return;
            }
        }
        analyticsClient.logEvent(eventName, map);
    });
}

void AnalyticsManager::logTimed(const std::string& eventName, bool isTimed) {
    report([this, eventName, isTimed] {
        PluginManager::Log("Analytics timed event: " + eventName);
        analyticsClient.logEvent(eventName, isTimed);
    });
}

}  // namespace NorrikPlugin::Analytics
