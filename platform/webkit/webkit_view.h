#pragma once
// The desktop's in-app web view: a WebKitGTK page in a borderless window laid over the game's
// window. GTK runs on a thread of its own, started on first use and kept for the process (GTK
// and WebKit keep the thread that starts them), so the page's navigation
// decisions (and with them the game's redirect function) run off the game loop, as the native
// plug-in's do on Android. Every call returns at once; nothing here waits on the page.
//
// Every navigation passes the NavigationGuard (the game's redirect function first). A page that
// fails to load, does not load in time (kLoadTimeoutSeconds), or whose web process ends is taken
// off the screen with a log line; the game goes on.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/plugin/plugin_backend.h"

namespace platform_webkit {

// Screen pixels, origin at the top-left corner of the display.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

class WebKitView {
  public:
    static constexpr double kLoadTimeoutSeconds = 20.0;

    explicit WebKitView(double loadTimeoutSeconds = kLoadTimeoutSeconds);
    ~WebKitView();
    WebKitView(const WebKitView&) = delete;
    WebKitView& operator=(const WebKitView&) = delete;

    // Starts GTK and the web view on the first call; false (the reason in `why`) when no web
    // view can be had, e.g. without a display. Later calls give the same answer.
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

    struct State {
        std::string page;  // the address shown last committed; empty before the first
        bool shown = false;
        int loadsFinished = 0;
        int loadsAbandoned = 0;  // failed, timed out or ended by a crashed web process
    };
    State state() const;

  private:
    // Shared with the tasks queued on the GTK thread, which may run after this object is gone.
    struct Gtk;
    std::shared_ptr<Gtk> gtk_;
};

}  // namespace platform_webkit
