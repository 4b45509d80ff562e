// A bundle manifest from outside: parsing never crashes, and an accepted manifest names only
// files that stay inside the archive.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/assets/bundle_archive.h"
#include "framework/assets/bundle_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto manifest = NorrikPlugin::Assets::parseBundleManifest(text, error);
    if (!manifest) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    for (const auto& [name, path] : manifest->assets) {
        if (name.empty() || !NorrikPlugin::Assets::isSafeArchivePath(path)) __builtin_trap();
    }
    for (const auto& path : manifest->scenes) {
        if (!NorrikPlugin::Assets::isSafeArchivePath(path)) __builtin_trap();
    }
    return 0;
}
