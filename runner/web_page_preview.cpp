/*
 * Shows a web page in the framework's web view and sorts each navigation into going back, a store
 * link or an ordinary page. The redirect function closes the view for the first two and leaves a
 * note in a shared Heard. WebPagePreview, a component on the plug-in's game object, picks the note
 * up in update() and hands a store link to the parental gate. This keeps logging and UI work on
 * the game loop.
 */
#include "runner/web_page_preview.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/platform/native_bridge.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/webview/web_view_manager.h"

namespace {

// What the redirect function saw, set on the plug-in's thread; shared with the function, which
// may run after the component is gone.
struct Heard {
    // Guards storeLink; back is atomic and needs no lock.
    std::mutex mutex;
    std::optional<std::string> storeLink;
    std::atomic<bool> back{false};
};

// Acts on the game loop on what the redirect function heard.
class WebPagePreview : public engine::Component {
  public:
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();

    void update() override {
        // exchange reads and clears the flag in one step, so each closing is logged once.
        if (heard->back.exchange(false)) engine::Log::debug("web page: closed by its back link");
        std::optional<std::string> store;
        {
            // Only the swap happens under the lock, so the plug-in's thread does not wait for the
            // logging or the gate. The swap also empties storeLink, so a link is handled once.
            std::lock_guard lock(heard->mutex);
            store.swap(heard->storeLink);
        }
        if (!store) return;
        engine::Log::debug("web page: store link caught, not opened: " + *store);
        NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine());
        if (plugin != nullptr && plugin->ui() != nullptr) plugin->ui()->OpenThroughGate(*store);
    }
};

bool contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

}  // namespace

// The query and fragment are cut off first, so "page/back?x=1" counts as back while
// "page?to=/back" does not. Back is tested before the store rules and wins when both match.
// Comparisons are case-sensitive.
PreviewNavigation classifyPreviewNavigation(const std::string& url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, "/back") == 0) {
        return PreviewNavigation::Back;
    }
    // rfind with position 0 matches only at the start of the address, which makes it a prefix
    // test.
    if (url.rfind("market:", 0) == 0 || url.rfind("itms-apps:", 0) == 0 ||
        contains(url, "play.google.com") || contains(url, "apps.apple.com") ||
        contains(path, "/store/")) {
        return PreviewNavigation::Store;
    }
    return PreviewNavigation::Follow;
}

void openWebPagePreview(engine::Engine& engine, const std::string& url) {
    NorrikPlugin::PluginManager* plugin = NorrikPlugin::PluginManager::Instance(engine);
    if (plugin == nullptr || plugin->webView() == nullptr) return;
    if (!engine.platform().bridge->offers(engine::NativeBridge::kWebView)) {
        engine::Log::warning("web page: no web view here; " + url + " is not shown");
        return;
    }
    auto& preview = plugin->gameObject().addComponent<WebPagePreview>();
    NorrikPlugin::WebView::WebViewManager* webView = plugin->webView();
    // The function holds its own share of Heard, so its notes stay valid even after the component
    // is destroyed. It returns nullopt for the navigations it catches and the unchanged address
    // for those to follow.
    webView->loadWebView(
        url,
        [heard = preview.heard, webView](const std::string& to) -> std::optional<std::string> {
            switch (classifyPreviewNavigation(to)) {
                case PreviewNavigation::Back:
                    heard->back = true;
                    webView->closeWebView();
                    return std::nullopt;
                case PreviewNavigation::Store: {
                    // The braces of this case end the lock before closeWebView() is called, so the
                    // view is not closed with the mutex held.
                    std::lock_guard lock(heard->mutex);
                    heard->storeLink = to;
                }
                    webView->closeWebView();
                    return std::nullopt;
                case PreviewNavigation::Follow:
                    break;
            }
            return to;
        },
        [](const std::string&) {});
    webView->displayWebView();
}
