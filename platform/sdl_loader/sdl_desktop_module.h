#pragma once
// Loading the SDL desktop module (the contract is sdl_desktop.h): once per process, on the
// first call that needs it, on whichever thread makes it (the others wait). When it cannot be
// loaded, one error line says why and every later call gets nullptr at once: a headless run's
// pictures then fail to decode as a bad picture does, and the runners say why they cannot draw.
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdl_loader/sdl_desktop.h"

namespace platform_sdl {

class SdlDesktopModule {
  public:
    // Beside the game binary first, then where the build put it (tests run from elsewhere).
    static std::vector<std::filesystem::path> defaultModuleFiles();

    explicit SdlDesktopModule(std::vector<std::filesystem::path> files = defaultModuleFiles());
    SdlDesktopModule(const SdlDesktopModule&) = delete;
    SdlDesktopModule& operator=(const SdlDesktopModule&) = delete;

    // The module's desktop, loaded on the first call; nullptr when it cannot be had.
    SdlDesktop* desktop();
    // Why desktop() is nullptr; empty before the first call and after a load.
    std::string why();

  private:
    std::mutex mutex_;
    std::vector<std::filesystem::path> files_;
    bool tried_ = false;
    SdlDesktop* desktop_ = nullptr;
    std::string why_;
};

// The process's module, over defaultModuleFiles().
SdlDesktopModule& desktopModule();
// Tests: the process's module looks in `files` instead; only before anything has used it, or
// after a load failed (a loaded module stays loaded).
void useDesktopModuleFiles(std::vector<std::filesystem::path> files);

// Decodes a downloaded picture through the process's module; false (as for a bad picture) when
// the module cannot be had.
bool decodePicture(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                   engine::WebImage& out, std::string& error);

}  // namespace platform_sdl
