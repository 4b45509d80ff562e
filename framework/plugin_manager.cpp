#include "framework/plugin_manager.h"

#include <algorithm>
#include <utility>

#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/assets/asset_manager.h"
#include "framework/localization/localization_manager.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_resources.h"
#include "framework/ui/ui_manager.h"
#include "framework/webview/web_view_manager.h"

namespace NorrikPlugin {

std::vector<PluginManager*> PluginManager::_instances;

PluginManager::PluginManager() = default;

PluginManager::~PluginManager() {
    release();
}

PluginManager* PluginManager::find(const engine::Engine& engine) {
    for (PluginManager* m : _instances) {
        if (&m->engine() == &engine) return m;
    }
    return nullptr;
}

void PluginManager::release() {
    std::erase(_instances, this);
}

PluginManager* PluginManager::Instance(engine::Engine& engine) {
    if (PluginManager* m = find(engine)) return m;
    // Adding the component runs its creation step at once, which registers it.
    engine.createObject("NorrikPlugin").addComponent<PluginManager>();
    return find(engine);
}

void PluginManager::awake() {
    if (PluginManager* existing = find(engine()); existing != nullptr && existing != this) {
        // A scene carried a second manager: it goes, with its object, and creates nothing.
        engine().destroy(gameObject());
        return;
    }
    _instances.push_back(this);
    engine().dontDestroyOnLoad(gameObject());
    if (!NorrikPluginConfig::loaded()) NorrikPluginConfig::load(engine().persistentDataPath());
    placeResources();
    createServices();
}

void PluginManager::placeResources() {
    engine::GameObject* resources = engine().find("PluginResources");
    if (resources == nullptr) {
        const engine::content::ContentLibrary* library = engine().content();
        const engine::content::Template* tmpl =
            library != nullptr ? library->findTemplate("PluginResources") : nullptr;
        if (tmpl == nullptr) {
            engine::Log::debug("PluginManager: no \"PluginResources\" template");
            return;
        }
        resources = &engine().instantiate(*tmpl, engine::Vec3(0.f));
    }
    // Under the manager it survives scene loads too.
    resources->setParent(&gameObject());
    _resources = resources->getComponent<PluginResources>();
}

void PluginManager::createServices() {
    // Each service is stored before the next is created, since later ones reach earlier ones
    // through their owner, this manager:
    //   1. LocalizationManager -> _localization
    //   2. UIManager           -> _ui
    //   3. AnalyticsManager    -> _analytics      (starts the analytics client)
    //   4. WebViewManager      -> _webView        (joins with the web view)
    //   5. MoreAppsThumb       -> _moreAppsThumb  (joins with the cross-promotion; last, since
    //                                              its constructor starts the feed download)
    _localization = std::make_unique<Localization::CSV::LocalizationManager>(
        engine(), NorrikPluginConfig::LOCALIZATION_FILE);
    _ui = std::make_unique<UI::UIManager>(*this);
    _analytics = std::make_unique<Analytics::AnalyticsManager>(*this);
    _webView = std::make_unique<WebView::WebViewManager>(*engine().platform().bridge);
    _moreAppsThumb = std::make_unique<MoreApps::MoreAppsThumb>(*this);
}

void PluginManager::update() {
    if (find(engine()) != this) return;
    std::uint64_t closes = moreAppsClose_.take();
    if (_moreAppsThumb) closes += _moreAppsThumb->takeFrameNotices();
    if (closes == 0) return;
    if (webViewClosed.hasSubscribers()) webViewClosed.raise(true);
}

void PluginManager::onDestroy() {
    release();
}

std::unique_ptr<AssetManager> PluginManager::GetAssetManager(std::string uri) {
    return std::make_unique<AssetManager>(*this, std::move(uri));
}

engine::Canvas* PluginManager::FetchCanvas() const {
    return engine().findComponent<engine::Canvas>();
}

void PluginManager::RunAsSequence(std::function<void()> action) {
    startSequence(ActionSequence(std::move(action)));
}

engine::Sequence PluginManager::ActionSequence(std::function<void()> action) {
    if (action) action();
    co_await engine::NextFrame{};
}

}  // namespace NorrikPlugin
