/*
 * Runs the stored handlers for the plug-in's calls, testing each first because calling an empty
 * std::function throws std::bad_function_call; a missing redirect is logged and answered with
 * nullopt.
 */
#include "framework/webview/webview_callback.h"

#include "engine/log.h"

namespace NorrikPlugin::WebView {

void WebViewCallback::closeBrowserView(std::int32_t result) const {
    if (closeBrowserHandler) closeBrowserHandler(result);
}

std::optional<std::string> WebViewCallback::redirectURL(const std::string& url) const {
    engine::Log::debug("Redirecting to " + url);
    if (!redirect) {
        engine::Log::error("WebViewCallback: no redirect function; " + url + " is not followed");
        return std::nullopt;
    }
    return redirect(url);
}

}  // namespace NorrikPlugin::WebView
