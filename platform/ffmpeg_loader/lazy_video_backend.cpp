/*
 * Stands in for the FFmpeg back-end while its module is loaded on a separate thread. start()
 * launches load(), which tries each candidate file, stores the module's back-end in module_ and
 * then sets done_. Reading module_ is allowed only after done_ has been seen or the thread joined,
 * which is why loaded() and makeDecoder() wait first.
 */
#include "platform/ffmpeg_loader/lazy_video_backend.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log.h"
#include "platform/ffmpeg_loader/ffmpeg_module.h"

#ifndef TK_FFMPEG_MODULE_DIR
#define TK_FFMPEG_MODULE_DIR ""
#endif

namespace platform_video {
namespace {

// Beside the game binary first, then where the build put it (tests run from elsewhere).
std::vector<std::filesystem::path> candidates() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) out.push_back(exe.parent_path() / TK_FFMPEG_MODULE_FILE);
    if (*TK_FFMPEG_MODULE_DIR != '\0') {
        out.push_back(std::filesystem::path(TK_FFMPEG_MODULE_DIR) / TK_FFMPEG_MODULE_FILE);
    }
    return out;
}

}  // namespace

LazyVideoBackend::LazyVideoBackend(bool waitWhenAsked, bool startNow)
    : waitWhenAsked_(waitWhenAsked) {
    if (startNow) start();
}

void LazyVideoBackend::start() {
    if (started_) return;
    started_ = true;
    loader_ = std::thread([this] { load(); });
}

// Ready means that loading has finished, not that it worked: after a failure this is true as well,
// and makeDecoder() then returns null.
bool LazyVideoBackend::ready() {
    if (done_.load(std::memory_order_acquire)) return true;
    if (!waitWhenAsked_) return false;
    start();
    wait();
    return true;
}

// Destroying a std::thread that is still joinable ends the program, and load() writes to this
// object's members.
LazyVideoBackend::~LazyVideoBackend() {
    wait();
}

void LazyVideoBackend::wait() {
    // After the first join the thread is no longer joinable, so later calls return at once.
    if (loader_.joinable()) loader_.join();
}

bool LazyVideoBackend::loaded() {
    start();
    wait();
    return module_ != nullptr;
}

void LazyVideoBackend::load() {
    std::string why = "not found";
    for (const std::filesystem::path& file : candidates()) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        // Never closed: decoders and the back-end live in it until the process ends.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        // A file that fails to load does not end the search; the next candidate is tried, and why
        // keeps the latest reason for the log line.
        if (handle == nullptr) {
            const char* error = dlerror();
            why = error != nullptr ? error : "cannot be loaded";
            continue;
        }
        auto entry =
            reinterpret_cast<TkFfmpegVideoBackendEntry>(dlsym(handle, TK_FFMPEG_MODULE_ENTRY));
        module_ = entry != nullptr ? entry() : nullptr;
        if (module_ != nullptr) break;
        why = std::string(file) + " has no " + TK_FFMPEG_MODULE_ENTRY;
    }
    if (module_ == nullptr) {
        engine::Log::error(std::string("video: the FFmpeg module ") + TK_FFMPEG_MODULE_FILE +
                           " cannot be used (" + why + "); videos are skipped");
    }
    // The release pairs with the acquire in ready(): a thread that sees true also sees the module_
    // written before it. It is set after a failure too, or players would wait without end.
    done_.store(true, std::memory_order_release);
}

std::unique_ptr<engine::VideoDecoder> LazyVideoBackend::makeDecoder() {
    start();
    wait();
    return module_ != nullptr ? module_->makeDecoder() : nullptr;
}

}  // namespace platform_video
