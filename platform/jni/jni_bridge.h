#pragma once
// The native bridge over the Java Native Interface. Classes are looked up through a given class
// loader (on Android, the application's: FindClass on a thread the game attached sees only the
// system's classes) or FindClass without one. Method and field ids are looked up once per class
// handle and kept. Every Java exception is cleared and returned as the call's error text.
#include <jni.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "engine/platform/native_bridge.h"

namespace platform_jni {

struct CallbackProxy;

class JniBridge final : public engine::NativeBridge {
  public:
    // `classLoader` (a java.lang.ClassLoader, may be null) is held for the bridge's life.
    explicit JniBridge(JavaVM* vm, jobject classLoader = nullptr);
    ~JniBridge() override;
    JniBridge(const JniBridge&) = delete;
    JniBridge& operator=(const JniBridge&) = delete;

    bool available() const override { return true; }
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

    // How often the JVM was asked for each class ("class com.example.Plugin"), method
    // ("method com.example.Plugin.show(I)V") and field ("field com.example.Plugin.mode:I").
    const std::map<std::string, int>& lookups() const { return lookups_; }
    // The JVM object behind a handle (a global reference owned by the bridge), or nullptr.
    jobject object(engine::NativeRef ref) const;

  private:
    struct Held {
        jobject object;         // global reference
        std::string className;  // the name it was found or declared by
        jlong callback = 0;     // the handler's handle for callback objects
    };
    using MemberKey = std::tuple<std::uint64_t, bool, std::string, std::string>;

    JNIEnv* env() const;
    engine::NativeRef hold(JNIEnv* env, jobject local, std::string className, jlong callback = 0);
    const Held* held(engine::NativeRef ref) const;
    jclass loadClass(JNIEnv* env, std::string_view qualifiedName, std::string& error);
    jclass proxyClass(JNIEnv* env, const CallbackProxy& proxy, std::string& error);
    jmethodID methodId(JNIEnv* env, engine::NativeRef owner, jclass cls, bool isStatic,
                       std::string_view name, const std::string& signature, std::string& error);
    jfieldID fieldId(JNIEnv* env, engine::NativeRef owner, jclass cls, std::string_view name,
                     const std::string& signature, std::string& error);
    engine::NativeResult invoke(engine::NativeRef target, bool isStatic, std::string_view method,
                                engine::NativeKind returns,
                                std::span<const engine::NativeValue> arguments,
                                std::string_view returnType);

    JavaVM* vm_;
    jobject loader_ = nullptr;  // global reference
    jmethodID loadClass_ = nullptr;
    std::unordered_map<std::uint64_t, Held> held_;
    std::uint64_t next_ = 1;
    std::map<MemberKey, jmethodID> methods_;
    std::map<MemberKey, jfieldID> fields_;
    std::map<std::string, jclass, std::less<>> proxies_;  // global references, natives registered
    std::map<std::string, jmethodID, std::less<>> proxyConstructors_;
    std::map<std::string, int> lookups_;
};

}  // namespace platform_jni
