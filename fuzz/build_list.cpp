// A build list (build.json) from outside, read by the content library from a content folder:
// reading never crashes, a rejected list says why, and an accepted one names each scene once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "engine/content/library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    fuzz::writeScratch("build.json", data, size);
    const engine::content::ContentLibrary library(fuzz::scratchDir());
    if (!library.ok()) {
        if (library.error().empty()) __builtin_trap();
        return 0;
    }
    std::set<std::string> seen;
    for (const std::string& name : library.buildList()) {
        if (name.empty() || name.find('/') != std::string::npos || !seen.insert(name).second)
            __builtin_trap();
    }
    return 0;
}
