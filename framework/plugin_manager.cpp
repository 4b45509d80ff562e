#include "framework/plugin_manager.h"

#include <utility>

#include "engine/content/library.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_resources.h"

namespace NorrikPlugin {

PluginManager* PluginManager::_instance = nullptr;

PluginManager::PluginManager() = default;

PluginManager::~PluginManager() {
    if (_instance == this) _instance = nullptr;
}

PluginManager* PluginManager::Instance() {
    if (_instance != nullptr) return _instance;
    engine::Engine* e = engine::Engine::current();
    if (e == nullptr) {
        engine::Log::error("PluginManager: no engine is running");
        return nullptr;
    }
    // Adding the component runs its creation step at once, which sets _instance.
    e->createObject("NorrikPlugin").addComponent<PluginManager>();
    return _instance;
}

void PluginManager::awake() {
    if (_instance != nullptr && _instance != this) {
        // A scene carried a second manager: it goes, with its object, and creates nothing.
        engine().destroy(gameObject());
        return;
    }
    _instance = this;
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
    // through Instance():
    //   1. LocalizationManager -> _localization   (joins with the CSV localisation)
    //   2. UIManager           -> _ui             (joins with the dialogs)
    //   3. AnalyticsManager    -> _analytics      (starts the analytics client)
    //   4. WebViewManager      -> _webView        (joins with the web view)
    //   5. MoreAppsThumb       -> _moreAppsThumb  (joins with the cross-promotion; last, since
    //                                              its constructor starts the feed download)
    _analytics = std::make_unique<Analytics::AnalyticsManager>();
}

void PluginManager::update() {
    if (_instance != this) return;
    if (!moreAppsClose_.exchange(false, std::memory_order_acq_rel)) return;
    if (webViewClosed.hasSubscribers()) webViewClosed.raise(true);
}

void PluginManager::onDestroy() {
    if (_instance == this) _instance = nullptr;
}

void PluginManager::RunAsSequence(std::function<void()> action) {
    startSequence(ActionSequence(std::move(action)));
}

engine::Sequence PluginManager::ActionSequence(std::function<void()> action) {
    if (action) action();
    co_await engine::NextFrame{};
}

}  // namespace NorrikPlugin
