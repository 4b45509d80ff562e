/*
 * Fetches bundles by name, keeps them as files in a local folder and holds at most one open.
 * DownloadOrLoadBundle runs across frames: a stored file is opened at once, while a missing one is
 * downloaded, tested as a bundle, stored and then opened from disk. The result lands in bundle_,
 * which the asset and scene methods read, so they have nothing to work with until that sequence
 * has opened a bundle. Unloading lets go of the bundle and of the last asset request.
 */
#include "framework/assets/asset_manager.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/platform/web_requests.h"
#include "engine/scene_manager.h"
#include "framework/assets/bundle_name.h"
#include "framework/plugin_manager.h"

namespace NorrikPlugin {
namespace {

// Cancels the request if the sequence ends (its host destroyed) before the answer came.
struct RequestGuard {
    engine::WebRequests& web;
    engine::WebRequestId id = 0;
    std::shared_ptr<bool> done;
    ~RequestGuard() {
        // The guard is a local of the sequence, so it runs when the sequence's frame is destroyed.
        // An id of 0 means no request was sent yet, and a finished one needs no cancelling.
        if (id != 0 && !*done) web.cancel(id);
    }
};

std::string quote(std::string_view text) {
    return "\"" + Assets::printable(text) + "\"";
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as a failure too; otherwise a write that makes no progress would loop
        // forever.
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    // Flushed here so that store() renames only a file whose data has been handed to the disk.
    return ::fsync(fd) == 0;
}

}  // namespace

// Only names the storage folder; IsBundlePresent() creates it.
AssetManager::AssetManager(PluginManager& owner, std::string baseUri)
    : uri(std::move(baseUri)),
      localStoragePath(owner.engine().persistentDataPath() / "DownloadedAssetBundles"),
      owner_(owner) {}

bool AssetManager::IsBundlePresent(std::string_view bundleName) {
    std::error_code ec;
    // Creating the folder is a side effect that DownloadOrLoadBundle relies on: store() puts its
    // temporary file there and does not create the folder itself.
    if (!std::filesystem::is_directory(localStoragePath, ec)) {
        std::filesystem::create_directories(localStoragePath, ec);
        if (ec) engine::Log::warning("AssetManager: cannot create " + localStoragePath.string());
        return false;
    }
    for (const auto& item : std::filesystem::directory_iterator(localStoragePath, ec)) {
        const std::string name = item.path().filename().string();
        engine::Log::debug("file " + Assets::printable(name));
        // A folder with the bundle's name does not count as present.
        if (name == bundleName && item.is_regular_file(ec)) return true;
    }
    return false;
}

void AssetManager::openStored(const std::filesystem::path& path) {
    std::string error;
    std::shared_ptr<Assets::AssetBundle> opened =
        Assets::AssetBundle::open(path, owner_.engine().content(), error);
    if (opened == nullptr) {
        engine::Log::error("AssetManager: " + error + "; no bundle is open");
    }
    // Assigned on failure too, so the previous bundle is closed either way. Assets already handed
    // out from it keep it alive.
    bundle_ = std::move(opened);
}

bool AssetManager::store(const std::filesystem::path& path,
                         const std::vector<std::uint8_t>& bytes) {
    // Writing happens within this call on the main thread, so a temporary file of this bundle
    // found now was left by a run that stopped mid-write: it goes.
    const std::string leftover = "." + path.filename().string() + ".";
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(localStoragePath, ec)) {
        if (item.path().filename().string().starts_with(leftover)) {
            std::error_code removeError;
            std::filesystem::remove(item.path(), removeError);
        }
    }
    // mkstemp picks the temporary name; the bundle name only ever reaches the final path, and
    // only after it was checked.
    std::string tmp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    // Replaces the X's inside tmp itself, so the rename and the removal below use the real name.
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        engine::Log::error("AssetManager: cannot write into " + localStoragePath.string() + ": " +
                           std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, bytes);
    // Closed even after a failed write; a failed close also counts as not stored.
    const bool closed = ::close(fd) == 0;
    // The folder scan above may have left an error here, which would look like a failed rename.
    ec.clear();
    // Both names are in one folder, so the finished file takes its place in a single step and a
    // half-written one never has the bundle's name.
    if (written && closed) std::filesystem::rename(tmp, path, ec);
    if (!written || !closed || ec) {
        engine::Log::error("AssetManager: cannot store " + path.string() + "; nothing was stored");
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

engine::Sequence AssetManager::DownloadOrLoadBundle(std::string bundleName) {
    // Tested before the name becomes part of a path or a URL.
    if (!Assets::isSafeBundleName(bundleName)) {
        engine::Log::error("AssetManager: refused bundle name " + quote(bundleName) +
                           ": a bundle name is one plain file name");
        co_return;
    }
    const std::filesystem::path path = localStoragePath / bundleName;
    engine::Log::debug("bundle path " + path.string());
    if (IsBundlePresent(bundleName)) {
        openStored(path);
        co_await engine::NextFrame{};
        // Tested again after the wait: opening may have failed, or UnloadAssets may have run in
        // between.
        if (bundle_) engine::Log::debug("assetBundle " + bundle_->name());
        co_return;
    }
    std::error_code ec;
    // Something other than a regular file, such as a folder, has this name; the sequence ends
    // without a download.
    if (std::filesystem::exists(path, ec)) co_return;

    engine::WebRequests& web = *owner_.engine().platform().web;
    // Shared with the callbacks, which hold their own references and so never write into a
    // sequence frame that is gone.
    auto done = std::make_shared<bool>(false);
    auto response = std::make_shared<engine::WebResponse>();
    auto progress = std::make_shared<engine::WebProgress>();
    const std::string url = Assets::bundleUrl(uri, bundleName);
    RequestGuard guard{web, 0, done};
    guard.id = web.send(
        engine::WebRequest::get(url),
        [done, response](const engine::WebResponse& r) {
            *response = r;
            *done = true;
        },
        [progress](const engine::WebProgress& p) { *progress = p; });
    while (!*done) {
        if (downloadProgress.hasSubscribers()) {
            // The cast drops the fraction: 0.999 is reported as 99.
            downloadProgress.raise(static_cast<std::int32_t>(progress->fraction() * 100.f));
        }
        co_await engine::NextFrame{};
    }
    if (!response->succeeded()) {
        engine::Log::warning("AssetManager: download of " + quote(url) + " failed (" +
                             (response->error.empty() ? "status " + std::to_string(response->status)
                                                      : response->error) +
                             "); nothing was stored");
        co_return;
    }
    if (response->bytes.empty()) co_return;
    // A body that is not a bundle is not stored: a stored file is never downloaded again.
    std::string error;
    // This parse is only a test and its result is let go; the bundle that gets opened is read back
    // from the stored file, as for one stored earlier.
    if (Assets::AssetBundle::fromBytes(response->bytes, bundleName, owner_.engine().content(),
                                       error) == nullptr) {
        engine::Log::error("AssetManager: " + error + "; nothing was stored");
        co_return;
    }
    if (!store(path, response->bytes)) co_return;
    if (IsBundlePresent(bundleName)) {
        openStored(path);
        co_await engine::NextFrame{};
        if (bundle_) engine::Log::debug("assetBundle " + bundle_->name());
    }
}

AssetManager::BundleAsset AssetManager::LoadAsset(std::string_view assetName) {
    if (bundle_ == nullptr) {
        engine::Log::warning("AssetManager: LoadAsset(" + quote(assetName) +
                             ") without an open bundle");
        // Clears the earlier request, so its asset is not taken for the answer to this call.
        bundleRequest_.reset();
        return {};
    }
    // An unknown name also leaves a request, with an empty asset in it.
    bundleRequest_ = AssetRequest{std::string(assetName), bundle_->asset(assetName), true};
    return bundleRequest_->asset;
}

std::optional<std::vector<std::string>> AssetManager::GetAssetNames() const {
    // No value means no open bundle; an empty list means an open one that names no assets.
    if (bundle_ == nullptr) return std::nullopt;
    return bundle_->assetNames();
}

void AssetManager::UnloadAssets() {
    bundle_.reset();
    // Needed as well as the line above: the request's asset shares ownership of the bundle and
    // would keep it in memory.
    bundleRequest_.reset();
}

void AssetManager::LoadSceneFromBundle() {
    // A scene bundle has at least one scene and one path, which front() and scene(0) below depend
    // on.
    if (bundle_ == nullptr || !bundle_->isSceneBundle()) {
        engine::Log::warning("AssetManager: LoadSceneFromBundle without an open scene bundle");
        return;
    }
    engine::Log::debug("LoadSceneFromBundle " + bundle_->scenePaths().front());
    // Only the first scene of the manifest's list is loaded.
    owner_.engine().scenes().loadSceneAsync(bundle_->scene(0));
}

}  // namespace NorrikPlugin
