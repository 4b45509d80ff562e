#pragma once
// The desktop's native plug-in behind PluginHostBridge: dialogs as the system's message boxes
// (through the SDL desktop module), each on a thread of its own that reports the pressed
// button; the web view as a WebKitGTK page over the game's window. The web view (and its
// module) starts with the first page; without a display, or once it could not start,
// offersWebView() is false and the framework shows nothing that needs one.
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/plugin/plugin_backend.h"
#include "platform/webkit/webkit_view.h"

namespace platform_webkit {

class DesktopPlugin final : public platform_plugin::PluginBackend {
  public:
    // The page leaves this much of the window's height free around it, so the game is seen
    // behind it and the child knows where they are.
    static constexpr double kMarginFraction = 0.06;

    // `hasDisplay`: a display is there (the game's window opened on it). `webViewModule`: where
    // the web view's module is looked for.
    explicit DesktopPlugin(
        bool hasDisplay, double loadTimeoutSeconds = WebKitView::kLoadTimeoutSeconds,
        std::vector<std::filesystem::path> webViewModule = WebKitView::defaultModuleFiles());
    ~DesktopPlugin() override;

    bool offersDialogs() const override { return hasDisplay_; }
    bool offersWebView() const override;
    void showDialog(platform_plugin::DialogRequest request,
                    platform_plugin::DialogAnswer answer) override;
    void loadPage(const std::string& url, bool show, platform_plugin::Navigate navigate) override;
    void displayPage() override;
    void closePage(platform_plugin::ViewClosed closed) override;

    // The game's window is here on the screen; the web view lies over it, inside the margin.
    void placeOver(ScreenArea window);
    WebKitView& webView() { return *view_; }

  private:
    const bool hasDisplay_;
    std::unique_ptr<WebKitView> view_;
    ScreenArea area_;
    // Dialogs still waiting for a press; each holds a share of it.
    std::shared_ptr<std::atomic<int>> openDialogs_;
};

}  // namespace platform_webkit
