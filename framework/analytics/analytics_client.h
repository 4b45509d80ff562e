#pragma once
// The studio's analytics service client. For now every event goes to a local event log, one JSON
// object per line:
//
//   {"t": <game time>, "name": "...", "params": {"key": "value", ...}, "timed": true}
//
// ("timed" only for events logged with the timed flag). Each line is appended with one write to
// a file opened for appending, so a crash can at most tear the last line; the next append first
// ends such a torn line, and readEventLog() skips it.
//
// The app key is kept for the service and never logged or written to the event log.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace NorrikPlugin::Analytics {

using EventParams = std::map<std::string, std::string>;

class AnalyticsClient {
  public:
    using Clock = std::function<double()>;
    using Observer = std::function<void(const std::string& name, const EventParams& params)>;

    // `eventLog`: the event log file (empty: none); `clock`: game time for each event.
    explicit AnalyticsClient(std::filesystem::path eventLog, Clock clock = {});
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Starts the client with the app key. Without a key (or before this) the client is idle:
    // it accepts events and does nothing with them.
    void initialise(const std::string& appKey);
    bool idle() const { return appKey_.empty(); }

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const EventParams& params);
    void logEvent(const std::string& name, bool timed);

    // Sees every event a started client logs (the headless runner writes trace lines with it).
    static void setObserver(Observer observer);

    // Deletes every event logged so far (the event log file included).
    void discardQueued();

    const std::filesystem::path& eventLog() const { return eventLog_; }

  private:
    void record(const std::string& name, const EventParams& params, std::optional<bool> timed);
    bool append(const std::string& line);

    std::filesystem::path eventLog_;
    Clock clock_;
    std::string appKey_;
    int fd_ = -1;
    bool writeFailed_ = false;  // the failure was logged once; later ones stay quiet
};

struct LoggedEvent {
    double t = 0.0;
    std::string name;
    EventParams params;
    std::optional<bool> timed;
};

// Every complete event of the log, in order. Malformed lines (a line torn by a crash) are
// skipped with one warning; a missing file gives none.
std::vector<LoggedEvent> readEventLog(const std::filesystem::path& file);

}  // namespace NorrikPlugin::Analytics
