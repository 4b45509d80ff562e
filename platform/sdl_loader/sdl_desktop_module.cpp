/*
 * Loads the SDL desktop module at most once per loader object and hands out the desktop its entry
 * returns. desktop() does the work under a mutex and keeps the outcome, good or bad, for later
 * calls; why() reads the reason under the same mutex. The free functions share one process-wide
 * loader, and decodePicture() turns a failed load into an ordinary decoding error.
 */
#include "platform/sdl_loader/sdl_desktop_module.h"

#include <memory>
#include <utility>

#include "engine/log.h"
#include "platform/module_loader/run_time_module.h"

namespace platform_sdl {

std::vector<std::filesystem::path> SdlDesktopModule::defaultModuleFiles() {
    return platform_modules::moduleFiles(TK_SDL_DESKTOP_MODULE_FILE);
}

SdlDesktopModule::SdlDesktopModule(std::vector<std::filesystem::path> files)
    : files_(std::move(files)) {}

SdlDesktop* SdlDesktopModule::desktop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (tried_) return desktop_;
    // Set before the attempt, so a failure is remembered too: later calls return the kept nullptr
    // without trying or logging again.
    tried_ = true;
    std::string why;
    const auto use = [this](void* entry) {
        desktop_ = reinterpret_cast<TkSdlDesktop>(entry)();
        return desktop_ != nullptr;
    };
    if (!platform_modules::openModule(files_, TK_SDL_DESKTOP_MODULE_ENTRY, use, why)) {
        why_ = why;
        engine::Log::error(std::string("sdl: the SDL desktop module ") +
                           TK_SDL_DESKTOP_MODULE_FILE + " cannot be used (" + why +
                           "); no window, no offscreen pictures, no picture decoding");
    }
    return desktop_;
}

std::string SdlDesktopModule::why() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return why_;
}

namespace {

// Held by pointer because a loader cannot be assigned: useDesktopModuleFiles() swaps in a whole
// new one, not yet tried. References got earlier from desktopModule() dangle after that.
std::unique_ptr<SdlDesktopModule>& processModule() {
    static std::unique_ptr<SdlDesktopModule> module = std::make_unique<SdlDesktopModule>();
    return module;
}

}  // namespace

SdlDesktopModule& desktopModule() {
    return *processModule();
}

void useDesktopModuleFiles(std::vector<std::filesystem::path> files) {
    processModule() = std::make_unique<SdlDesktopModule>(std::move(files));
}

bool decodePicture(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                   engine::WebImage& out, std::string& error) {
    SdlDesktop* desktop = desktopModule().desktop();
    if (desktop == nullptr) {
        error = "no picture decoder (the SDL desktop module cannot be used)";
        return false;
    }
    return desktop->decodePicture(bytes, maxWidth, maxHeight, out, error);
}

}  // namespace platform_sdl
