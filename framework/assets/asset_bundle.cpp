/*
 * Turns a bundle's bytes into templates, clips, sprites and scenes, or into nullptr and an error
 * text. Reading from disk only supplies the bytes; the archive is then unpacked, its asset files
 * parsed, the manifest's assets matched against the results and its scenes parsed in order. The
 * first failure releases the half-filled bundle, so callers get complete ones only. Looked-up
 * assets point into the bundle's own maps and keep the whole bundle alive.
 */
#include "framework/assets/asset_bundle.h"

#include <fstream>
#include <iterator>

// game_object.h first: the content headers use GameObject without including it.
#include "engine/game_object.h"

#include "engine/content/library.h"
#include "engine/content/template.h"
#include "framework/assets/bundle_archive.h"

namespace NorrikPlugin::Assets {

// Defined here because the header only declares Template, and destroying the unique_ptrs needs the
// full type.
AssetBundle::~AssetBundle() = default;

std::shared_ptr<AssetBundle> AssetBundle::open(const std::filesystem::path& file,
                                               const engine::content::ContentLibrary* library,
                                               std::string& error) {
    const std::string name = file.filename().string();
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    // Tested before the file is read into memory. The error code counts first, since the size
    // means nothing when the call failed.
    if (ec || size > kMaxTotalBytes * 2) {
        error = "bundle \"" + name + "\": " + (ec ? "cannot be read" : "the file is too large");
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    // A file that could not be opened has its fail bit set without end-of-file, and is caught
    // here.
    if (!in.good() && !in.eof()) {
        error = "bundle \"" + name + "\": cannot be read";
        return nullptr;
    }
    return fromBytes(bytes, name, library, error);
}

std::shared_ptr<AssetBundle> AssetBundle::fromBytes(std::span<const std::uint8_t> bytes,
                                                    std::string name,
                                                    const engine::content::ContentLibrary* library,
                                                    std::string& error) {
    const std::string label = "bundle \"" + name + "\"";
    std::optional<BundleArchive> archive = readBundleArchive(bytes, label, error);
    if (!archive) return nullptr;

    // The constructor is private, so make_shared cannot reach it. The bundle must be owned by a
    // shared_ptr for shared_from_this() in asset() to work.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    bundle->name_ = std::move(name);
    auto fileLabel = [&](const std::string& path) { return label + ": " + path; };

    // Other paths are passed over in this loop; scenes are parsed further down, in the manifest's
    // order.
    for (const auto& [path, text] : archive->files) {
        if (path == "assets.json") {
            if (!engine::content::ContentLibrary::parseAssetTable(
                    text, fileLabel(path), bundle->clips_, bundle->sprites_, error)) {
                return nullptr;
            }
        } else if (path.starts_with("templates/")) {
            auto tmpl = engine::content::ContentLibrary::parseTemplate(text, fileLabel(path),
                                                                       &error, library);
            if (tmpl == nullptr) return nullptr;
            // Copied first, because the template is moved into the map while its name is the key,
            // and the error text needs it too.
            const std::string tmplName = tmpl->name();
            if (!bundle->templates_.emplace(tmplName, std::move(tmpl)).second) {
                error = fileLabel(path) + ": template \"" + tmplName + "\" is defined twice";
                return nullptr;
            }
        }
    }
    for (const auto& [assetName, path] : archive->manifest.assets) {
        // The manifest's path decides where to look: a name listed under assets.json is not
        // satisfied by a template of that name.
        const bool found = path == "assets.json" ? (bundle->clips_.contains(assetName) ||
                                                    bundle->sprites_.contains(assetName))
                                                 : bundle->templates_.contains(assetName);
        if (!found) {
            error = label + ": the manifest's asset \"" + assetName + "\" is not in " + path;
            return nullptr;
        }
        bundle->names_.push_back(assetName);
    }
    for (const std::string& path : archive->manifest.scenes) {
        const std::string sceneName =
            std::filesystem::path(path).stem().string();  // "scenes/<Name>.json"
        auto scene = engine::content::ContentLibrary::parseSharedScene(
            archive->files.find(path)->second, sceneName, fileLabel(path), &error, library);
        if (scene == nullptr) return nullptr;
        // Filled together with scenePaths_, so one index means the same scene in both.
        bundle->scenes_.push_back(std::move(scene));
        bundle->scenePaths_.push_back(path);
    }
    return bundle;
}

std::vector<std::string> AssetBundle::assetNames() const {
    return names_;
}

BundleAsset AssetBundle::asset(std::string_view assetName) const {
    BundleAsset out;
    // Only names from the manifest can be found; content that was parsed but not listed there
    // stays hidden.
    if (std::find(names_.begin(), names_.end(), assetName) == names_.end()) return out;
    const std::shared_ptr<const AssetBundle> self = shared_from_this();
    if (auto it = templates_.find(assetName); it != templates_.end()) {
        // Points at the template but shares the bundle's count, so the map entry lives as long as
        // the pointer. Templates are tried first, then clips, then sprites, if a name is in more
        // than one.
        out.tmpl = std::shared_ptr<const engine::content::Template>(self, it->second.get());
    } else if (auto clip = clips_.find(assetName); clip != clips_.end()) {
        out.clip = std::shared_ptr<const engine::AudioClip>(self, &clip->second);
    } else if (auto sprite = sprites_.find(assetName); sprite != sprites_.end()) {
        out.sprite = std::shared_ptr<const engine::Sprite>(self, &sprite->second);
    }
    return out;
}

std::shared_ptr<const engine::content::SceneData> AssetBundle::scene(std::size_t index) const {
    if (index >= scenes_.size()) return nullptr;
    return scenes_[index];
}

}  // namespace NorrikPlugin::Assets
