#pragma once
// The studio's analytics service client. Every event goes into a durable queue in the persistent
// data folder (event_queue.h) and from there, in batches, to the collector (batch_uploader.h);
// docs/analytics.md describes the queue file, the batch and the acknowledgement.
//
// Nothing is queued or sent without an app key (the client is then idle), while reporting is
// turned off (the queue is deleted then), or, for sending, without a collector address. The app
// key goes in a request header only; it is never logged and never written to the queue.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/analytics/batch_uploader.h"
#include "framework/analytics/event_limits.h"
#include "framework/analytics/event_queue.h"

namespace engine {
class WebRequests;
}

namespace NorrikPlugin::Analytics {

class AnalyticsClient {
  public:
    using Clock = std::function<double()>;            // game time: batching and back-off
    using WallClock = std::function<std::int64_t()>;  // milliseconds since 1970, on each event
    using Observer = std::function<void(const std::string& name, const EventParams& params)>;

    struct Options {
        QueueBounds bounds;
        EventLimits limits;
        WallClock wallClock;  // empty: the system clock
    };

    // `queueFile`: where the queue lives; `clock`: game time.
    explicit AnalyticsClient(std::filesystem::path queueFile, Clock clock = {},
                             Options options = {});
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Starts the client with the app key and reads what earlier runs left queued. Without a key
    // (or before this) the client is idle: it accepts events and does nothing with them.
    void initialise(const std::string& appKey);
    bool idle() const { return appKey_.empty(); }

    void logEvent(const std::string& name);
    void logEvent(const std::string& name, const EventParams& params);
    void logEvent(const std::string& name, EventParams&& params);
    void logEvent(const std::string& name, bool timed);

    // Sends what is queued to `settings.collectorUrl` through `web` while `reachable()`; call
    // update() once a frame from then on. `web` outlives the client.
    void connect(engine::WebRequests& web, BatchUploader::Reachable reachable,
                 UploadSettings settings, BatchEnvelope envelope);
    void update();
    const BatchUploader* uploader() const { return uploader_.get(); }

    // Off: the queue is deleted, a batch in flight is forgotten, and nothing is queued or sent
    // until it is turned on again.
    void setReporting(bool on);
    bool reporting() const { return reporting_; }
    // Deletes every event queued so far (the queue file included).
    void discardQueued();
    // A new per-install id; what was queued under the old one is deleted with it.
    void resetInstallId() { discardQueued(); }

    // Sees every event handed to the client, also while it is idle (the headless runner writes
    // trace lines with it).
    static void setObserver(Observer observer);

    const EventQueue& queue() const { return queue_; }
    const std::filesystem::path& eventLog() const { return queue_.file(); }

  private:
    void record(const std::string& name, EventParams&& params, std::optional<bool> timed);

    Clock clock_;
    Options options_;
    std::string appKey_;
    bool reporting_ = true;
    EventQueue queue_;
    std::unique_ptr<BatchUploader> uploader_;  // after queue_: it goes first
};

}  // namespace NorrikPlugin::Analytics
