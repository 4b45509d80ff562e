#pragma once
// Sends the queue to the collector in batches, one request at a time and oldest first, through
// the engine's web requests (never blocking a frame). An event leaves the queue only when the
// collector acknowledged its batch; a failed batch is sent again after an exponential back-off
// with jitter, capped. Redirects are not followed: a collector that points elsewhere has not
// acknowledged anything.
//
// Main thread only: update() once a frame, completions arrive in the web back-end's poll().
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/platform/web_requests.h"
#include "framework/analytics/batch_format.h"
#include "framework/analytics/event_queue.h"

namespace NorrikPlugin::Analytics {

struct UploadSettings {
    std::string collectorUrl;       // empty: nothing is sent
    std::size_t batchEvents = 30;   // a batch goes once this many wait, and holds at most this
    double batchSeconds = 30.0;     // ... or once the oldest waited this long
    double retryBaseSeconds = 2.0;  // the first back-off; it doubles with every failure
    double retryCapSeconds = 600.0;
    double requestTimeoutSeconds = 30.0;
};

class BatchUploader {
  public:
    using Reachable = std::function<bool()>;

    // `queue`, `web` outlive this. `appKey` goes in a request header only.
    BatchUploader(EventQueue& queue, engine::WebRequests& web, Reachable reachable,
                  UploadSettings settings, BatchEnvelope envelope, std::string appKey);
    ~BatchUploader();
    BatchUploader(const BatchUploader&) = delete;
    BatchUploader& operator=(const BatchUploader&) = delete;

    // `now`: game time in seconds. Sends a batch when one is due.
    void update(double now);
    // Forgets the batch in flight (its answer is never read) and any back-off.
    void cancel();

    bool inFlight() const { return request_ != 0; }
    int failuresInARow() const { return failures_; }
    std::uint64_t batchesAcknowledged() const { return acknowledged_; }

    static constexpr const char* kAppKeyHeader = "X-Norrik-App-Key";

  private:
    void send(double now);
    void finished(const engine::WebResponse& response, std::uint64_t lastSeq, std::size_t count,
                  const std::string& batchId);
    void failed(const std::string& why);

    EventQueue& queue_;
    engine::WebRequests& web_;
    Reachable reachable_;
    UploadSettings settings_;
    BatchEnvelope envelope_;
    std::string appKey_;
    std::mt19937_64 random_;

    double now_ = 0.0;
    double waitingSince_ = -1.0;  // when events began waiting for a batch; < 0: none waiting
    double nextAttempt_ = 0.0;
    int failures_ = 0;
    engine::WebRequestId request_ = 0;
    std::uint64_t acknowledged_ = 0;
};

}  // namespace NorrikPlugin::Analytics
