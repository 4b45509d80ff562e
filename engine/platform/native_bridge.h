#pragma once
// The bridge to the host platform's object world (on Android, Java): look up classes, read
// static fields, call static and instance methods, and make callback objects that implement a
// native interface and forward its calls to C++ handlers. Only an Android build has one; the
// null bridge is unavailable and every operation fails without calling back.
//
// Method signatures follow from the arguments and the asked return kind (with its declared type
// for objects, which the native side matches exactly). std::monostate stands for null where a
// string or an object is expected, in arguments, results and callback answers. Handles are owned
// by the bridge and stay valid until release(). Operations are called from the game loop; only
// callback handlers run elsewhere.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A class or object held by the bridge; 0 is none.
struct NativeRef {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const NativeRef&) const = default;
};

// An object argument with the type its parameter is declared with (e.g. "android.app.Activity").
struct NativeObjectArg {
    NativeRef object;
    std::string declaredType;
};

using NativeValue = std::variant<std::monostate, bool, std::int32_t, std::string,
                                 std::vector<std::string>, NativeObjectArg>;

enum class NativeKind { Void, Bool, Int, String, Object };

// What a call returns: `value` (monostate for Void; NativeObjectArg for Object), or `error`.
struct NativeResult {
    NativeValue value;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

class NativeBridge {
  public:
    // Handles one call of the interface: method name and arguments; the result goes back to
    // the caller (monostate for methods returning nothing). It runs on the thread the native
    // side calls from, which need not be the main thread: record, do not touch scene objects.
    using Handler =
        std::function<NativeValue(std::string_view method, std::span<const NativeValue> arguments)>;

    virtual ~NativeBridge() = default;

    virtual bool available() const = 0;
    // Whether one part of the native side can be had here (kDialogs, kWebView): a desktop
    // without a display has dialogs but no web view. An available bridge offers every part
    // unless it says otherwise.
    static constexpr std::string_view kDialogs = "dialogs";
    static constexpr std::string_view kWebView = "web view";
    virtual bool offers(std::string_view part) const {
        (void)part;
        return available();
    }
    // A class by its qualified name ("com.example.Plugin"); none when it cannot be found.
    virtual NativeRef findClass(std::string_view qualifiedName) = 0;
    virtual NativeResult getStaticField(NativeRef cls, std::string_view field, NativeKind kind,
                                        std::string_view declaredType = {}) = 0;
    virtual NativeResult setStaticField(NativeRef cls, std::string_view field,
                                        const NativeValue& value) = 0;
    // `returnType` is the declared type of an Object result (e.g. "com.example.Plugin").
    virtual NativeResult callStatic(NativeRef cls, std::string_view method, NativeKind returns,
                                    std::span<const NativeValue> arguments,
                                    std::string_view returnType = {}) = 0;
    virtual NativeResult call(NativeRef object, std::string_view method, NativeKind returns,
                              std::span<const NativeValue> arguments,
                              std::string_view returnType = {}) = 0;
    // A new object implementing `interfaceName` whose methods call `handler`; none on failure.
    // Releasing it stops further calls reaching `handler`; one already running may finish.
    virtual NativeRef createCallback(std::string_view interfaceName, Handler handler) = 0;
    virtual void release(NativeRef ref) = 0;
};

}  // namespace engine
