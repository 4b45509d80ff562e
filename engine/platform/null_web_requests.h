#pragma once
// No network: every request fails with the error "offline" in the next poll, so a waiting
// sequence still hears back.
#include <deque>

#include "engine/platform/web_requests.h"

namespace engine {

class NullWebRequests final : public WebRequests {
  public:
    static constexpr const char* kError = "offline: no web requests on this platform";

    WebRequestId send(WebRequest request, Completion done, ProgressHandler progress) override;
    void cancel(WebRequestId id) override;
    std::size_t pending() const override { return queued_.size(); }
    void poll() override;

  private:
    struct Queued {
        WebRequestId id;
        Completion done;
    };
    std::deque<Queued> queued_;
    WebRequestId nextId_ = 1;
};

}  // namespace engine
