#pragma once
// The game's end of the plug-in's "com.norrik.nubrix.WebViewCallback". The plug-in calls it on a
// thread of its own and the handlers run there: they may record and set flags, never touch
// scene objects.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace NorrikPlugin::WebView {

class WebViewCallback {
  public:
    static constexpr const char* javaInterface = "com.norrik.nubrix.WebViewCallback";
    using CloseBrowserHandler = std::function<void(std::int32_t result)>;
    using UrlHandler = std::function<void(const std::string& url)>;
    // The address to load for a navigation (the same one to allow it), or nullopt: not followed.
    using Redirect = std::function<std::optional<std::string>(const std::string& url)>;

    // Each constructor sets only its own field.
    explicit WebViewCallback(CloseBrowserHandler closeBrowserHandlerIn)
        : closeBrowserHandler(std::move(closeBrowserHandlerIn)) {}
    explicit WebViewCallback(UrlHandler urlHandlerIn) : urlHandler(std::move(urlHandlerIn)) {}

    // Calls closeBrowserHandler with `result` when set.
    void closeBrowserView(std::int32_t result) const;
    // Writes "Redirecting to <url>" and answers with redirect's result; without a redirect
    // function (a request the web view operations refuse) the navigation is not followed.
    std::optional<std::string> redirectURL(const std::string& url) const;

    CloseBrowserHandler closeBrowserHandler;
    UrlHandler urlHandler;  // carried, never called
    Redirect redirect;      // set by the creator after construction
};

}  // namespace NorrikPlugin::WebView
