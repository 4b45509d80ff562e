// The entry point of the SDL desktop module (libtk_sdl_desktop.so), loaded at run time by
// platform/sdl_loader, so that the game binary links none of SDL2, SDL2_image, SDL2_ttf and
// their display, sound-server and font libraries.
#include <SDL.h>

#include <memory>
#include <utility>

#include "platform/sdl/content_files.h"
#include "platform/sdl/offscreen_target.h"
#include "platform/sdl/picture_decoder.h"
#include "platform/sdl/pointer_mapper.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_libraries.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_url_opener.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl_loader/sdl_desktop.h"

namespace {

using platform_sdl::ScreenPlace;
using platform_sdl::WindowEvents;

// Members in the order they must be made; destroyed the other way round.
class Window final : public platform_sdl::DesktopWindow {
  public:
    // Returns null and leaves the reason in `error` when the window cannot be opened; the
    // half-built object is then destroyed with what it already holds.
    static std::unique_ptr<Window> open(const platform_sdl::WindowSpec& spec,
                                        const std::filesystem::path& contentDir,
                                        std::string& error) {
        // The constructor is private, which std::make_unique could not call.
        auto w = std::unique_ptr<Window>(new Window);
        frontend::WindowOptions options;
        options.title = spec.title;
        options.width = spec.width;
        options.height = spec.height;
        options.fullscreen = spec.fullscreen;
        w->window_ = frontend::SdlWindow::open(options, error);
        if (w->window_ == nullptr) return nullptr;
        w->drawing_ = std::make_unique<frontend::SdlBackend>(
            w->window_->renderer(), frontend::contentFileResolver(contentDir));
        // Pictures are made on a thread of their own, ahead of being seen: no frame waits.
        w->drawing_->textures().setBackground(true);
        // No resize event need come before the first pointer event, so the mapper gets its sizes
        // here.
        w->fitPointers();
        return w;
    }

    // Set by open before a Window is handed out, so never null here; the reference lasts as long
    // as the window object.
    engine::RenderBackend& drawing() override { return *drawing_; }
    void outputSize(int& width, int& height) const override { window_->outputSize(width, height); }
    ScreenPlace place() const override {
        ScreenPlace p;
        // The position is in SDL's screen coordinates, which can differ from output pixels on
        // high-density displays, so the size beside it is the window's and not the output's.
        SDL_GetWindowPosition(window_->window(), &p.x, &p.y);
        window_->windowSize(p.width, p.height);
        return p;
    }
    bool vsync() const override { return window_->vsync(); }

    // Empties SDL's event queue without waiting. Pointer inputs are appended in the order they
    // happened, and what the caller already had in the list stays.
    WindowEvents poll(std::vector<engine::PointerInput>& pointers) override {
        WindowEvents events;
        SDL_Event ev;
        while (SDL_PollEvent(&ev) != 0) {
            if (ev.type == SDL_QUIT) events.quit = true;
            if (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE) events.quit = true;
            // SDL sends this event for changes made by the program as well as by the user, unlike
            // SDL_WINDOWEVENT_RESIZED.
            if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // Done at once and not after the loop, so pointer events later in the same queue
                // are mapped with the new sizes.
                fitPointers();
                events.resized = true;
            }
            // Each event is offered to the mapper, which gives an empty value for those that are
            // no pointer input.
            if (auto input = pointers_.map(ev)) pointers.push_back(*input);
        }
        return events;
    }

  private:
    Window() = default;
    // Gives the mapper both sizes, since events arrive in window coordinates while drawing uses
    // output pixels; the two may differ.
    void fitPointers() {
        int outW = 0, outH = 0, winW = 0, winH = 0;
        window_->outputSize(outW, outH);
        window_->windowSize(winW, winH);
        pointers_.setSizes(winW, winH, outW, outH);
    }

    frontend::SdlLibraries libraries_;
    std::unique_ptr<frontend::SdlWindow> window_;
    // Declared after window_ so that it goes first: its destructor frees textures through the
    // window's renderer.
    std::unique_ptr<frontend::SdlBackend> drawing_;
    frontend::PointerMapper pointers_;
};

class Offscreen final : public platform_sdl::OffscreenPicture {
  public:
    // Same pattern as Window::open, but background work is not switched on here; the caller
    // chooses it through setBackground.
    static std::unique_ptr<Offscreen> open(int width, int height,
                                           const std::filesystem::path& contentDir,
                                           std::string& error) {
        auto o = std::unique_ptr<Offscreen>(new Offscreen);
        o->target_ = frontend::OffscreenTarget::create(width, height, error);
        if (o->target_ == nullptr) return nullptr;
        o->drawing_ = std::make_unique<frontend::SdlBackend>(
            o->target_->renderer(), frontend::contentFileResolver(contentDir));
        return o;
    }

    engine::RenderBackend& drawing() override { return *drawing_; }
    void setBackground(bool background) override { drawing_->textures().setBackground(background); }
    // With background work on, a sprite whose picture is pending is skipped by drawSprite and
    // would be absent from the image.
    void finishPending() override { drawing_->textures().finishPending(); }
    bool savePng(const std::filesystem::path& file, std::string& error) const override {
        // Writes the target as it stands and does not call finishPending itself.
        return target_->savePng(file, error);
    }

  private:
    Offscreen() = default;

    frontend::SdlLibraries libraries_;
    std::unique_ptr<frontend::OffscreenTarget> target_;
    // Draws with target_'s renderer, so it has to be destroyed before target_.
    std::unique_ptr<frontend::SdlBackend> drawing_;
};

// Holds no state of its own: each window or offscreen picture carries its own SdlLibraries and
// belongs to the caller.
class Desktop final : public platform_sdl::SdlDesktop {
  public:
    bool displayAvailable(std::string& why) override { return frontend::displayAvailable(why); }

    std::unique_ptr<platform_sdl::DesktopWindow> openWindow(const platform_sdl::WindowSpec& spec,
                                                            const std::filesystem::path& contentDir,
                                                            std::string& error) override {
        return Window::open(spec, contentDir, error);
    }

    std::unique_ptr<platform_sdl::OffscreenPicture> openOffscreen(
        int width, int height, const std::filesystem::path& contentDir,
        std::string& error) override {
        return Offscreen::open(width, height, contentDir, error);
    }

    std::unique_ptr<engine::UrlOpener> urlOpener() override {
        return std::make_unique<frontend::SdlUrlOpener>();
    }

    // An empty optional is distinct from index 0, so callers must test for a value before using
    // the number.
    std::optional<std::size_t> showMessageBox(const std::string& title, const std::string& message,
                                              const std::vector<std::string>& buttons,
                                              std::string& error) override {
        return frontend::showMessageBox(title, message, buttons, error);
    }

    bool decodePicture(const std::vector<std::uint8_t>& bytes, int maxWidth, int maxHeight,
                       engine::WebImage& out, std::string& error) override {
        return frontend::decodePicture(bytes, {maxWidth, maxHeight}, out, error);
    }

    void shutDown() override {
        // SDL_Quit closes all subsystems however often they were started, so windows and offscreen
        // pictures must no longer be in use. With video not running the call does nothing.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_Quit();
    }
};

}  // namespace

// C linkage keeps the exported name unmangled, so that it can be looked up by that plain name at
// run time.
extern "C" platform_sdl::SdlDesktop* tk_sdl_desktop() {
    // Never destroyed: windows and pictures made from it may be let go of as the process ends.
    static Desktop* desktop = new Desktop;
    return desktop;
}
