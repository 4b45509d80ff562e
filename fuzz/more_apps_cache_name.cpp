// File names taken from a feed's picture links never choose where a file is written: a name
// that passes, joined to the cache folder, is a plain file directly in it, and no temporary
// file's name (they begin with ".") can be reached. Store-link recognition never looks past
// the link's host.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/moreapps/cache_file_name.h"
#include "framework/moreapps/link_rules.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;
using namespace NorrikPlugin::MoreApps;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view link = fuzz::text(data, size);
    const fs::path folder = "/data/MoreApps/Thumbs";
    if (const auto name = cacheFileName(link)) {
        const fs::path joined = (folder / fs::path(*name)).lexically_normal();
        if (joined.parent_path() != folder || joined.filename() != fs::path(*name))
            __builtin_trap();
        if (name->empty() || name->front() == '.' || name->size() > kMaxCacheFileName)
            __builtin_trap();
        for (const char c : *name) {
            const auto u = static_cast<unsigned char>(c);
            if (c == '/' || c == '\\' || c == '?' || c == '#' || u < 0x20 || u == 0x7f)
                __builtin_trap();
        }
    }
    // A store link's host is the store's: whatever follows the host cannot make it one.
    const std::vector<std::string> stores = {"store.test"};
    if (isStoreLink(link, stores)) {
        const auto host = linkHost(link);
        if (!host || !(*host == "store.test" || host->ends_with(".store.test"))) __builtin_trap();
    }
    return 0;
}
