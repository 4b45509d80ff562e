#pragma once
// The web-view operations of the Java plug-in: each becomes one call on the plug-in object; the
// operations that pass a callback make a new one for that call. The plug-in calls back on its
// own thread. A request the bridge cannot make is reported and dropped.
#include <cstdint>
#include <string>

#include "framework/webview/callback_keeper.h"
#include "framework/webview/native_plugin_manager.h"
#include "framework/webview/webview_callback.h"

namespace NorrikPlugin::WebView {

class AndroidWV {
  public:
    using Redirect = WebViewCallback::Redirect;
    using Handler = WebViewCallback::UrlHandler;
    using CloseBrowserHandler = WebViewCallback::CloseBrowserHandler;

    explicit AndroidWV(engine::NativeBridge& bridge);

    // Shows `webURL` at once ("showBrowserView"). `redir` is required.
    void openWebView(const std::string& webURL, std::int32_t pixelScale, Redirect redir,
                     Handler handler);
    // Loads `url` without showing it ("loadWebView"). `redir` is required.
    void loadWebView(const std::string& url, std::int32_t pixelShift, Redirect redir,
                     Handler handler);
    // "closeBrowserView": the plug-in answers through `closeBrowserHandler`.
    void closeWebView(CloseBrowserHandler closeBrowserHandler);
    // "closeWebView": takes the web view off the screen.
    void closeWebView();
    // "displayWebView": shows the page loaded last.
    void displayWebView();
    // Whether the native side has a web view at all (a desktop without a display has none).
    bool available() const;

  private:
    void request(std::string_view method, std::vector<engine::NativeValue> arguments,
                 std::shared_ptr<const WebViewCallback> callback);
    void showPage(std::string_view method, const std::string& url, std::int32_t pixels,
                  Redirect redir, Handler handler);

    NativePluginManager plugin_;
    CallbackKeeper callbacks_;
};

}  // namespace NorrikPlugin::WebView
