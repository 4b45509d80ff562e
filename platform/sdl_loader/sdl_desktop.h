#pragma once
// The contract of the SDL desktop module (platform/sdl, libtk_sdl_desktop.so beside the game
// binary): the window, the offscreen pictures of --screenshot, the system's message box and URL
// opener, and the decoding of downloaded pictures. The game binary links no SDL library, so the
// dynamic linker loads none of SDL's display, sound-server and font trees before main(); the
// window and --screenshot runs load the module at start, a headless run at its first downloaded
// picture (platform/sdl_loader/sdl_desktop_module.h).
//
// The module links no engine library: the few engine functions it calls (the log, the UI text
// measurer, content file lookup) are the game binary's own, exported to it (engine_exports.list),
// so that there is one log and one measurer in the process. No SDL type crosses this contract.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"
#include "engine/platform/url_opener.h"
#include "engine/platform/web_requests.h"
#include "engine/render/render_backend.h"

#define TK_SDL_DESKTOP_MODULE_FILE "libtk_sdl_desktop.so"
#define TK_SDL_DESKTOP_MODULE_ENTRY "tk_sdl_desktop"

namespace platform_sdl {

struct WindowSpec {
    std::string title = "Tiddlekin Train";
    int width = 1280;
    int height = 720;
    bool fullscreen = false;  // desktop-sized, without changing the display mode
};

// Where a window is on the screen, in the display's coordinates.
struct ScreenPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What the window's events since the last poll asked for.
struct WindowEvents {
    bool quit = false;     // closed, or Escape pressed
    bool resized = false;  // the drawing surface has a new size
};

// The game's window with its drawing back-end; pictures are made in the background.
class DesktopWindow {
  public:
    virtual ~DesktopWindow() = default;
    virtual engine::RenderBackend& drawing() = 0;
    // The drawing surface's size in pixels (more than the window's on high-density screens).
    virtual void outputSize(int& width, int& height) const = 0;
    virtual ScreenPlace place() const = 0;
    // The renderer waits for the display's refresh, so frames need no other pacing.
    virtual bool vsync() const = 0;
    // Takes the pending events; pointer input (origin lower-left, output pixels) is appended to
    // `pointers` in the order it came.
    virtual WindowEvents poll(std::vector<engine::PointerInput>& pointers) = 0;
};

// A picture in memory drawn by SDL's software renderer: no display, no GPU.
class OffscreenPicture {
  public:
    virtual ~OffscreenPicture() = default;
    virtual engine::RenderBackend& drawing() = 0;
    // Background mode: pictures missing from a frame are made on a worker, as a window's are.
    virtual void setBackground(bool background) = 0;
    // Waits for every picture in the making.
    virtual void finishPending() = 0;
    // Writes what has been drawn as a PNG file, creating its folder; false with `error` set.
    virtual bool savePng(const std::filesystem::path& file, std::string& error) const = 0;
};

class SdlDesktop {
  public:
    // Whether a window can be opened, the reason when not (see platform/sdl/sdl_window.h).
    virtual bool displayAvailable(std::string& why) = 0;
    // Opens the window; picture files of content under `contentDir`. nullptr with `error` set.
    virtual std::unique_ptr<DesktopWindow> openWindow(const WindowSpec& spec,
                                                      const std::filesystem::path& contentDir,
                                                      std::string& error) = 0;
    // nullptr with `error` set when the picture or its renderer cannot be made.
    virtual std::unique_ptr<OffscreenPicture> openOffscreen(int width, int height,
                                                            const std::filesystem::path& contentDir,
                                                            std::string& error) = 0;
    virtual std::unique_ptr<engine::UrlOpener> urlOpener() = 0;
    // Blocks until a button is pressed: its index (closing counts as the last), or nothing with
    // `error` set when no box could be shown.
    virtual std::optional<std::size_t> showMessageBox(const std::string& title,
                                                      const std::string& message,
                                                      const std::vector<std::string>& buttons,
                                                      std::string& error) = 0;
    // A PNG or JPEG of at most `maxWidth` x `maxHeight` into RGBA pixels; safe on any thread.
    virtual bool decodePicture(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                               engine::WebImage& out, std::string& error) = 0;
    // Shuts SDL down when its video was started; the last call of a window run.
    virtual void shutDown() = 0;

  protected:
    ~SdlDesktop() = default;  // the module's own, for the life of the process
};

}  // namespace platform_sdl

extern "C" platform_sdl::SdlDesktop* tk_sdl_desktop();
using TkSdlDesktop = platform_sdl::SdlDesktop* (*)();
