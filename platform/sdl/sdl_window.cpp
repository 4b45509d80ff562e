#include "platform/sdl/sdl_window.h"

#include <cstdlib>
#include <string_view>

namespace frontend {
namespace {

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

}  // namespace

bool screenlessVideoDriver(std::string_view driver) {
    return driver == "dummy" || driver == "offscreen" || driver == "evdev";
}

bool displayAvailable(std::string& why) {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver != nullptr) {
        const std::string_view d(driver);
        if (screenlessVideoDriver(d)) {
            why = "SDL_VIDEODRIVER=" + std::string(d) + " has no screen";
            return false;
        }
    }
    if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) {
        why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
        return false;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL video cannot start: ") + SDL_GetError();
        return false;
    }
    // A DISPLAY left over from a closed session: SDL then starts on a driver without a screen,
    // and an invisible window would run unpaced for ever.
    const char* chosen = SDL_GetCurrentVideoDriver();
    if (chosen == nullptr || screenlessVideoDriver(chosen)) {
        why = std::string("SDL found no screen (video driver \"") +
              (chosen != nullptr ? chosen : "none") + "\"; is DISPLAY stale?)";
        return false;  // video stays up for the caller's SDL_Quit, which also frees its bus link
    }
    return true;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& error) {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The software renderer presents through the window's own surface, not through an OpenGL
    // texture: otherwise a machine without a GPU loads a whole software OpenGL stack (about
    // 100 MB resident and a thread per core) just to show the finished frame.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         options.width, options.height, flags);
    if (window == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    bool vsync = true;
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        vsync = false;
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0) {
        vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    }
    return std::unique_ptr<SdlWindow>(new SdlWindow(window, renderer, vsync));
}

SdlWindow::~SdlWindow() {
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

}  // namespace frontend
