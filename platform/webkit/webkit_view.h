#pragma once
// The desktop's in-app web view: a WebKitGTK page in a borderless window laid over the game's
// window. The page itself lives in the web view module (libtk_webkit_view.so, beside the game
// binary), loaded when the first page opens or the display is first read; the game binary links
// none of GTK or WebKit. GTK runs on a thread of its own there, so the page's navigation
// decisions (and with them the game's redirect function) run off the game loop, as the native
// plug-in's do on Android. Every call returns at once; nothing here waits on the page.
//
// Every navigation passes the NavigationGuard (the game's redirect function first). A page that
// fails to load, does not load in time (kLoadTimeoutSeconds), or whose web process ends is taken
// off the screen with a log line; the game goes on. When the module is missing or cannot be
// loaded, one log line says why and there is no web view: no page opens and nothing else changes.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugin/plugin_backend.h"
#include "platform/webkit/web_view_module.h"

namespace platform_webkit {

class WebKitView {
  public:
    static constexpr double kLoadTimeoutSeconds = 20.0;

    // Where the module is looked for, in order: beside the game binary, then in the build folder.
    static std::vector<std::filesystem::path> defaultModuleFiles();

    explicit WebKitView(double loadTimeoutSeconds = kLoadTimeoutSeconds,
                        std::vector<std::filesystem::path> moduleFiles = defaultModuleFiles());
    ~WebKitView();
    WebKitView(const WebKitView&) = delete;
    WebKitView& operator=(const WebKitView&) = delete;

    // Loads the module and starts GTK and the web view on the first call; false (the reason in
    // `why`) when no web view can be had, e.g. without a display or the module. Later calls give
    // the same answer.
    bool start(std::string* why = nullptr);
    // Tried to start and could not.
    bool failed() const;

    // The page at `url` replaces the one there, shown at once when `show`; the first page starts
    // the web view. The other calls do nothing before that.
    void load(const std::string& url, bool show, platform_plugin::Navigate navigate);
    void show();
    // `hidden` (when set) runs on the web view's thread once the window is off the screen.
    void hide(std::function<void()> hidden = {});
    void placeOver(ScreenArea area);
    // Runs JavaScript in the page (tests and demos click its links this way).
    void runScript(const std::string& script);
    // Ends the page's web process, as a crash would (tests).
    void terminateWebProcess();
    // What the display shows in `area` (the game with the page over it), as a PNG file; waits
    // a few seconds at most.
    bool capture(ScreenArea area, const std::filesystem::path& file, std::string& error);

    using State = PageState;
    State state() const;

  private:
    // The module's view, loaded on the first call that needs it; null when it cannot be had.
    PageView* module();

    double loadTimeout_;
    std::vector<std::filesystem::path> moduleFiles_;
    bool moduleTried_ = false;
    std::string moduleFailure_;
    std::unique_ptr<PageView> view_;
};

}  // namespace platform_webkit
