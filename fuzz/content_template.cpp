// A shared template file from outside, read by the real content loader with every game
// component registered and the shipped content known: reading never crashes, and a rejected
// template always says why.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/content/library.h"
#include "engine/content/template.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/game_content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto& library = fuzz::gameContent();
    std::string error;
    const auto tmpl = engine::content::ContentLibrary::parseTemplate(
        fuzz::text(data, size), "content/templates/fuzz.json", &error, &library);
    if (tmpl == nullptr && error.empty()) __builtin_trap();
    return 0;
}
