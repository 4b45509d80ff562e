/*
 * Drives the plug-in's web view and routes its answers back to the game's functions. Page requests
 * go through showPage(), which insists on a redirect function, and then request(), which the close
 * and display operations call directly. request() attaches a callback object only when it is given
 * a callback. Answers come in through dispatch(), which picks the WebViewCallback method by name.
 */
#include "framework/webview/android_wv.h"

#include <memory>
#include <utility>

#include "engine/log.h"

namespace NorrikPlugin::WebView {
namespace {

// Runs inside the callback object's handler, on the thread the plug-in calls from. An unknown
// method name is ignored and answered with an empty value.
engine::NativeValue dispatch(const WebViewCallback& callback, std::string_view method,
                             std::span<const engine::NativeValue> args) {
    if (method == "closeBrowserView") {
        // A missing, extra or differently typed argument counts as result 0, so the close is still
        // reported.
        const auto* result = args.size() == 1 ? std::get_if<std::int32_t>(&args[0]) : nullptr;
        callback.closeBrowserView(result != nullptr ? *result : 0);
        return {};
    }
    if (method == "redirectURL") {
        const auto* url = args.size() == 1 ? std::get_if<std::string>(&args[0]) : nullptr;
        std::optional<std::string> target = callback.redirectURL(url != nullptr ? *url : "");
        // No target gives the plug-in an empty value, which is distinct from a string that happens
        // to be empty.
        if (!target) return {};
        return std::move(*target);
    }
    return {};
}

}  // namespace

AndroidWV::AndroidWV(engine::NativeBridge& bridge) : plugin_(bridge), callbacks_(bridge) {}

void AndroidWV::openWebView(const std::string& webURL, std::int32_t pixelScale, Redirect redir,
                            Handler handler) {
    showPage("showBrowserView", webURL, pixelScale, std::move(redir), std::move(handler));
}

void AndroidWV::loadWebView(const std::string& url, std::int32_t pixelShift, Redirect redir,
                            Handler handler) {
    showPage("loadWebView", url, pixelShift, std::move(redir), std::move(handler));
}

void AndroidWV::closeWebView(CloseBrowserHandler closeBrowserHandler) {
    // Unlike the overload without parameters, this calls a different plug-in method and passes a
    // callback object as its sole argument.
    request("closeBrowserView", {},
            std::make_shared<const WebViewCallback>(std::move(closeBrowserHandler)));
}

void AndroidWV::closeWebView() {
    request("closeWebView", {}, nullptr);
}

void AndroidWV::displayWebView() {
    request("displayWebView", {}, nullptr);
}

// Asks the bridge directly, without fetching the plug-in object.
bool AndroidWV::available() const {
    return plugin_.bridge().offers(engine::NativeBridge::kWebView);
}

void AndroidWV::showPage(std::string_view method, const std::string& url, std::int32_t pixels,
                         Redirect redir, Handler handler) {
    if (!redir) {
        engine::Log::error("AndroidWV." + std::string(method) +
                           ": a redirect function is required; request dropped");
        return;
    }
    auto callback = std::make_shared<WebViewCallback>(std::move(handler));
    // Set while the callback is still private to this call; from request() on it is shared as
    // const and may be read on the plug-in's thread.
    callback->redirect = std::move(redir);
    request(method, {url, pixels}, std::move(callback));
}

void AndroidWV::request(std::string_view method, std::vector<engine::NativeValue> arguments,
                        std::shared_ptr<const WebViewCallback> callback) {
    const std::string name(method);
    const engine::NativeRef plugin = plugin_.PluginInstance();
    if (!plugin) {
        engine::Log::error("AndroidWV." + name + ": no plug-in; request dropped");
        return;
    }
    // A null callback adds no argument: displayWebView is called with none, while showBrowserView
    // gets the URL, the pixel value and the callback object, three in that order.
    if (callback) {
        const engine::NativeRef ref = callbacks_.make(
            WebViewCallback::javaInterface,
            [callback](std::string_view called, std::span<const engine::NativeValue> args) {
                return dispatch(*callback, called, args);
            });
        if (!ref) {
            engine::Log::error("AndroidWV." + name + ": no callback object; request dropped");
            return;
        }
        arguments.emplace_back(engine::NativeObjectArg{ref, WebViewCallback::javaInterface});
    }
    const engine::NativeResult result =
        plugin_.bridge().call(plugin, method, engine::NativeKind::Void, arguments);
    if (!result.ok()) engine::Log::error("AndroidWV." + name + " failed: " + result.error);
}

}  // namespace NorrikPlugin::WebView
