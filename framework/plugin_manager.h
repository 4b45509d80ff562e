#pragma once
// The root of the framework: one component on its own "NorrikPlugin" object that survives every
// scene load, owns the framework's services and hosts every timed sequence the framework runs.
// Game code reaches it through PluginManager::Instance(engine), which creates it on first use;
// each engine has its own.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/sequence.h"
#include "framework/multicast_event.h"
#include "framework/notice_relay.h"

namespace engine {
class Canvas;
}

namespace NorrikPlugin {

class PluginResources;
class PlayerInfo;
namespace Analytics {
class AnalyticsManager;
}
namespace Localization::CSV {
class LocalizationManager;
}
class AssetManager;
namespace UI {
class UIManager;
}
namespace WebView {
class WebViewManager;
}
namespace MoreApps {
class MoreAppsThumb;
}

class PluginManager : public engine::Component {
  public:
    using WebViewClosed = std::function<void(bool status)>;
    using WebViewClosedEvent = MulticastEvent<bool>;

    static constexpr float version = 1.1f;

    PluginManager();
    ~PluginManager() override;

    // The manager of `engine`; creates the "NorrikPlugin" object on first use. nullptr on a
    // first use inside an open Engine::BuildScope (the new manager's creation step then waits
    // for the scope to close).
    static PluginManager* Instance(engine::Engine& engine);

    PluginResources* Resources() const { return _resources; }
    Analytics::AnalyticsManager* analytics() const { return _analytics.get(); }
    UI::UIManager* ui() const { return _ui.get(); }
    PlayerInfo* playerInfo() const { return _playerInfo; }
    WebView::WebViewManager* webView() const { return _webView.get(); }
    MoreApps::MoreAppsThumb* moreAppsThumb() const { return _moreAppsThumb.get(); }
    Localization::CSV::LocalizationManager* localization() const { return _localization.get(); }

    // Raised with status = true on the main thread, the frame after the cross-promotion web view
    // was closed. Subscribe and unsubscribe from any thread.
    WebViewClosedEvent webViewClosed;

    // Safe from any thread (the web view's redirect callback): the next frame's update() relays
    // the close to webViewClosed on the main thread.
    void requestWebViewClosedRelay() { moreAppsClose_.post(); }
    bool webViewClosedRelayPending() const { return moreAppsClose_.pending(); }

    // Diagnostic hook; discards its message, given in parts so that it is never put together.
    template <class... Parts>
    static void Log(const Parts&...) {}

    // Runs `action` now, inside a timed sequence hosted by the manager that lingers one frame.
    void RunAsSequence(std::function<void()> action);

    // A new content-bundle manager downloading from `uri` (the bundle name is appended); the
    // caller owns it.
    std::unique_ptr<AssetManager> GetAssetManager(std::string uri);
    // The first active UI root among the loaded objects, or nullptr.
    engine::Canvas* FetchCanvas() const;

    void awake() override;
    void update() override;
    void onDestroy() override;

  private:
    engine::Sequence ActionSequence(std::function<void()> action);
    void placeResources();
    void createServices();

    // The manager of each live engine that has one; main thread only.
    static std::vector<PluginManager*> _instances;
    static PluginManager* find(const engine::Engine& engine);
    void release();

    PluginResources* _resources = nullptr;
    // Owned services. Those not built yet stay nullptr; see createServices() for the order.
    std::unique_ptr<Localization::CSV::LocalizationManager> _localization;
    std::unique_ptr<UI::UIManager> _ui;
    std::unique_ptr<Analytics::AnalyticsManager> _analytics;
    std::unique_ptr<WebView::WebViewManager> _webView;
    std::unique_ptr<MoreApps::MoreAppsThumb> _moreAppsThumb;
    PlayerInfo* _playerInfo = nullptr;  // never filled: player information has its own singleton

    NoticeRelay moreAppsClose_;
};

}  // namespace NorrikPlugin
