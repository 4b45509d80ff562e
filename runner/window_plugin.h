#pragma once
// The native plug-in of a window run: the desktop plug-in (message boxes, the WebKitGTK web
// view over the window) or, with --plugin-script, the scripted one; and the window's
// --screenshot pictures, taken from the display so that the web view over the game shows too.
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/native_bridge.h"
#include "platform/plugin/plugin_host_bridge.h"
#include "platform/plugin/scripted_plugin.h"
#include "platform/webkit/desktop_plugin.h"
#include "runner/options.h"

class WindowPlugin {
  public:
    // False with a message when the plug-in script cannot be read.
    bool start(const RunOptions& options, std::string& error);
    engine::NativeBridge* bridge() { return bridge_ ? &*bridge_ : nullptr; }

    // Before each frame: the script's due lines, the web view over the window, which is at
    // `window` on the screen now.
    void beforeFrame(double now, platform_webkit::ScreenArea window);
    // After each frame: the pictures due by `now`; problems go to `problems`.
    void afterFrame(double now, platform_webkit::ScreenArea window,
                    std::vector<std::string>& problems);

  private:
    std::vector<ScreenshotRequest> shots_;
    std::optional<platform_plugin::ScriptedPlugin> scripted_;
    std::optional<platform_webkit::DesktopPlugin> desktop_;
    std::optional<platform_plugin::PluginHostBridge> bridge_;
};
