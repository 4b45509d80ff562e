#pragma once
// The framework's single door to the analytics service: reached as
// PluginManager::Instance(engine)->analytics(). Reports are dropped in development builds and
// otherwise run inside a timed sequence hosted by the PluginManager that owns it.
#include <concepts>
#include <string>
#include <vector>

#include "engine/sequence.h"
#include "framework/analytics/analytics_client.h"

namespace NorrikPlugin {
class PluginManager;
}

namespace NorrikPlugin::Analytics {

class AnalyticsManager {
  public:
    // Creates and starts the client with the configured app key; events are queued in the
    // persistent data folder of `owner`'s engine and, outside development builds and with a
    // collector address configured, uploaded from a sequence on `owner`. `owner` outlives this.
    explicit AnalyticsManager(PluginManager& owner);

    void LogEvent(const std::string& eventName);
    // `parameters`: key, value, key, value... An odd last key is ignored; a repeated key drops
    // the whole report (with a warning) and later reports are unaffected.
    void LogEvent(const std::string& eventName, const std::vector<std::string>& parameters);
    // Exactly bool, so that neither LogEvent(name, {}) nor a text argument lands here.
    template <class B>
    requires std::same_as<B, bool>
    void LogEvent(const std::string& eventName, B isTimed) { logTimed(eventName, isTimed); }

    // The parent's choice, kept in the stored settings under kReportingSetting (default on).
    // Turning reporting off deletes what was queued and reports and sends nothing until it is
    // turned on.
    static constexpr const char* kReportingSetting = "analytics_reporting";
    static constexpr const char* kQueueFile = "analytics-events.jsonl";
    void setReportingEnabled(bool enabled);
    bool reportingEnabled() const;
    // A new per-install id for what is reported from now on; what was queued is deleted.
    void resetInstallId() { analyticsClient.resetInstallId(); }

    const AnalyticsClient& client() const { return analyticsClient; }

  private:
    void logTimed(const std::string& eventName, bool isTimed);
    engine::Sequence uploads();
    // Reports are dropped in development builds and while the parent has turned them off.
    bool reporting() const;
    engine::Sequence reportPlain(std::string eventName);
    engine::Sequence reportWithParameters(std::string eventName,
                                          std::vector<std::string> parameters);
    engine::Sequence reportTimed(std::string eventName, bool isTimed);

    PluginManager& owner_;
    AnalyticsClient analyticsClient;
};

}  // namespace NorrikPlugin::Analytics
