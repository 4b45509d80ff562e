/*
 * Plays a short video for one randomly chosen app inside a UI tile and sends a tap on to that
 * app's link. start() looks up the tile's parts and, if fetching is allowed, runs DownloadXML,
 * which fills URLs_, sets CurrentPlaying_ and then waits for DownloadVideo. That one stores the
 * file and gives its path to the player, while update() polls the player every frame and starts it
 * once it is prepared. OnTapped reads the same CurrentPlaying_, so it works as soon as an entry is
 * chosen, even if the video fails later.
 */
#include "framework/moreapps/more_apps_video.h"

// game_object.h first: field_codec.h uses GameObject without including it.
#include "engine/game_object.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/content/registry.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "engine/settings.h"
#include "engine/ui/button.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/video/video_player.h"
#include "framework/moreapps/fetch.h"
#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_thumb.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "framework/ui/ui_manager.h"
#include "framework/utilities.h"

namespace NorrikPlugin::MoreApps {
namespace fs = std::filesystem;

namespace {

// The first descendant of `root` named `name` (inactive ones too) with a component T.
template <class T>
engine::ComponentRef<T> descendant(const engine::GameObject& root, std::string_view name) {
    // Depth first, and `root` itself is not tested. A child with the right name but without the
    // component does not end the search: its own children are tried next, then its siblings.
    for (engine::GameObject* child : root.children()) {
        if (child->name() == name) {
            if (T* t = child->getComponent<T>()) return engine::ComponentRef<T>(child->ref(), t);
        }
        if (auto found = descendant<T>(*child, name)) return found;
    }
    return {};
}

std::string failure(const engine::WebResponse& response) {
    return response.error.empty() ? std::string("no answer") : response.error;
}

}  // namespace

// No fields are registered: start() finds the parts by object name instead.
void MoreAppsVideo::reflect(engine::content::Fields<MoreAppsVideo>&) {}

void MoreAppsVideo::hideContent() {
    // The tile's own object stays active; its direct children are switched off.
    for (engine::GameObject* child : gameObject().children()) child->setActive(false);
}

void MoreAppsVideo::start() {
    // Each part may be missing from the layout, so the code below and the later steps test these
    // references before use.
    GameText_ = descendant<engine::Text>(gameObject(), "GameText");
    ImageObj_ = descendant<engine::RawImage>(gameObject(), "ImageObj");
    Screen_ = descendant<engine::VideoPlayer>(gameObject(), "Screen");
    if (auto* button = gameObject().getComponent<engine::Button>()) {
        button->addListener([this] { OnTapped(); });
    }
    if (Screen_) {
        // Into the tile's picture, never over the camera's view.
        Screen_->renderMode = engine::VideoRenderMode::RenderTexture;
        // Playback is started by update() once the player is prepared, so it must not begin by
        // itself.
        Screen_->playOnAwake = false;
        Screen_->isLooping = true;
    }
    engine::Engine& e = engine();
    const bool optedOut = e.settings().getInt(MoreAppsThumb::kOptOutSetting, 0) == 1;
    // Read once here; a connection that comes back later does not start the download.
    InternetON_ = e.platform().device->reachability() != engine::NetworkReachability::NotReachable;
    if (!InternetON_ || optedOut || isPlaceholderHost(NorrikPluginConfig::values().videoHost)) {
        hideContent();
        return;
    }
    // Nothing shows until a video is ready.
    if (GameText_) GameText_->text.clear();
    startSequence(DownloadXML());
}

engine::Sequence MoreAppsVideo::DownloadXML() {
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(engine(), engine::WebRequest::get(NorrikPluginConfig::VIDEO_XML_URL()), fetched);
    if (!fetched->response.succeeded()) {
        engine::Log::warning("MoreAppsVideo: video feed download failed: " +
                             failure(fetched->response));
        hideContent();
        co_return;
    }
    VideoFeed feed = readVideoFeed(fetched->response.text());
    // Problems are just logged; the entries that could be read are still used.
    for (const std::string& p : feed.problems) engine::Log::warning("MoreAppsVideo: feed: " + p);
    URLs_ = std::move(feed.entries);
    if (URLs_.empty()) {
        hideContent();
        co_return;
    }
    // The index is used unchecked on the next line, so this relies on the upper bound being
    // exclusive: three entries give 0, 1 or 2.
    CurrentPlaying_ = engine().random().range(0, static_cast<int>(URLs_.size()));
    const URL& chosen = URLs_[static_cast<std::size_t>(CurrentPlaying_)];
    if (GameText_) GameText_->text = chosen.AppName;
    co_await DownloadVideo(chosen.Video);
}

engine::Sequence MoreAppsVideo::DownloadVideo(std::string link) {
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(engine(), engine::WebRequest::get(link), fetched);
    if (!fetched->response.succeeded()) {
        engine::Log::warning("MoreAppsVideo: video download failed: " + failure(fetched->response));
        co_return;  // the picture keeps its authored look; the name stays
    }
    // The file name is fixed, so each new video replaces the last one and the cache doesn't grow.
    const fs::path file = engine().persistentDataPath() / "MoreApps" / kVideoFolder / kVideoFile;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    // If the folder can't be made, the write is not tried and `ec` supplies the logged reason;
    // otherwise `error` does.
    if (ec || !replaceFileAtomically(file, fetched->response.bytes, error)) {
        engine::Log::warning("MoreAppsVideo: cannot keep the video: " +
                             (ec ? ec.message() : error));
        co_return;
    }
    // The tile's player may have gone during the download, so it is tested again before use.
    if (!Screen_) co_return;
    // Absolute: a relative data folder would otherwise be looked for among the content files.
    Screen_->url = fs::absolute(file, ec).string();
    Screen_->prepare();
}

void MoreAppsVideo::update() {
    engine::VideoPlayer* screen = Screen_.get();
    // Until DownloadVideo has called prepare() and the player has finished with it, each frame
    // ends here and the picture keeps its authored look.
    if (screen == nullptr || !screen->isPrepared()) return;
    if (engine::RawImage* image = ImageObj_.get()) {
        // Full white at full opacity, so an authored tint or transparency doesn't alter the video.
        image->color = {1.f, 1.f, 1.f, 1.f};
        image->video = Screen_;
    }
    // Tested every frame, so a player that has stopped is started again.
    if (!screen->isPlaying()) screen->play();
    videoReady_ = true;
}

void MoreAppsVideo::OnTapped() {
    // CurrentPlaying_ is -1 until DownloadXML has chosen, so an early tap ends here.
    if (CurrentPlaying_ < 0 || static_cast<std::size_t>(CurrentPlaying_) >= URLs_.size()) return;
    PluginManager* plugin = PluginManager::Instance(engine());
    if (plugin == nullptr || plugin->ui() == nullptr) return;
    // The suffix begins with "&", so AppLink must already contain a query for it to extend.
    plugin->ui()->OpenThroughGate(URLs_[static_cast<std::size_t>(CurrentPlaying_)].AppLink +
                                  kReferrerSuffix);
}

}  // namespace NorrikPlugin::MoreApps
