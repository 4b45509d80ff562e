#pragma once
// Makes the bridge's callback objects for one owner (the dialog or the web-view operation set)
// and keeps their handlers from running once the owner is gone: revoke(), or the keeper's
// destruction, returns only when no handler of its callbacks is running on another thread, and
// none starts afterwards. The callback objects stay until then (the plug-in may keep them for as
// long as it likes; the game side does not know when it lets go).
#include <memory>
#include <string_view>
#include <vector>

#include "engine/platform/native_bridge.h"
#include "framework/webview/callback_lifeline.h"

namespace NorrikPlugin {

class CallbackKeeper {
  public:
    explicit CallbackKeeper(engine::NativeBridge& bridge);
    ~CallbackKeeper();
    CallbackKeeper(const CallbackKeeper&) = delete;
    CallbackKeeper& operator=(const CallbackKeeper&) = delete;

    // A callback object implementing `javaInterface` whose calls reach `handler` until revoke();
    // none (with an error line) when the bridge cannot make one.
    engine::NativeRef make(std::string_view javaInterface, engine::NativeBridge::Handler handler);
    void revoke();
    // Releases one callback object the native side never got.
    void drop(engine::NativeRef ref);

    engine::NativeBridge& bridge() const { return bridge_; }

  private:
    engine::NativeBridge& bridge_;
    std::shared_ptr<CallbackLifeline> lifeline_;
    std::vector<engine::NativeRef> made_;
};

}  // namespace NorrikPlugin
