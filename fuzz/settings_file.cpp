// The stored settings file from outside (a damaged or hand-edited file): reading never
// crashes, and whatever was read is saved and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/settings.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto file = fuzz::writeScratch("settings.json", data, size);
    std::error_code ec;
    std::filesystem::remove(fuzz::scratchDir() / "settings.json.corrupt", ec);
    engine::Settings settings(file);
    // Keys the game reads, and a few odd ones.
    static const char* const keys[] = {"music", "sound", "ridesPlayed", "", "\xff", "a.b"};
    std::string before;
    for (const char* key : keys) {
        before += std::to_string(settings.getInt(key, -7)) + "|" + settings.getString(key, "-") +
                  "|" + (settings.hasKey(key) ? "1" : "0") + ";";
    }
    settings.setInt("fuzzed", 1);
    if (!settings.save()) return 0;
    const engine::Settings again(file);
    std::string after;
    for (const char* key : keys) {
        after += std::to_string(again.getInt(key, -7)) + "|" + again.getString(key, "-") + "|" +
                 (again.hasKey(key) ? "1" : "0") + ";";
    }
    if (before != after || again.getInt("fuzzed") != 1) __builtin_trap();
    return 0;
}
