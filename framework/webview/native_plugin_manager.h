#pragma once
// Lazily made handles to the Java plug-in for the web-view side: its class (after handing it the
// game's current activity) and the one plug-in object that every operation is called on. The
// dialog side keeps its own (framework/ui/android_ui.h), so the plug-in sees the look-up, the
// hand-over and "getInstance" once per side. Handles are filled on the game loop and kept for good;
// a step that fails is reported and the request that needed it dropped. As the class handle is
// stored before the hand-over, a failed hand-over is not tried again.
#include <string_view>

#include "engine/platform/native_bridge.h"

namespace NorrikPlugin {

class NativePluginHandles {
  public:
    static constexpr std::string_view packageName = "com.norrik.nubrix";
    static constexpr std::string_view pluginName = "com.norrik.nubrix.NorrikPlugin";
    static constexpr std::string_view activityField = "mainActivity";
    // The engine's Java player class and its static field holding the current activity.
    static constexpr std::string_view playerClassName = "com.tiddlekin.engine.Player";
    static constexpr std::string_view playerActivityField = "currentActivity";
    static constexpr std::string_view activityType = "android.app.Activity";

    explicit NativePluginHandles(engine::NativeBridge& bridge) : bridge_(bridge) {}

    // None (with an error line) when a step fails.
    engine::NativeRef PluginClass();
    engine::NativeRef PluginInstance();

    engine::NativeBridge& bridge() const { return bridge_; }

  private:
    engine::NativeBridge& bridge_;
    engine::NativeRef _pluginClass;
    engine::NativeRef _pluginInstance;
};

namespace WebView {
class NativePluginManager : public NativePluginHandles {
    using NativePluginHandles::NativePluginHandles;
};
}  // namespace WebView

}  // namespace NorrikPlugin
