// A downloaded bundle from outside: the archive reader and the content validation behind it
// never crash, and an accepted archive holds every file its manifest names.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>

#include "engine/content/library.h"
#include "engine/log.h"
#include "framework/assets/asset_bundle.h"
#include "framework/assets/bundle_archive.h"

namespace {

// A small content folder with the sprites and clip the sample bundle uses, so that bundle
// content naming them validates as far as it would in the game.
const engine::content::ContentLibrary* library() {
    static std::unique_ptr<engine::content::ContentLibrary> lib = [] {
        char pattern[] = "/tmp/tk-fuzz-content-XXXXXX";
        const std::filesystem::path dir = ::mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        std::ofstream(dir / "build.json") << R"({"scenes": []})";
        std::ofstream(dir / "assets.json") << R"({
            "clips": {"bell": {"file": "audio/bell.wav", "length": 1.5}},
            "sprites": {"balloon": {"file": "art/balloon.svg", "size": [100, 100]},
                        "ground": {"file": "art/ground.svg", "size": [1500, 300]}}})";
        return std::make_unique<engine::content::ContentLibrary>(dir);
    }();
    return lib.get();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setConsoleLevel(engine::LogLevel::Error, false);
        return true;
    }();
    (void)quiet;
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
    const auto archive = NorrikPlugin::Assets::readBundleArchive(bytes, "fuzz", error);
    if (archive) {
        for (const auto& [name, path] : archive->manifest.assets) {
            if (!archive->files.contains(path)) __builtin_trap();
        }
        for (const auto& path : archive->manifest.scenes) {
            if (!archive->files.contains(path)) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    // The whole opening, content validation included, with the engine's own components.
    auto bundle = NorrikPlugin::Assets::AssetBundle::fromBytes(bytes, "fuzz", library(), error);
    if (bundle != nullptr) {
        for (const std::string& name : bundle->assetNames()) {
            if (!bundle->asset(name)) __builtin_trap();
        }
        if (bundle->isSceneBundle() && bundle->scene(0) == nullptr) __builtin_trap();
    }
    return 0;
}
