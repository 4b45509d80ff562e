/*
 * Stands in for the native side of the bridge: calls succeed without doing anything, and the test
 * reads afterwards what was asked for. Classes, objects and callbacks all get their references
 * from one counter, so an id belongs to one of them only. A test takes a recorded Call and passes
 * it to tap(), which finds the callback among the arguments and runs its handler.
 */
#pragma once
// A native side that is there: it hands out classes and objects, records every call and keeps
// the callback handlers so that a test can answer as the plug-in would.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/native_bridge.h"

namespace tk_test {

class RecordingBridge final : public engine::NativeBridge {
  public:
    struct Call {
        std::string method;
        std::vector<engine::NativeValue> arguments;
    };

    bool available() const override { return true; }
    engine::NativeRef findClass(std::string_view name) override {
        // Each lookup is recorded and gets a new reference, even for a name seen before.
        classLookups.emplace_back(name);
        return next();
    }
    engine::NativeResult getStaticField(engine::NativeRef, std::string_view, engine::NativeKind,
                                        std::string_view declared) override {
        // The object carries the declared type passed in; the class and the field name are not
        // looked at.
        return {engine::NativeObjectArg{next(), std::string(declared)}, {}};
    }
    engine::NativeResult setStaticField(engine::NativeRef, std::string_view field,
                                        const engine::NativeValue&) override {
        // Only the field's name is kept, not the value.
        fieldsSet.emplace_back(field);
        return {};
    }
    engine::NativeResult callStatic(engine::NativeRef, std::string_view method, engine::NativeKind,
                                    std::span<const engine::NativeValue>,
                                    std::string_view) override {
        // Only the method name is recorded, and the result has the same type name whichever method
        // is called.
        staticCalls.emplace_back(method);
        return {engine::NativeObjectArg{next(), "com.norrik.nubrix.NorrikPlugin"}, {}};
    }
    engine::NativeResult call(engine::NativeRef, std::string_view method, engine::NativeKind,
                              std::span<const engine::NativeValue> arguments,
                              std::string_view) override {
        // The arguments are copied, because the span only views the caller's memory and the record
        // must outlive the call.
        calls.push_back({std::string(method), {arguments.begin(), arguments.end()}});
        return {};
    }
    engine::NativeRef createCallback(std::string_view interfaceName, Handler handler) override {
        const engine::NativeRef ref = next();
        // Stored under the id of the returned reference, which is how tap() finds the handler
        // again.
        callbacks[ref.id] = {std::string(interfaceName), std::move(handler)};
        return ref;
    }
    // Callbacks stay in the map, so tap() still works after the engine has released its reference.
    void release(engine::NativeRef) override {}

    // What the plug-in does when its dialog's button `btn` is tapped.
    void tap(const Call& c, const std::string& btn) {
        // The call's last argument must be the callback object. Another type makes std::get throw,
        // and an id not made by createCallback() makes at() throw.
        const auto& cb = std::get<engine::NativeObjectArg>(c.arguments.back());
        // A named value gives the span something to point at; it lives only until tap() returns.
        const engine::NativeValue arg = btn;
        callbacks.at(cb.object.id).handler("onButtonTapped", std::span(&arg, 1));
    }

    std::vector<std::string> classLookups, fieldsSet, staticCalls;
    std::vector<Call> calls;
    struct Callback {
        std::string interfaceName;
        Handler handler;
    };
    std::map<std::uint64_t, Callback> callbacks;

  private:
    // Counts up before use, so the first id is 1 and 0 is not handed out.
    engine::NativeRef next() { return {++last_}; }
    std::uint64_t last_ = 0;
};

}  // namespace tk_test
