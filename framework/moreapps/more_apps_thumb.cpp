// The fetching side of the cross-promotion service: version check, cache, feed, pictures.
#include "framework/moreapps/more_apps_thumb.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui/raw_image.h"
#include "framework/moreapps/cache_file_name.h"
#include "framework/moreapps/feed_values.h"
#include "framework/moreapps/fetch.h"
#include "framework/moreapps/link_rules.h"
#include "framework/moreapps/more_apps_relay.h"
#include "framework/moreapps/rotation_table.h"
#include "framework/norrik_plugin_config.h"
#include "framework/plugin_manager.h"
#include "framework/utilities.h"

namespace NorrikPlugin::MoreApps {
namespace fs = std::filesystem;

namespace {

// Both folders lie directly in the cache folder, which is what lets wipeCacheFolders empty feed
// and icons together.
constexpr const char* kFeedFolder = "XmlForThumbs";
constexpr const char* kIconFolder = "Thumbs";

void logProblems(const std::vector<std::string>& problems) {
    for (const std::string& p : problems) engine::Log::warning("MoreApps: feed: " + p);
}

// The file's bytes, or nothing when it cannot be read or is larger than `limit`.
std::optional<std::string> readSmallFile(const fs::path& file, std::size_t limit) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text;
    // One byte more than allowed is requested, so an oversized file shows itself without asking
    // for its size: with a limit of 10, reading 11 bytes means too large.
    text.resize(limit + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.bad()) return std::nullopt;
    // A file shorter than the buffer ends the read with the eof and fail bits set, which is normal
    // here; that is why only bad() is tested and gcount() gives the real length.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > limit) return std::nullopt;
    return text;
}

// Takes the image by value so its pixels can be moved into the texture; returns null when the
// result is not a valid texture.
std::shared_ptr<const engine::Texture> textureOf(engine::WebImage image) {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = image.width;
    texture->height = image.height;
    texture->rgba = std::move(image.rgba);
    if (!texture->valid()) return nullptr;
    return texture;
}

}  // namespace

// Copies the store hosts and bucket label into the relay before anything else, then starts
// DownloadData unless a parent opted out or the content host is a placeholder. Those two exits set
// readyToDisplay_ themselves, because the sequence that would otherwise set it never runs. A cache
// folder that cannot be created is only logged, and the download still starts.
MoreAppsThumb::MoreAppsThumb(PluginManager& owner)
    : owner_(owner), relay_(std::make_shared<Relay>()) {
    engine::Engine& e = owner_.engine();
    localMoreAppsPath_ = e.persistentDataPath() / "MoreApps";
    const NorrikPluginConfig::Values& config = NorrikPluginConfig::values();
    relay_->storeHosts = config.storeHosts;
    relay_->bucketLabel = config.bucketLabel;
    if (optedOut()) {
        engine::Log::debug("MoreApps: turned off by a parent; nothing is fetched");
        readyToDisplay_ = true;
        return;
    }
    if (isPlaceholderHost(config.contentHost)) {
        engine::Log::debug("MoreApps: no content host is set; nothing is fetched");
        readyToDisplay_ = true;
        return;
    }
    std::error_code ec;
    fs::create_directories(localMoreAppsPath_, ec);
    if (ec) engine::Log::warning("MoreApps: cannot create the cache folder: " + ec.message());
    owner_.startSequence(DownloadData());
}

MoreAppsThumb::~MoreAppsThumb() = default;

bool MoreAppsThumb::optedOut() const {
    // Only the value 1 opts out; a setting that was never stored reads as 0.
    return owner_.engine().settings().getInt(kOptOutSetting, 0) == 1;
}

// The order matters: the wipe must come after the version check and before DownloadXmlData, which
// would otherwise find the old cached feed and not download the new one. readyToDisplay_ is set
// even when a step failed, so it means that the attempt is over, not that there is something to
// show; xmlReady_ tells whether a feed was read.
engine::Sequence MoreAppsThumb::DownloadData() {
    co_await IsVersionIncreased();
    if (versionIncreased_) wipeCacheFolders();
    co_await DownloadXmlData();
    readyToDisplay_ = true;
}

// Reports through versionIncreased_, which is set only at the very end. A failed request or an
// overlong answer leaves it alone, so the cache is kept. Despite the name, any difference counts:
// going from "2.0" back to "1.9" also empties the cache.
engine::Sequence MoreAppsThumb::IsVersionIncreased() {
    engine::Engine& e = owner_.engine();
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(e, engine::WebRequest::get(NorrikPluginConfig::VERSION_URL()), fetched);
    const engine::WebResponse& response = fetched->response;
    if (!response.succeeded()) {
        engine::Log::warning("MoreApps: version check failed: " +
                             (response.error.empty() ? std::string("no answer") : response.error));
        co_return;
    }
    // Checked before the answer is turned into text, so an overlong one is neither logged nor
    // stored in the settings.
    if (response.bytes.size() > kMaxVersionBytes) {
        engine::Log::warning("MoreApps: the version file is longer than " +
                             std::to_string(kMaxVersionBytes) + " bytes; ignored");
        co_return;
    }
    // Compared as text, exactly: a trailing newline makes a new version.
    const std::string versionInfo = response.text();
    // With nothing stored yet, any answer other than "0.0" counts as new.
    const std::string currentVersion = e.settings().getString(kVersionSetting, "0.0");
    engine::Log::debug("MoreApps: versionInfo = " + clipped(versionInfo) +
                       " currentVersion = " + clipped(currentVersion));
    if (versionInfo == currentVersion) co_return;
    engine::Log::debug("MoreApps: version not matched - download xml");
    // Stored before the new feed is fetched. If that fetch then fails, the next launch sees equal
    // versions but finds no feed in the emptied cache, and so downloads it anyway.
    e.settings().setString(kVersionSetting, versionInfo);
    e.settings().save();
    versionIncreased_ = true;
}

// Removes the folders inside the cache folder with all they hold; files lying directly in it stay.
// The removed folders need no recreating here, since IsFilePresent and writeCacheFile create them
// on demand.
void MoreAppsThumb::wipeCacheFolders() {
    std::error_code ec;
    for (const auto& item : fs::directory_iterator(localMoreAppsPath_, ec)) {
        // A link is removed, never followed.
        if (!item.is_directory(ec) || item.is_symlink(ec)) continue;
        // Separate from the loop's error code, so each folder's failure is reported by itself and
        // the others are still tried.
        std::error_code removeError;
        fs::remove_all(item.path(), removeError);
        if (removeError) {
            engine::Log::warning("MoreApps: cannot empty " + item.path().string() + ": " +
                                 removeError.message());
        }
    }
}

bool MoreAppsThumb::writeCacheFile(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string error;
    // The replacement is not tried when the folder could not be created; the message below then
    // comes from ec, otherwise from error.
    if (ec || !replaceFileAtomically(file, bytes, error)) {
        engine::Log::warning("MoreApps: cannot cache " + file.filename().string() + ": " +
                             (ec ? ec.message() : error));
        return false;
    }
    return true;
}

// Takes the feed from the cache if its file is there, else from the server. The download branch
// parses its answer itself and leaves text empty, so the parse after the branches serves only the
// cached file. Both ways meet at logProblems, and an unloaded feed ends the sequence with
// xmlReady_ still false.
engine::Sequence MoreAppsThumb::DownloadXmlData() {
    const fs::path folder = localMoreAppsPath_ / kFeedFolder;
    const fs::path file = folder / kFeedFile;
    std::optional<std::string> text;
    if (IsFilePresent(kFeedFile, folder)) {
        text = readSmallFile(file, kMaxFeedBytes);
        if (!text) engine::Log::warning("MoreApps: the cached feed cannot be read");
    } else {
        auto fetched = std::make_shared<Fetched>();
        co_await Fetch(owner_.engine(), engine::WebRequest::get(NorrikPluginConfig::XML_URL()),
                       fetched);
        const engine::WebResponse& response = fetched->response;
        if (!response.succeeded()) {
            engine::Log::warning(
                "MoreApps: feed download failed: " +
                (response.error.empty() ? std::string("no answer") : response.error));
            co_return;
        }
        // Parsed before caching because loaded decides whether the bytes are written. A failed
        // write does not matter for this run, which goes on with the parsed feed.
        xmlDoc_ = readMoreAppsFeed(response.text());
        // Only a feed that reads is kept: a bad answer is fetched again at the next launch.
        if (xmlDoc_.loaded && !writeCacheFile(file, response.bytes)) {
            engine::Log::debug("MoreApps: feed not cached");
        }
    }
    if (text) xmlDoc_ = readMoreAppsFeed(*text);
    logProblems(xmlDoc_.problems);
    if (!xmlDoc_.loaded) co_return;
    // Opens the way for DownloadSpriteBottom, which does nothing until this is set.
    xmlReady_ = true;
    DownloadXmlContents();
}

// Copies the accepted corner entries and sums their priorities: entries of 30 and 20 add 50 to
// totalDisplay_. When the corner list was abandoned, the rotation table is built from an empty
// list.
void MoreAppsThumb::DownloadXmlContents() {
    xmlContents_.clear();
    if (xmlDoc_.cornerOk) {
        for (const XmlContent& entry : xmlDoc_.corner) {
            totalDisplay_ += entry.priority;
            xmlContents_.push_back(entry);
        }
    }
    InitializePrioritiesArray();
}

void MoreAppsThumb::InitializePrioritiesArray() {
    priorities_ = buildRotationTable(xmlContents_, owner_.engine().random());
}

// The entry is taken by value because the sequence outlives the call: its copy stays in the
// coroutine's frame during the wait, whatever happens to the caller's list.
engine::Sequence MoreAppsThumb::DownloadSprite(XmlContent entry) {
    engine::WebRequest request = engine::WebRequest::get(entry.buttonDownloadLink);
    request.decodeImage = true;
    auto fetched = std::make_shared<Fetched>();
    co_await Fetch(owner_.engine(), std::move(request), fetched);
    if (!fetched->response.succeeded()) {
        engine::Log::warning("MoreApps: error = " + (fetched->response.error.empty()
                                                         ? std::string("no answer")
                                                         : fetched->response.error));
        co_return;
    }
    // The decoded image is moved out of the response, which is not used again. On any failure
    // buttonThumbSprite_ keeps its previous value.
    if (auto texture = textureOf(std::move(fetched->response.image))) {
        buttonThumbSprite_ = std::move(texture);
    } else {
        engine::Log::warning("MoreApps: error = the corner picture has no pixels");
    }
}

// Rebuilds the bottom list and fetches the icons missing from the cache, one after another. It
// must run after the feed was read; before that it leaves the list empty.
engine::Sequence MoreAppsThumb::DownloadSpriteBottom() {
    const fs::path folder = localMoreAppsPath_ / kIconFolder;
    xmlContentBottoms_.clear();
    if (!xmlReady_) co_return;
    // The loop holds a reference into xmlDoc_.bottom across each wait, so xmlDoc_ must not be
    // replaced while this sequence runs.
    for (const XmlContentBottom& entry : xmlDoc_.bottom) {
        // Listed before its icon is secured, so an entry with a refused file name still appears. A
        // failed download ends the loop: if the second of three fails, the first two are listed
        // and the third is not.
        xmlContentBottoms_.push_back(entry);
        std::string why;
        const auto name = cacheFileName(entry.buttonDownloadLink, &why);
        if (!name) {
            engine::Log::warning("MoreApps: icon " + clipped(entry.buttonDownloadLink) +
                                 " not cached: its file name is refused (" + why + ")");
            continue;
        }
        // Presence alone decides; the content is not compared, so a changed picture under the same
        // name is fetched only after a wipe. Two links ending in the same name share one file. The
        // call also creates the folder when it is missing.
        if (IsFilePresent(*name, folder)) continue;
        // Decoded on the way, so that only a picture reaches the cache.
        engine::WebRequest request = engine::WebRequest::get(entry.buttonDownloadLink);
        request.decodeImage = true;
        auto fetched = std::make_shared<Fetched>();
        co_await Fetch(owner_.engine(), std::move(request), fetched);
        if (!fetched->response.succeeded()) {
            engine::Log::warning("MoreApps: error = " + (fetched->response.error.empty()
                                                             ? std::string("no answer")
                                                             : fetched->response.error));
            co_return;
        }
        // Stores the bytes as received, not the decoded pixels. A failed write is logged there and
        // the loop goes on to the next icon.
        writeCacheFile(folder / *name, fetched->response.bytes);
    }
}

}  // namespace NorrikPlugin::MoreApps
