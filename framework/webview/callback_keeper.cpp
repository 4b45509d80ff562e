/*
 * Hands out callback objects whose calls must pass a shared lifeline before they reach the
 * handler. make() records each object it creates, and drop() gives a single one back. revoke()
 * closes the lifeline for good, so make() returns an empty reference from then on.
 */
#include "framework/webview/callback_keeper.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/log.h"

namespace NorrikPlugin {

CallbackKeeper::CallbackKeeper(engine::NativeBridge& bridge)
    : bridge_(bridge), lifeline_(std::make_shared<CallbackLifeline>()) {}

CallbackKeeper::~CallbackKeeper() {
    revoke();
}

engine::NativeRef CallbackKeeper::make(std::string_view javaInterface,
                                       engine::NativeBridge::Handler handler) {
    if (lifeline_->closed()) return {};
    // The bridge may keep (and call) its copy after this keeper is gone: it holds the lifeline,
    // not the keeper.
    auto guarded = [lifeline = lifeline_, handler = std::move(handler)](
                       std::string_view method,
                       std::span<const engine::NativeValue> arguments) -> engine::NativeValue {
        // Must stay in scope until the handler returns: while it exists, close() on another thread
        // waits.
        const CallbackLifeline::Call call(*lifeline);
        if (!call) return {};
        return handler(method, arguments);
    };
    const engine::NativeRef ref = bridge_.createCallback(javaInterface, std::move(guarded));
    if (!ref) {
        engine::Log::error("CallbackKeeper: no callback object for " + std::string(javaInterface));
        return {};
    }
    made_.push_back(ref);
    return ref;
}

void CallbackKeeper::drop(engine::NativeRef ref) {
    const auto it = std::find(made_.begin(), made_.end(), ref);
    // An unknown or already dropped reference is ignored, so nothing is released twice.
    if (it == made_.end()) return;
    made_.erase(it);
    bridge_.release(ref);
}

void CallbackKeeper::revoke() {
    // Closing comes first, so handlers on other threads have finished before their objects are
    // released. Clearing the list makes a second revoke(), such as the destructor's, harmless.
    lifeline_->close();
    for (const engine::NativeRef ref : made_) bridge_.release(ref);
    made_.clear();
}

}  // namespace NorrikPlugin
