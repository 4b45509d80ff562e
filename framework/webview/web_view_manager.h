#pragma once
// The framework's in-app web view, reached as PluginManager::Instance(engine)->webView(): every
// operation is forwarded to the web-view side of the native plug-in. It checks nothing itself;
// a request the bridge cannot make is reported and dropped there.
#include <string>

#include "framework/multicast_event.h"
#include "framework/webview/android_wv.h"

namespace NorrikPlugin::WebView {

class WebViewManager {
  public:
    using WebViewClosed = std::function<void(bool status)>;
    using WebViewClosedEvent = MulticastEvent<bool>;

    explicit WebViewManager(engine::NativeBridge& bridge);

    // Loads `webURL` without showing it. Every address the page then navigates to is passed to
    // `redir` first (on the plug-in's thread): an empty answer is not followed. `handler` is
    // kept with the callback and never called.
    void loadWebView(const std::string& webURL, AndroidWV::Redirect redir,
                     AndroidWV::Handler handler);
    // Shows the page loaded last.
    void displayWebView();
    // Takes the web view off the screen.
    void closeWebView();
    // False where no web view can be had (no display, headless): show nothing that needs one.
    bool available() const { return webView.available(); }

    AndroidWV webView;
    // A subscription point only: the manager never raises it.
    WebViewClosedEvent webViewClosed;
};

}  // namespace NorrikPlugin::WebView
