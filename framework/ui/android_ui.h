#pragma once
// The dialog side of the native plug-in bridge: each request becomes one call on the plug-in
// object through the engine's NativeBridge, with a callback object that reports the tapped
// button. Where there is no native side (the desktop, headless) every request is refused with
// one error line and its handler is never called.
//
// Plug-in contract: class "com.norrik.nubrix.NorrikPlugin", whose static "getInstance" gives
// the plug-in object and whose static field "mainActivity" takes the current activity first;
// callbacks implement "com.norrik.nubrix.AlertViewCallback" (onButtonTapped(String)).
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/native_bridge.h"
#include "framework/webview/callback_keeper.h"

namespace NorrikPlugin::UI {

// Handles to the plug-in, looked up on first use and kept. One set per bridge user (the dialog
// side here; the web view keeps its own), so the plug-in may see the look-up twice.
class NativePluginManager {
  public:
    static constexpr std::string_view packageName = "com.norrik.nubrix";
    static constexpr std::string_view pluginName = "com.norrik.nubrix.NorrikPlugin";
    // The engine's Java player class; its static field "currentActivity" holds the activity.
    static constexpr std::string_view playerClassName = "com.tiddlekin.engine.Player";

    explicit NativePluginManager(engine::NativeBridge& bridge) : bridge_(bridge) {}

    // The plug-in class, after handing it the current activity; none when it cannot be found.
    engine::NativeRef PluginClass(std::string* error = nullptr);
    engine::NativeRef PluginInstance(std::string* error = nullptr);

  private:
    engine::NativeBridge& bridge_;
    engine::NativeRef _pluginClass;
    engine::NativeRef _pluginInstance;
};

// Reports the button a native dialog's user tapped; runs on the native side's thread.
class DialogCallback {
  public:
    using AlertHandler = std::function<void(const std::string& button)>;
    static constexpr std::string_view interfaceName = "com.norrik.nubrix.AlertViewCallback";

    explicit DialogCallback(AlertHandler alertHandlerIn)
        : alertHandler(std::move(alertHandlerIn)) {}

    // Logs "Button tapped: <btn>", then calls the handler when there is one.
    void onButtonTapped(const std::string& btn) const;

    AlertHandler alertHandler;
};

class AndroidUI {
  public:
    using Handler = DialogCallback::AlertHandler;

    explicit AndroidUI(engine::NativeBridge& bridge)
        : bridge_(bridge), plugin_(bridge), callbacks_(bridge) {}

    // Each returns true when the request reached the plug-in; on false it was logged.
    bool showDialog(const std::vector<std::string>& strings, Handler handler);
    bool showParentalDialog(const std::vector<std::string>& strings, Handler handler);
    bool showConsentDialog(const std::string& serviceUrl, const std::string& privacyUrl,
                           Handler handler);
    bool showConsentUpdateDialog(const std::string& url, const std::string& status,
                                 Handler handler);

  private:
    // Calls `method` on the plug-in with `arguments` followed by a new DialogCallback.
    bool request(std::string_view method, std::vector<engine::NativeValue> arguments,
                 Handler handler);

    engine::NativeBridge& bridge_;
    NativePluginManager plugin_;
    // The callbacks' handlers run on the plug-in's thread: none runs once this side is gone.
    CallbackKeeper callbacks_;
};

}  // namespace NorrikPlugin::UI
