// A scene file from outside, read by the real content loader with every game component
// registered and the shipped templates, clips and sprites known: reading never crashes, and a
// rejected scene always says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/library.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto& library = fuzz::gameContent();
    std::string error;
    const auto scene = engine::content::ContentLibrary::parseSharedScene(
        fuzz::text(data, size), "Fuzz", "content/scenes/Fuzz.json", &error, &library);
    if (scene == nullptr && error.empty()) __builtin_trap();
    return 0;
}
