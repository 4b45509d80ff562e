/*
 * Turns dialog requests into calls on the native plug-in and brings the tapped button back to a
 * handler. The public show methods only pack their arguments; request() checks the bridge, obtains
 * the plug-in object, makes a callback object, appends it and calls. NativePluginManager resolves
 * class, activity and instance in that order and keeps the class and instance once obtained, so a
 * failed look-up is tried again at the next request. Its errors travel up as text for request() to
 * log.
 */
#include "framework/ui/android_ui.h"

#include <memory>
#include <utility>

#include "engine/log.h"

namespace NorrikPlugin::UI {

namespace {

// Callers may pass no string when they do not want the reason.
void fail(std::string_view what, std::string_view error, std::string* out) {
    if (out != nullptr) *out = std::string(what) + ": " + std::string(error);
}

}  // namespace

engine::NativeRef NativePluginManager::PluginClass(std::string* error) {
    if (_pluginClass) return _pluginClass;
    const engine::NativeRef cls = bridge_.findClass(pluginName);
    if (!cls) {
        fail("no class " + std::string(pluginName), "not found", error);
        return {};
    }
    // The plug-in draws on the game's activity: hand it over before the first getInstance.
    const engine::NativeRef player = bridge_.findClass(playerClassName);
    const engine::NativeResult activity = bridge_.getStaticField(
        player, "currentActivity", engine::NativeKind::Object, "android.app.Activity");
    if (!activity.ok()) {
        fail("reading the current activity", activity.error, error);
        return {};
    }
    const engine::NativeResult set = bridge_.setStaticField(cls, "mainActivity", activity.value);
    if (!set.ok()) {
        fail("setting mainActivity", set.error, error);
        return {};
    }
    // Kept only once the activity is handed over, so a cached class implies that mainActivity was
    // set.
    _pluginClass = cls;
    return _pluginClass;
}

engine::NativeRef NativePluginManager::PluginInstance(std::string* error) {
    if (_pluginInstance) return _pluginInstance;
    // On failure PluginClass() has already filled in the error.
    const engine::NativeRef cls = PluginClass(error);
    if (!cls) return {};
    const engine::NativeResult got =
        bridge_.callStatic(cls, "getInstance", engine::NativeKind::Object, {}, pluginName);
    // get_if gives null when the result holds another kind of value, so a call that succeeds
    // without an object is told apart from one that failed: the logged line then ends in
    // "getInstance: no object".
    const auto* object = std::get_if<engine::NativeObjectArg>(&got.value);
    if (!got.ok() || object == nullptr || !object->object) {
        fail("getInstance", got.ok() ? "no object" : got.error, error);
        return {};
    }
    _pluginInstance = object->object;
    return _pluginInstance;
}

void DialogCallback::onButtonTapped(const std::string& btn) const {
    engine::Log::debug("Button tapped: " + btn);
    if (alertHandler) alertHandler(btn);
}

bool AndroidUI::showDialog(const std::vector<std::string>& strings, Handler handler) {
    // The braces make the whole list one argument; the consent dialogs pass two separate strings
    // instead.
    return request("showDialog", {strings}, std::move(handler));
}

bool AndroidUI::showParentalDialog(const std::vector<std::string>& strings, Handler handler) {
    return request("showParentalDialog", {strings}, std::move(handler));
}

bool AndroidUI::showConsentDialog(const std::string& serviceUrl, const std::string& privacyUrl,
                                  Handler handler) {
    return request("showConsentDialog", {serviceUrl, privacyUrl}, std::move(handler));
}

bool AndroidUI::showConsentUpdateDialog(const std::string& url, const std::string& status,
                                        Handler handler) {
    return request("showConsentUpdateDialog", {url, status}, std::move(handler));
}

bool AndroidUI::request(std::string_view method, std::vector<engine::NativeValue> arguments,
                        Handler handler) {
    const std::string what = "native dialog \"" + std::string(method) + "\"";
    if (!bridge_.available()) {
        engine::Log::error(what + " not shown: the native bridge is unavailable");
        return false;
    }
    std::string error;
    const engine::NativeRef plugin = plugin_.PluginInstance(&error);
    if (!plugin) {
        engine::Log::error(what + " not shown: " + error);
        return false;
    }
    // Shared, because the lambda may be copied and must keep the handler alive after request()
    // returns.
    auto callback = std::make_shared<DialogCallback>(std::move(handler));
    const engine::NativeRef callbackObject = callbacks_.make(
        DialogCallback::interfaceName,
        [callback](std::string_view name,
                   std::span<const engine::NativeValue> args) -> engine::NativeValue {
            if (name != "onButtonTapped") return {};
            // A missing or non-string argument still reaches the handler, as an empty button name.
            const auto* btn = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
            callback->onButtonTapped(btn != nullptr ? *btn : std::string());
            return {};
        });
    if (!callbackObject) {
        engine::Log::error(what + " not shown: no callback object");
        return false;
    }
    arguments.emplace_back(
        engine::NativeObjectArg{callbackObject, std::string(DialogCallback::interfaceName)});
    const engine::NativeResult result =
        bridge_.call(plugin, method, engine::NativeKind::Void, arguments);
    if (!result.ok()) {
        engine::Log::error(what + " failed: " + result.error);
        // After a failed call the callback object is given up at once instead of being kept, and
        // the caller learns of the failure from the return value.
        callbacks_.drop(callbackObject);
        return false;
    }
    // The plug-in keeps the callback object; it stays until this side is gone.
    return true;
}

}  // namespace NorrikPlugin::UI
