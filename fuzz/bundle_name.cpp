// Bundle names and archive paths from outside never choose where a file is written: a name
// that passes the check, joined to the storage folder, stays a file directly in it; the
// download address carries only URL-safe characters after the base.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/assets/bundle_name.h"

namespace fs = std::filesystem;
using namespace NorrikPlugin::Assets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    const fs::path folder = "/data/DownloadedAssetBundles";
    if (isSafeBundleName(name)) {
        const fs::path joined = (folder / fs::path(std::string(name))).lexically_normal();
        if (joined.parent_path() != folder || joined.filename() != fs::path(std::string(name))) {
            __builtin_trap();
        }
        if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos)
            __builtin_trap();
    }
    if (isSafeArchivePath(name)) {
        const fs::path joined = (folder / fs::path(std::string(name))).lexically_normal();
        const std::string inside = joined.string();
        if (inside.rfind(folder.string() + "/", 0) != 0) __builtin_trap();
    }
    const std::string base = "https://content.example/bundles/";
    const std::string url = bundleUrl(base, name);
    if (url.compare(0, base.size(), base) != 0) __builtin_trap();
    for (std::size_t i = base.size(); i < url.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                        c == '%';
        if (!ok) __builtin_trap();
    }
    for (unsigned char c : printable(name)) {
        if (c < 0x20 || c > 0x7e) __builtin_trap();
    }
    return 0;
}
