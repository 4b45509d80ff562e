#pragma once
// The contract of the WebKitGTK web view module (platform/webkit_module, libtk_webkit_view.so,
// beside the game binary): the game links none of GTK, WebKit, JavaScriptCore or libsoup and
// loads the module only when a page is first opened or the display is first read, so starting
// the game never waits for them. The module writes to the game's log only through the function
// it is given; the navigation rules (NavigationGuard) stay on the game's side.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"

#define TK_WEBKIT_MODULE_FILE "libtk_webkit_view.so"
#define TK_WEBKIT_MODULE_ENTRY "tk_webkit_make_page_view"

namespace platform_webkit {

// Screen pixels, origin at the top-left corner of the display.
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenArea&, const ScreenArea&) = default;
};

struct PageState {
    std::string page;  // the address shown last committed; empty before the first
    bool shown = false;
    int loadsFinished = 0;
    int loadsAbandoned = 0;  // failed, timed out or ended by a crashed web process
};

// Decides one navigation of the page, on the web view's thread: the address to load (the same
// one to allow it) or nothing. `byUser`: the user tapped a link.
using DecideNavigation =
    std::function<std::optional<std::string>(const std::string& url, bool byUser)>;
using LogWrite = void (*)(engine::LogLevel, std::string_view);

// The page view the module makes; see WebKitView, which forwards to it.
class PageView {
  public:
    virtual ~PageView() = default;

    // Starts GTK and the view on the first call; false (the reason in `why`) when no web view
    // can be had. Later calls give the same answer.
    virtual bool start(std::string* why) = 0;
    virtual bool failed() const = 0;
    virtual void load(const std::string& url, bool show, DecideNavigation decide) = 0;
    virtual void show() = 0;
    virtual void hide(std::function<void()> hidden) = 0;
    virtual void placeOver(ScreenArea area) = 0;
    virtual void runScript(const std::string& script) = 0;
    virtual void terminateWebProcess() = 0;
    virtual bool capture(ScreenArea area, const std::filesystem::path& file,
                         std::string& error) = 0;
    virtual PageState state() const = 0;
};

}  // namespace platform_webkit

// A new page view (deleted by the caller); nothing starts before its first start() or capture().
extern "C" platform_webkit::PageView* tk_webkit_make_page_view(platform_webkit::LogWrite log,
                                                               double loadTimeoutSeconds);
using TkWebKitMakePageView = platform_webkit::PageView* (*)(platform_webkit::LogWrite, double);
