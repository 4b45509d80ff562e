/*
 * Puts every web request through a back-end that a second thread loads, or through the offline one
 * when that load fails. send() and loaded() wait for the load, starting it if start() has not run,
 * while cancel(), pending() and poll() never wait. The join in waitForBackEnd() hands module_ from
 * the loader to the game thread, and waited_ records that it may now be read.
 */
#include "platform/curl_loader/lazy_web_requests.h"

#include <string>
#include <utility>

#include "engine/log.h"
#include "platform/curl_loader/curl_module.h"
#include "platform/module_loader/run_time_module.h"

namespace platform_curl {

std::vector<std::filesystem::path> LazyWebRequests::defaultModuleFiles() {
    return platform_modules::moduleFiles(TK_CURL_MODULE_FILE);
}

LazyWebRequests::LazyWebRequests(CurlLimits limits, ImageDecoder decoder,
                                 std::vector<std::filesystem::path> moduleFiles)
    : limits_(std::move(limits)),
      decoder_(std::move(decoder)),
      moduleFiles_(std::move(moduleFiles)) {}

LazyWebRequests::~LazyWebRequests() {
    // Covers a load that was started but never waited for: destroying a joinable std::thread ends
    // the process, and load() still uses the members.
    if (loader_.joinable()) loader_.join();
}

void LazyWebRequests::start() {
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { load(); });
}

bool LazyWebRequests::loaded() {
    waitForBackEnd();
    return module_ != nullptr;
}

void LazyWebRequests::load() {
    std::string why;
    const auto use = [this](void* entry) {
        // The decoder is passed as a copy and decoder_ keeps its own. A null back-end counts as a
        // failed load.
        module_.reset(reinterpret_cast<TkCurlMakeWebRequests>(entry)(limits_, decoder_));
        return module_ != nullptr;
    };
    if (platform_modules::openModule(moduleFiles_, TK_CURL_MODULE_ENTRY, use, why)) return;
    engine::Log::error(std::string("network: the web request module ") + TK_CURL_MODULE_FILE +
                       " cannot be used (" + why + "); web requests fail offline");
}

engine::WebRequests& LazyWebRequests::waitForBackEnd() {
    if (!waited_) {
        start();
        loader_.join();
        waited_ = true;
    }
    return module_ != nullptr ? *module_ : static_cast<engine::WebRequests&>(offline_);
}

engine::WebRequests* LazyWebRequests::inUse() {
    // Until the join the loader may still be writing module_, so it is not even tested here.
    if (!waited_) return nullptr;
    return module_ != nullptr ? module_.get() : static_cast<engine::WebRequests*>(&offline_);
}

engine::WebRequestId LazyWebRequests::send(engine::WebRequest request, Completion done,
                                           ProgressHandler progress) {
    return waitForBackEnd().send(std::move(request), std::move(done), std::move(progress));
}

void LazyWebRequests::cancel(engine::WebRequestId id) {
    if (engine::WebRequests* web = inUse()) web->cancel(id);
}

std::size_t LazyWebRequests::pending() const {
    if (!waited_) return 0;
    return module_ != nullptr ? module_->pending() : offline_.pending();
}

void LazyWebRequests::poll() {
    if (engine::WebRequests* web = inUse()) web->poll();
}

}  // namespace platform_curl
