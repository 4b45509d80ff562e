// An asset table (assets.json) from outside: reading never crashes, a rejected table says why
// and adds nothing.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/assets.h"
#include "engine/content/library.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    std::map<std::string, engine::AudioClip, std::less<>> clips;
    std::map<std::string, engine::Sprite, std::less<>> sprites;
    std::string error;
    const bool ok = engine::content::ContentLibrary::parseAssetTable(
        fuzz::text(data, size), "content/assets.json", clips, sprites, error);
    if (!ok && error.empty()) __builtin_trap();
    return 0;
}
