#pragma once
// An opened content bundle: its archive read and checked (bundle_archive.h) and every file it
// names validated as content, like the content folder's files, before anything is used.
// Templates and scenes may use the game content's shared templates, clips and sprites.
//
// Assets and scenes handed out share ownership of the bundle: they stay valid while held,
// also after the bundle's manager has unloaded it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets.h"

namespace engine::content {
class ContentLibrary;
class Template;
struct SceneData;
}  // namespace engine::content

namespace NorrikPlugin::Assets {

// One asset of a bundle; at most one of the three is set, none when there is no such asset.
struct BundleAsset {
    std::shared_ptr<const engine::content::Template> tmpl;
    std::shared_ptr<const engine::AudioClip> clip;
    std::shared_ptr<const engine::Sprite> sprite;

    explicit operator bool() const { return tmpl || clip || sprite; }
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
  public:
    // nullptr with `error` (one line naming the bundle and the problem) when it is bad.
    static std::shared_ptr<AssetBundle> open(const std::filesystem::path& file,
                                             const engine::content::ContentLibrary* library,
                                             std::string& error);
    static std::shared_ptr<AssetBundle> fromBytes(std::span<const std::uint8_t> bytes,
                                                  std::string name,
                                                  const engine::content::ContentLibrary* library,
                                                  std::string& error);
    ~AssetBundle();

    const std::string& name() const { return name_; }
    std::vector<std::string> assetNames() const;  // in manifest order
    const std::vector<std::string>& scenePaths() const { return scenePaths_; }
    bool isSceneBundle() const { return !scenes_.empty(); }

    BundleAsset asset(std::string_view assetName) const;
    // The scene at `index` of the manifest's list; nullptr when there is none.
    std::shared_ptr<const engine::content::SceneData> scene(std::size_t index) const;

  private:
    AssetBundle() = default;

    std::string name_;
    std::vector<std::string> names_;
    std::vector<std::string> scenePaths_;
    std::map<std::string, std::unique_ptr<engine::content::Template>, std::less<>> templates_;
    std::map<std::string, engine::AudioClip, std::less<>> clips_;
    std::map<std::string, engine::Sprite, std::less<>> sprites_;
    std::vector<std::shared_ptr<const engine::content::SceneData>> scenes_;
};

}  // namespace NorrikPlugin::Assets
