#pragma once
// The Java proxy classes of ours that implement the plug-in's callback interfaces, and the
// process-wide table of the game handlers behind them. A proxy carries a handle; its native
// methods (registered with RegisterNatives when a bridge first loads the class) look the handle
// up and call the handler on the thread the plug-in calls from.
#include <jni.h>

#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>

#include "engine/platform/native_bridge.h"

namespace platform_jni {

class CallbackRegistry {
  public:
    using Handler = engine::NativeBridge::Handler;

    static CallbackRegistry& instance();

    jlong add(Handler handler);
    // Later calls through the handle are ignored; a call already running finishes.
    void remove(jlong handle);
    std::shared_ptr<const Handler> find(jlong handle) const;

  private:
    mutable std::mutex mutex_;
    std::unordered_map<jlong, std::shared_ptr<const Handler>> handlers_;
    jlong next_ = 1;  // handles are never reused
};

struct CallbackProxy {
    std::string_view javaInterface;  // "com.norrik.nubrix.AlertViewCallback"
    std::string_view proxyClass;     // "com.tiddlekin.bridge.AlertViewCallbackProxy"
    std::span<const JNINativeMethod> natives;
};

// Our proxy for `javaInterface`, or nullptr when there is none.
const CallbackProxy* findProxy(std::string_view javaInterface);

}  // namespace platform_jni
