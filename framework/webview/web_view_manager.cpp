/*
 * Passes load, show and close requests straight on to the AndroidWV member and keeps no state of
 * its own about them.
 */
#include "framework/webview/web_view_manager.h"

#include <utility>

namespace NorrikPlugin::WebView {

WebViewManager::WebViewManager(engine::NativeBridge& bridge) : webView(bridge) {}

void WebViewManager::loadWebView(const std::string& webURL, AndroidWV::Redirect redir,
                                 AndroidWV::Handler handler) {
    // The second argument is 0 for every load made through here.
    webView.loadWebView(webURL, 0, std::move(redir), std::move(handler));
}

void WebViewManager::displayWebView() {
    webView.displayWebView();
}

void WebViewManager::closeWebView() {
    webView.closeWebView();
}

}  // namespace NorrikPlugin::WebView
