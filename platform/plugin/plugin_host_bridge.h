#pragma once
// The native bridge of a desktop or headless run: it plays the Java side of the plug-in
// contract (the plug-in class with its "mainActivity" field and "getInstance", the engine's
// player class with the current activity, callback objects for the plug-in's two interfaces)
// and turns each operation called on the plug-in object into a call on a PluginBackend.
//
// Operations come from the game loop. The backend answers on its own thread through the
// callback objects; a released callback answers nothing (null for a navigation, which is then
// not followed). Without a web view the web-view operations fail with kNoWebView, and
// offers(kWebView) is false, so the framework can show nothing that needs one.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/platform/native_bridge.h"
#include "platform/plugin/plugin_backend.h"

namespace platform_plugin {

class PluginHostBridge final : public engine::NativeBridge {
  public:
    static constexpr const char* kNoWebView = "web view unavailable";
    static constexpr const char* kNoDialogs = "dialogs unavailable";

    // `backend` outlives the bridge.
    explicit PluginHostBridge(PluginBackend& backend);
    ~PluginHostBridge() override;

    bool available() const override { return true; }
    bool offers(std::string_view part) const override;
    engine::NativeRef findClass(std::string_view qualifiedName) override;
    engine::NativeResult getStaticField(engine::NativeRef cls, std::string_view field,
                                        engine::NativeKind kind,
                                        std::string_view declaredType) override;
    engine::NativeResult setStaticField(engine::NativeRef cls, std::string_view field,
                                        const engine::NativeValue& value) override;
    engine::NativeResult callStatic(engine::NativeRef cls, std::string_view method,
                                    engine::NativeKind returns,
                                    std::span<const engine::NativeValue> arguments,
                                    std::string_view returnType) override;
    engine::NativeResult call(engine::NativeRef object, std::string_view method,
                              engine::NativeKind returns,
                              std::span<const engine::NativeValue> arguments,
                              std::string_view returnType) override;
    engine::NativeRef createCallback(std::string_view interfaceName, Handler handler) override;
    void release(engine::NativeRef ref) override;

    // Callback objects not released yet.
    std::size_t liveCallbacks() const;

  private:
    class Callbacks;

    engine::NativeResult dialog(std::string_view method,
                                std::span<const engine::NativeValue> arguments);
    engine::NativeResult webView(std::string_view method,
                                 std::span<const engine::NativeValue> arguments);

    PluginBackend& backend_;
    // Shared with the answers the backend holds, which may outlive the bridge.
    std::shared_ptr<Callbacks> callbacks_;
    bool activityHandedOver_ = false;
};

}  // namespace platform_plugin
