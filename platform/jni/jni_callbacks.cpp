/*
 * Carries calls from the Java proxies' native methods to the game's handlers. The JVM enters
 * through the function templates, which turn the Java argument into a NativeValue and pass it to
 * invoke with the method name they were instantiated for; invoke looks the handle up in the
 * process-wide registry and runs the handler. findProxy gives the natives to register for an
 * interface. The registry's mutex is held for the lookup but not for the handler's run, so a
 * handler may add or remove callbacks itself.
 */
#include "platform/jni/jni_callbacks.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string>

#include "engine/log.h"
#include "platform/jni/jni_text.h"

namespace platform_jni {
namespace {

using engine::NativeValue;

// A method name as a template argument, so each native method has its own function.
template <std::size_t N>
struct Name {
    constexpr Name(const char (&s)[N]) { std::copy_n(s, N, text); }  // NOLINT: implicit on purpose
    // N counts the terminating zero, which the view leaves out: "redirectURL" arrives with N = 12
    // and is seen as 11 characters.
    constexpr std::string_view view() const { return {text, N - 1}; }
    char text[N];
};

NativeValue invoke(jlong handle, std::string_view method, std::span<const NativeValue> args) {
    // The shared pointer keeps the handler alive through the call, even if another thread or the
    // handler itself removes the handle meanwhile.
    const auto handler = CallbackRegistry::instance().find(handle);
    if (!handler) {
        engine::Log::warning("JNI: " + std::string(method) + " on a released callback; ignored");
        return {};
    }
    // No C++ exception may cross into the JVM.
    try {
        return (*handler)(method, args);
    } catch (const std::exception& e) {
        engine::Log::error("JNI: handler of " + std::string(method) + " failed: " + e.what());
    } catch (...) {
        engine::Log::error("JNI: handler of " + std::string(method) + " failed");
    }
    return {};
}

NativeValue toValue(JNIEnv* env, jstring text) {
    std::optional<std::string> value = fromJava(env, text);
    if (!value) return {};
    return std::move(*value);
}

template <Name M>
void JNICALL voidOfString(JNIEnv* env, jclass, jlong handle, jstring a) {
    const NativeValue args[] = {toValue(env, a)};
    invoke(handle, M.view(), args);
}

template <Name M>
void JNICALL voidOfInt(JNIEnv*, jclass, jlong handle, jint a) {
    const NativeValue args[] = {std::int32_t{a}};
    invoke(handle, M.view(), args);
}

template <Name M>
jstring JNICALL stringOfString(JNIEnv* env, jclass, jlong handle, jstring a) {
    const NativeValue args[] = {toValue(env, a)};
    const NativeValue answer = invoke(handle, M.view(), args);
    const auto* text = std::get_if<std::string>(&answer);
    // An answer that is not a string, such as the empty one invoke gives for a released or
    // throwing handler, goes back to Java as null.
    return text != nullptr ? toJava(env, *text) : nullptr;
}

JNINativeMethod native(const char* name, const char* signature, void* function) {
    return {const_cast<char*>(name), const_cast<char*>(signature), function};
}

// Each signature has to agree with its C++ function by hand, since the cast hides the function's
// type. J is the jlong handle; the JNIEnv and jclass parameters do not appear in it.
const std::array kAlertViewNatives = {
    native("onButtonTapped", "(JLjava/lang/String;)V",
           reinterpret_cast<void*>(&voidOfString<"onButtonTapped">)),
};
const std::array kWebViewNatives = {
    native("closeBrowserView", "(JI)V", reinterpret_cast<void*>(&voidOfInt<"closeBrowserView">)),
    native("redirectURL", "(JLjava/lang/String;)Ljava/lang/String;",
           reinterpret_cast<void*>(&stringOfString<"redirectURL">)),
};

const std::array kProxies = {
    CallbackProxy{"com.norrik.nubrix.AlertViewCallback",
                  "com.tiddlekin.bridge.AlertViewCallbackProxy", kAlertViewNatives},
    CallbackProxy{"com.norrik.nubrix.WebViewCallback", "com.tiddlekin.bridge.WebViewCallbackProxy",
                  kWebViewNatives},
};

}  // namespace

CallbackRegistry& CallbackRegistry::instance() {
    static CallbackRegistry registry;
    return registry;
}

jlong CallbackRegistry::add(Handler handler) {
    auto shared = std::make_shared<const Handler>(std::move(handler));
    const std::lock_guard lock(mutex_);
    // Counting starts at 1, so 0 never names a handler.
    const jlong handle = next_++;
    handlers_.emplace(handle, std::move(shared));
    return handle;
}

void CallbackRegistry::remove(jlong handle) {
    // Locals are destroyed in reverse order, so this must stay declared before the lock; a handler
    // whose destructor calls the registry would otherwise deadlock.
    std::shared_ptr<const Handler> removed;  // destroyed outside the lock
    const std::lock_guard lock(mutex_);
    const auto it = handlers_.find(handle);
    if (it == handlers_.end()) return;
    removed = std::move(it->second);
    handlers_.erase(it);
}

std::shared_ptr<const CallbackRegistry::Handler> CallbackRegistry::find(jlong handle) const {
    const std::lock_guard lock(mutex_);
    const auto it = handlers_.find(handle);
    return it != handlers_.end() ? it->second : nullptr;
}

const CallbackProxy* findProxy(std::string_view javaInterface) {
    for (const CallbackProxy& proxy : kProxies) {
        if (proxy.javaInterface == javaInterface) return &proxy;
    }
    return nullptr;
}

}  // namespace platform_jni
