/*
 * Connects the engine to the analytics client: configuration values become queue bounds and upload
 * settings, and the engine supplies game time, the data folder and web access. A LogEvent call
 * checks reporting() and then starts a sequence on the owner, which hands the event to the client.
 * Uploading is driven by a separate endless sequence, started in the constructor only when there
 * is somewhere to send. The stored reporting setting and the client's own switch must agree, so
 * setReportingEnabled() changes both.
 */
#include "framework/analytics/analytics_manager.h"

#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "engine/settings.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin::Analytics {
namespace {

// Chosen at compile time: a build for anything but Android, desktop included, takes the
// ANALYTICS_IOS() value.
std::string appKey() {
#ifdef __ANDROID__
    return NorrikPluginConfig::ANALYTICS_ANDROID();
#else
    return NorrikPluginConfig::ANALYTICS_IOS();
#endif
}

// Limits and wall clock are left at their defaults, so the client stamps events with the system
// clock.
AnalyticsClient::Options clientOptions() {
    const auto& a = NorrikPluginConfig::values().analytics;
    AnalyticsClient::Options o;
    o.bounds.maxEvents = a.maxQueuedEvents;
    o.bounds.maxBytes = a.maxQueueBytes;
    return o;
}

UploadSettings uploadSettings() {
    const auto& a = NorrikPluginConfig::values().analytics;
    UploadSettings u;
    u.collectorUrl = a.collectorUrl;
    u.batchEvents = a.batchEvents;
    u.batchSeconds = a.batchSeconds;
    u.retryBaseSeconds = a.retryBaseSeconds;
    u.retryCapSeconds = a.retryCapSeconds;
    u.requestTimeoutSeconds = a.uploadTimeoutSeconds;
    return u;
}

constexpr const char* kPlatformName =
#ifdef __ANDROID__
    "android";
#else
    "desktop";
#endif

}  // namespace

// The clock keeps a pointer to the engine and the reachability test one to the device facts, so
// both must outlive the client.
AnalyticsManager::AnalyticsManager(PluginManager& owner)
    : owner_(owner),
      analyticsClient(
          owner.engine().persistentDataPath() / kQueueFile,
          [e = &owner.engine()] { return e->time().time; }, clientOptions()) {
    // A parent's opt-out from an earlier run: the queue stays deleted and nothing is sent.
    if (!reportingEnabled()) analyticsClient.setReporting(false);
    // Comes after the opt-out above: with reporting already off, initialise() does not open the
    // queue that was just deleted.
    analyticsClient.initialise(appKey());
    engine::Engine& e = owner.engine();
    const UploadSettings upload = uploadSettings();
    // Development builds and an idle client send nothing; no collector, nowhere to send.
    if (e.isDevelopmentBuild() || analyticsClient.idle() || upload.collectorUrl.empty()) return;
    engine::DeviceFacts* device = e.platform().device;
    analyticsClient.connect(
        *e.platform().web,
        [device] { return device->reachability() != engine::NetworkReachability::NotReachable; },
        upload, BatchEnvelope{device->applicationVersion(), kPlatformName});
    owner.startSequence(uploads());
}

// Never ends by itself. The client's update() does nothing while reporting is off, so the loop can
// keep running and uploads resume once reporting is turned on again.
engine::Sequence AnalyticsManager::uploads() {
    while (true) {
        analyticsClient.update();
        co_await engine::NextFrame{};
    }
}

bool AnalyticsManager::reportingEnabled() const {
    return owner_.engine().settings().getInt(kReportingSetting, 1) != 0;
}

void AnalyticsManager::setReportingEnabled(bool enabled) {
    engine::Settings& settings = owner_.engine().settings();
    // Stored and saved before the client deletes its queue, so the next run's constructor finds
    // the new choice.
    settings.setInt(kReportingSetting, enabled ? 1 : 0);
    settings.save();
    analyticsClient.setReporting(enabled);
}

bool AnalyticsManager::reporting() const {
    return !owner_.engine().isDevelopmentBuild() && reportingEnabled();
}

// Each report runs as a sequence of its own; its arguments live in the sequence's recycled
// frame, so an event names no closure of its own.
void AnalyticsManager::LogEvent(const std::string& eventName) {
    if (reporting()) owner_.startSequence(reportPlain(eventName));
}

void AnalyticsManager::LogEvent(const std::string& eventName,
                                const std::vector<std::string>& parameters) {
    if (reporting()) owner_.startSequence(reportWithParameters(eventName, parameters));
}

void AnalyticsManager::logTimed(const std::string& eventName, bool isTimed) {
    if (reporting()) owner_.startSequence(reportTimed(eventName, isTimed));
}

// The name is taken by value because the sequence may run on after the caller's string is gone; a
// reference parameter would dangle in the coroutine.
engine::Sequence AnalyticsManager::reportPlain(std::string eventName) {
    PluginManager::Log("Analytics event: ", eventName);
    analyticsClient.logEvent(eventName);
    // A co_await is what makes this function a coroutine; without one there would be no Sequence
    // to return.
    co_await engine::NextFrame{};
}

engine::Sequence AnalyticsManager::reportWithParameters(std::string eventName,
                                                        std::vector<std::string> parameters) {
    PluginManager::Log("Analytics event with parameters: ", eventName);
    EventParams map;
    bool repeated = false;
    // Each step pairs the key at i - 1 with the value at i, so an odd last key never gets a turn:
    // for {"a", "1", "b"}, i = 1 stores a = 1 and i = 3 ends the loop.
    for (std::size_t i = 1; i < parameters.size() && !repeated; i += 2) {
        // try_emplace leaves a repeated key in place for the warning.
        if (!map.try_emplace(std::move(parameters[i - 1]), std::move(parameters[i])).second) {
            engine::Log::warning("Analytics: event \"" + eventName +
                                 "\" not reported: repeated parameter \"" + parameters[i - 1] +
                                 "\"");
            repeated = true;
        }
    }
    if (!repeated) analyticsClient.logEvent(eventName, std::move(map));
    co_await engine::NextFrame{};
}

engine::Sequence AnalyticsManager::reportTimed(std::string eventName, bool isTimed) {
    PluginManager::Log("Analytics timed event: ", eventName);
    analyticsClient.logEvent(eventName, isTimed);
    co_await engine::NextFrame{};
}

}  // namespace NorrikPlugin::Analytics
