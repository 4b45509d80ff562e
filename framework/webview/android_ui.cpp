/*
 * Turns each dialog request into one call on the Java plug-in object. The public methods only pack
 * their arguments, and request() does the rest: it finds the plug-in, wraps the handler in a
 * callback object from callbacks_ and makes the call. A failure at any of these steps ends in an
 * error line, and the caller gets no return value to check.
 */
#include "framework/webview/android_ui.h"

#include <memory>
#include <utility>

#include "engine/log.h"

namespace NorrikPlugin::UI {

// callbacks_ keeps a reference to the bridge, so the bridge must outlive this object.
AndroidUI::AndroidUI(engine::NativeBridge& bridge) : plugin_(bridge), callbacks_(bridge) {}

void AndroidUI::showDialog(const std::vector<std::string>& strings, Handler handler) {
    request("showDialog", {strings}, std::move(handler));
}

void AndroidUI::showParentalDialog(const std::vector<std::string>& strings, Handler handler) {
    request("showParentalDialog", {strings}, std::move(handler));
}

void AndroidUI::showConsentDialog(const std::string& serviceUrl, const std::string& privacyUrl,
                                  Handler handler) {
    // Two separate string arguments, so with the callback object the plug-in method receives
    // three.
    request("showConsentDialog", {serviceUrl, privacyUrl}, std::move(handler));
}

void AndroidUI::showConsentUpdateDialog(const std::string& url, const std::string& status,
                                        Handler handler) {
    request("showConsentUpdateDialog", {url, status}, std::move(handler));
}

void AndroidUI::request(std::string_view method, std::vector<engine::NativeValue> arguments,
                        Handler handler) {
    const std::string name(method);
    const engine::NativeRef plugin = plugin_.PluginInstance();
    if (!plugin) {
        engine::Log::error("AndroidUI." + name + ": no plug-in; request dropped");
        return;
    }
    auto callback = std::make_shared<const DialogCallback>(std::move(handler));
    // Made only once the plug-in is known, so a request dropped above leaves no callback object in
    // the keeper.
    const engine::NativeRef ref = callbacks_.make(
        DialogCallback::javaInterface,
        [callback](std::string_view called, std::span<const engine::NativeValue> args) {
            // Anything but exactly one string argument is reported as an empty button name.
            const auto* btn = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
            if (called == "onButtonTapped") callback->onButtonTapped(btn != nullptr ? *btn : "");
            return engine::NativeValue{};
        });
    if (!ref) {
        engine::Log::error("AndroidUI." + name + ": no callback object; request dropped");
        return;
    }
    arguments.emplace_back(engine::NativeObjectArg{ref, DialogCallback::javaInterface});
    const engine::NativeResult result =
        plugin_.bridge().call(plugin, method, engine::NativeKind::Void, arguments);
    if (!result.ok()) engine::Log::error("AndroidUI." + name + " failed: " + result.error);
}

}  // namespace NorrikPlugin::UI
