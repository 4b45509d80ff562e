#include "platform/curl_loader/lazy_web_requests.h"

#include <dlfcn.h>

#include <string>
#include <system_error>
#include <utility>

#include "engine/log.h"
#include "platform/curl_loader/curl_module.h"

#ifndef TK_CURL_MODULE_DIR
#define TK_CURL_MODULE_DIR ""
#endif

namespace platform_curl {

std::vector<std::filesystem::path> LazyWebRequests::defaultModuleFiles() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back(exe.parent_path() / TK_CURL_MODULE_FILE);
    if (*TK_CURL_MODULE_DIR != '\0') {
        out.push_back(std::filesystem::path(TK_CURL_MODULE_DIR) / TK_CURL_MODULE_FILE);
    }
    return out;
}

LazyWebRequests::LazyWebRequests(CurlLimits limits, ImageDecoder decoder,
                                 std::vector<std::filesystem::path> moduleFiles)
    : limits_(std::move(limits)),
      decoder_(std::move(decoder)),
      moduleFiles_(std::move(moduleFiles)) {}

LazyWebRequests::~LazyWebRequests() {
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
    std::string why = "not found";
    for (const std::filesystem::path& file : moduleFiles_) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        // Never closed: the back-end and its worker live in it until the process ends.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : "cannot be loaded";
            continue;
        }
        auto make = reinterpret_cast<TkCurlMakeWebRequests>(dlsym(handle, TK_CURL_MODULE_ENTRY));
        if (make != nullptr) module_.reset(make(limits_, decoder_));
        if (module_ != nullptr) return;
        why = file.string() + " has no " + TK_CURL_MODULE_ENTRY;
    }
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
