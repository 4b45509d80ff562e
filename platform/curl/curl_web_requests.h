#pragma once
// Web requests over libcurl: GET and POST of http, https and file URLs on a worker thread of
// its own, so no frame ever waits on the network. The worker runs every transfer through one
// multi handle; finished transfers and progress wait in an outbox that poll() empties on the
// main thread, where every callback runs.
//
// Limits (CurlLimits) apply to every request: connect, low-speed and overall time limits, a
// response size limit, redirects only to http and https and at most a few. TLS peers are
// always verified (the system's CA store, or the bundle named in the limits).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/platform/web_requests.h"
#include "platform/curl_loader/curl_limits.h"

namespace platform_curl {

class CurlWebRequests final : public engine::WebRequests {
  public:
    static constexpr const char* kOfflineError = "offline: network requests are turned off";

    explicit CurlWebRequests(CurlLimits limits = {}, ImageDecoder decoder = {});
    ~CurlWebRequests() override;
    CurlWebRequests(const CurlWebRequests&) = delete;
    CurlWebRequests& operator=(const CurlWebRequests&) = delete;

    engine::WebRequestId send(engine::WebRequest request, Completion done,
                              ProgressHandler progress = {}) override;
    void cancel(engine::WebRequestId id) override;
    std::size_t pending() const override { return callbacks_.size(); }
    void poll() override;

    const CurlLimits& limits() const { return limits_; }

  private:
    struct Worker;
    struct Callbacks {
        Completion done;
        ProgressHandler progress;
    };

    CurlLimits limits_;
    std::unique_ptr<Worker> worker_;
    // Main thread only: the callbacks of requests neither finished nor cancelled.
    std::unordered_map<engine::WebRequestId, Callbacks> callbacks_;
    engine::WebRequestId nextId_ = 1;
};

}  // namespace platform_curl
