#pragma once
// What a desktop or headless stand-in for the native plug-in draws: dialogs and one in-app web
// page. PluginHostBridge turns the plug-in's operations into these calls on the game loop; the
// answers (a tapped button, a navigation to decide, a closed view) come back on the plug-in's
// own thread, as the native plug-in's do.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform_plugin {

struct DialogRequest {
    std::string operation;  // the plug-in operation that asked ("showDialog", ...)
    std::string title;
    std::string message;
    std::vector<std::string> buttons;  // in display order; at least one
};

// Reports the tapped button of one dialog; called at most once.
using DialogAnswer = std::function<void(const std::string& button)>;
// Asks the game about one navigation of the page: the address to load (the same one to allow
// it), or nothing: the navigation is not followed.
using Navigate = std::function<std::optional<std::string>(const std::string& url)>;
// Reports that a view asked to close has closed, with a result code.
using ViewClosed = std::function<void(std::int32_t result)>;

class PluginBackend {
  public:
    virtual ~PluginBackend() = default;

    virtual bool offersDialogs() const = 0;
    virtual bool offersWebView() const = 0;

    // Each returns at once.
    virtual void showDialog(DialogRequest request, DialogAnswer answer) = 0;
    // Loads `url` in the one web view (replacing the page there), shown at once when `show`;
    // every navigation of the page, the first load included, passes `navigate` first.
    virtual void loadPage(const std::string& url, bool show, Navigate navigate) = 0;
    virtual void displayPage() = 0;
    // Takes the web view off the screen; then `closed` (when set) hears result 0.
    virtual void closePage(ViewClosed closed) = 0;
};

}  // namespace platform_plugin
