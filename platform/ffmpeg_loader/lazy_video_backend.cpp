/*
 * Loads the video module once on a background thread and passes decoder requests on to it. start()
 * launches the thread, load() fills module_ and then sets done_, and callers that need the result
 * join through wait() before they read module_.
 */
#include "platform/ffmpeg_loader/lazy_video_backend.h"

#include <string>

#include "engine/log.h"
#include "platform/ffmpeg_loader/ffmpeg_module.h"
#include "platform/module_loader/run_time_module.h"

namespace platform_video {

LazyVideoBackend::LazyVideoBackend(bool waitWhenAsked, bool startNow)
    : waitWhenAsked_(waitWhenAsked) {
    if (startNow) start();
}

void LazyVideoBackend::start() {
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { load(); });
}

bool LazyVideoBackend::ready() {
    if (done_.load(std::memory_order_acquire)) return true;
    if (!waitWhenAsked_) return false;
    start();
    wait();
    return true;
}

LazyVideoBackend::~LazyVideoBackend() {
    wait();
}

void LazyVideoBackend::wait() {
    // Not joinable when the thread was never started or is already joined, so repeated calls
    // return at once.
    if (loader_.joinable()) loader_.join();
}

bool LazyVideoBackend::loaded() {
    start();
    wait();
    return module_ != nullptr;
}

void LazyVideoBackend::load() {
    std::string why;
    const auto use = [this](void* entry) {
        module_ = reinterpret_cast<TkFfmpegVideoBackendEntry>(entry)();
        return module_ != nullptr;
    };
    if (!platform_modules::openModule(platform_modules::moduleFiles(TK_FFMPEG_MODULE_FILE),
                                      TK_FFMPEG_MODULE_ENTRY, use, why)) {
        engine::Log::error(std::string("video: the FFmpeg module ") + TK_FFMPEG_MODULE_FILE +
                           " cannot be used (" + why + "); videos are skipped");
    }
    // Set after a failed load too, so players stop waiting and get a null decoder. The release
    // store pairs with the acquire load in ready().
    done_.store(true, std::memory_order_release);
}

std::unique_ptr<engine::VideoDecoder> LazyVideoBackend::makeDecoder() {
    start();
    wait();
    return module_ != nullptr ? module_->makeDecoder() : nullptr;
}

}  // namespace platform_video
