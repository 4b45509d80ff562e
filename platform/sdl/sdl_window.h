#pragma once
// The game's window and its renderer: accelerated with vsync when the system offers it, else
// SDL's software renderer on the window surface.
#include <SDL.h>

#include <memory>
#include <string>
#include <string_view>

namespace frontend {

struct WindowOptions {
    std::string title = "Tiddlekin Train";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // desktop-sized, without changing the display mode
};

// Whether a window can be opened: false with the reason when neither DISPLAY nor WAYLAND_DISPLAY
// is set, SDL_VIDEODRIVER names a driver without a screen ("dummy", "offscreen"), SDL's video
// cannot start, or SDL started it on a driver without a screen (what it falls back to when
// DISPLAY names a display that is not there). Calls SDL_Init(SDL_INIT_VIDEO) only when the
// environment names a display; the caller shuts SDL down (SDL_Quit) either way.
bool displayAvailable(std::string& why);

// Whether SDL's video driver of that name draws nowhere a person sees.
bool screenlessVideoDriver(std::string_view driver);

class SdlWindow {
  public:
    // Expects SDL's video to be initialised. nullptr with `error` set on failure.
    static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& error);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The renderer waits for the display's refresh, so frames need no other pacing.
    bool vsync() const { return vsync_; }
    void windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }
    void outputSize(int& w, int& h) const { SDL_GetRendererOutputSize(renderer_, &w, &h); }

  private:
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, bool vsync)
        : window_(window), renderer_(renderer), vsync_(vsync) {}
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    bool vsync_;
};

}  // namespace frontend
