#pragma once
// Downloadable content bundles: fetched by name from a base address, kept in the persistent
// data folder ("DownloadedAssetBundles/<name>") so later runs open them without a download, and
// then serving assets, asset names and scenes. Made by PluginManager::GetAssetManager(uri).
//
// Downloads go through the engine's web-request back-end. A bundle file is only ever put in
// place whole: the body is written to a temporary file in the same folder and renamed. Nothing
// is stored for a failed download, an error status, or a body that is not a bundle; a bundle
// name that is not one plain file name (bundle_name.h) is refused.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sequence.h"
#include "framework/assets/asset_bundle.h"
#include "framework/multicast_event.h"

namespace NorrikPlugin {

class PluginManager;

class AssetManager {
  public:
    // Whole percent of the running download, once per frame while it runs.
    using DownloadProgressEventListener = std::function<void(std::int32_t progress)>;
    using BundleAsset = Assets::BundleAsset;

    AssetManager(PluginManager& owner, std::string uri);

    const std::string uri;
    const std::filesystem::path localStoragePath;  // <data folder>/DownloadedAssetBundles
    MulticastEvent<std::int32_t> downloadProgress;

    // Opens the bundle, downloading it first when it is not stored. Run it on the game loop
    // (startSequence on the PluginManager, or co_await it); the manager must outlive it.
    engine::Sequence DownloadOrLoadBundle(std::string bundleName);
    // Whether a file of exactly that name lies in the storage folder (created when missing).
    bool IsBundlePresent(std::string_view bundleName);
    // The open bundle's asset of that name; empty without a bundle or such an asset.
    BundleAsset LoadAsset(std::string_view assetName);
    // nullopt when no bundle is open.
    std::optional<std::vector<std::string>> GetAssetNames() const;
    // Closes the open bundle; assets and scenes still held elsewhere stay valid.
    void UnloadAssets();
    // Starts loading the open bundle's first scene, replacing the current scene at the end of
    // the next frame.
    void LoadSceneFromBundle();

    const std::shared_ptr<Assets::AssetBundle>& bundle() const { return bundle_; }

  private:
    void openStored(const std::filesystem::path& path);
    bool store(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

    PluginManager& owner_;
    std::shared_ptr<Assets::AssetBundle> bundle_;
    struct AssetRequest {
        std::string name;
        BundleAsset asset;
        bool isDone = false;
    };
    std::optional<AssetRequest> bundleRequest_;
};

}  // namespace NorrikPlugin
