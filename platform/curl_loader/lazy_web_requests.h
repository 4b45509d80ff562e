#pragma once
// The desktop's web requests: libcurl's back-end, as a module (libtk_curl_web.so, beside the
// game binary), so that the game binary links none of libcurl and its TLS, name and
// authentication libraries and nothing of them is loaded or initialised before the first frame.
// The module loads on a thread of its own once start() is called (the runners call it after the
// first frame) or at the first request, which waits for it: a run sends the same requests at the
// same frames whenever the module comes. When it cannot be loaded, one error line says why and
// every request fails "offline" in the next poll.
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "engine/platform/null_web_requests.h"
#include "engine/platform/web_requests.h"
#include "platform/curl_loader/curl_limits.h"

namespace platform_curl {

class LazyWebRequests final : public engine::WebRequests {
  public:
    // Beside the game binary first, then where the build put it (tests run from elsewhere).
    static std::vector<std::filesystem::path> defaultModuleFiles();

    LazyWebRequests(CurlLimits limits, ImageDecoder decoder,
                    std::vector<std::filesystem::path> moduleFiles = defaultModuleFiles());
    ~LazyWebRequests() override;
    LazyWebRequests(const LazyWebRequests&) = delete;
    LazyWebRequests& operator=(const LazyWebRequests&) = delete;

    // Starts loading the module on a thread of its own; again does nothing.
    void start();
    // Waits for the module; false when requests go to the offline fallback.
    bool loaded();

    engine::WebRequestId send(engine::WebRequest request, Completion done,
                              ProgressHandler progress = {}) override;
    void cancel(engine::WebRequestId id) override;
    std::size_t pending() const override;
    void poll() override;

  private:
    void load();
    // The back-end in use, once the load has been waited for (nothing can be pending before).
    engine::WebRequests* inUse();
    engine::WebRequests& waitForBackEnd();

    CurlLimits limits_;
    ImageDecoder decoder_;
    std::vector<std::filesystem::path> moduleFiles_;
    std::unique_ptr<engine::WebRequests> module_;  // written by the loader before it ends
    engine::NullWebRequests offline_;
    bool started_ = false;  // game thread only
    bool waited_ = false;   // game thread only
    std::thread loader_;
};

}  // namespace platform_curl
