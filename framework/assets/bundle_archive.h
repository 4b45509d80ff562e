#pragma once
// The archive of a content bundle: a zip file holding a manifest, "bundle.json", and files in
// the content format (docs/content-format.md):
//
//   {"bundle": 1,
//    "assets": {"<asset name>": "assets.json" | "templates/<name>.json", ...},
//    "scenes": ["scenes/<Name>.json", ...]}
//
// Reading checks the archive before anything of it is used: every entry's path stays inside
// the archive, no entry is there twice, sizes are within limits, the manifest is well formed
// and every file it names is in the archive. Only the manifest and the files it names are read.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace NorrikPlugin::Assets {

inline constexpr std::string_view kManifestName = "bundle.json";
inline constexpr std::uint64_t kMaxEntryBytes = 8u << 20;   // one file, uncompressed
inline constexpr std::uint64_t kMaxTotalBytes = 32u << 20;  // everything read
inline constexpr std::uint64_t kMaxEntries = 4096;

struct BundleManifest {
    std::vector<std::pair<std::string, std::string>> assets;  // name, file; in manifest order
    std::vector<std::string> scenes;                          // archive paths, in order
};

struct BundleArchive {
    BundleManifest manifest;
    std::map<std::string, std::string, std::less<>> files;  // path -> content, named files only
};

// The manifest's text; nullopt with `error` set when it is malformed.
std::optional<BundleManifest> parseBundleManifest(std::string_view json, std::string& error);

// A whole archive in memory; `label` names it in errors.
std::optional<BundleArchive> readBundleArchive(std::span<const std::uint8_t> bytes,
                                               std::string_view label, std::string& error);

}  // namespace NorrikPlugin::Assets
