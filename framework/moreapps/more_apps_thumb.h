#pragma once
// The cross-promotion service, reached as PluginManager::Instance(engine)->moreAppsThumb().
//
// Fetching: at construction it checks the version file, wipes the cache folders under
// <persistent data>/MoreApps when the version changed, and loads the feed from the cache or the
// content host; the bottom strip's icons are cached under MoreApps/Thumbs. Every cache file is
// written through a temporary file and a rename; names the feed gives are refused when they are
// no plain file name (cache_file_name.h).
//
// Showing: DisplayMoreAppsThumb puts one corner thumbnail, chosen by a weighted rotation, on a
// UI root; a tap shows its promotion page in the framework's web view. DisplayMoreAppsThumbBottom
// puts a strip of up to three icons at the bottom centre. Every way out of the app passes the
// parental gate (UIManager::OpenThroughGate): a store link the page navigates to, and each icon.
//
// A parent's opt-out (stored int "more_apps_opt_out" = 1) stops everything: nothing is fetched
// or shown. Main thread only, except the web view's redirect callback (see redirectURL()).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object_ref.h"
#include "engine/sequence.h"
#include "framework/moreapps/more_apps_feed.h"
#include "framework/moreapps/xml_content.h"
#include "framework/moreapps/xml_content_bottom.h"
#include "framework/multicast_event.h"

namespace engine {
class Canvas;
class Button;
class RawImage;
struct Texture;
}  // namespace engine

namespace NorrikPlugin {
class PluginManager;
}

namespace NorrikPlugin::MoreApps {

class MoreAppsThumb {
  public:
    using MoreAppsButtonClicked = std::function<void()>;
    using MoreAppsButtonClickedEvent = MulticastEvent<>;

    static constexpr const char* kOptOutSetting = "more_apps_opt_out";
    static constexpr const char* kVersionSetting = "version";
    static constexpr const char* kIndexSetting = "index";
    static constexpr const char* kFeedFile = "moreApps.xml";
    static constexpr std::size_t kMaxVersionBytes = 256;

    // Starts the launch sequence on `owner` (the feed's version check and download).
    explicit MoreAppsThumb(PluginManager& owner);
    ~MoreAppsThumb();
    MoreAppsThumb(const MoreAppsThumb&) = delete;
    MoreAppsThumb& operator=(const MoreAppsThumb&) = delete;

    // The corner thumbnail on `tempCanvas` (nullptr: the last one, else the scene's first),
    // shown only while the scene of `sceneBuildIndex` is active.
    void DisplayMoreAppsThumb(engine::Canvas* tempCanvas, int sceneBuildIndex);
    // The bottom strip on `tempCanvas`, shown only while the scene active now stays active.
    void DisplayMoreAppsThumbBottom(engine::Canvas* tempCanvas);

    // Raised on each tap of the corner thumbnail.
    MoreAppsButtonClickedEvent moreAppsButtonClickedHandler;

    // The corner button's click: reports "MoreApps_Clicked", advances the stored "index",
    // hides the thumbnail and shows the promotion page in the web view; without an in-app web
    // view the page opens outside the app through the parental gate instead.
    void OpenWebView();

    // The PluginManager's per-frame step: reports the redirects the web view passed on, closes
    // the web view when asked, and returns how many closes to relay to webViewClosed.
    std::uint64_t takeFrameNotices();

    bool optedOut() const;
    const std::filesystem::path& localMoreAppsPath() const { return localMoreAppsPath_; }
    bool readyToDisplay() const { return readyToDisplay_; }
    bool xmlReady() const { return xmlReady_; }
    bool versionIncreased() const { return versionIncreased_; }
    std::int32_t totalDisplay() const { return totalDisplay_; }
    const std::vector<std::int32_t>& priorities() const { return priorities_; }
    const std::vector<XmlContent>& xmlContents() const { return xmlContents_; }
    const std::vector<XmlContentBottom>& xmlContentBottoms() const { return xmlContentBottoms_; }
    // The corner entry's click link on show, and the store link waiting behind the gate.
    const std::string& url() const { return url_; }

    // The web view's redirect callback, on the native plug-in's thread: a "back" link or a
    // store link closes the page (nothing is returned, so the page does not follow it); any
    // other link is followed.
    std::optional<std::string> redirectURL(const std::string& link);

  private:
    struct Relay;

    engine::Sequence DownloadData();
    engine::Sequence IsVersionIncreased();
    engine::Sequence DownloadXmlData();
    void DownloadXmlContents();
    void InitializePrioritiesArray();
    engine::Sequence DownloadSprite(XmlContent entry);
    engine::Sequence DownloadSpriteBottom();
    engine::Sequence DownloadAndDisplayThumb();
    engine::Sequence DownloadAndDisplayThumbBottom(engine::ObjectRef canvas, int sceneBuildIndex);
    const XmlContent* GetXmlContent();
    void DisplayThumb();
    void WebViewClosed(bool status);

    engine::Canvas* selectCanvas(engine::Canvas* tempCanvas);
    // An in-app web view to show promotion pages in (the native plug-in is there).
    bool webViewAvailable() const;
    void wipeCacheFolders();
    bool writeCacheFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
    void hideCorner();

    PluginManager& owner_;
    std::filesystem::path localMoreAppsPath_;
    std::string url_;
    MoreAppsFeed xmlDoc_;
    std::vector<XmlContent> xmlContents_;
    std::vector<XmlContentBottom> xmlContentBottoms_;
    std::int32_t totalDisplay_ = 0;
    int buildIndex_ = -1;
    std::vector<std::int32_t> priorities_;
    bool versionIncreased_ = false;
    bool readyToDisplay_ = false;
    bool xmlReady_ = false;
    bool subscribed_ = false;
    engine::ObjectRef moreAppButton_;
    engine::ObjectRef canvas_;
    std::shared_ptr<const engine::Texture> buttonThumbSprite_;
    // Shared with the redirect callback, which may outlive this object on the plug-in's thread.
    std::shared_ptr<Relay> relay_;
};

}  // namespace NorrikPlugin::MoreApps
