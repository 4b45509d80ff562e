// A localisation table from outside: reading never crashes, and a table is used whole or not
// at all.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "framework/localization/localization_manager.h"

using NorrikPlugin::Localization::CSV::Font;
using NorrikPlugin::Localization::CSV::LocalizationManager;
using NorrikPlugin::Localization::CSV::Resources;

// The first byte picks the language and the rest is the table, so the bytes 01 61 62 test French
// with the text "ab".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::setConsoleLevel(engine::LogLevel::Error, false);
        return true;
    }();
    (void)quiet;
    static const engine::Sprite sprite{"star", "art/star.svg", {1.f, 1.f}};
    static const auto font = std::make_shared<const Font>(Font{"Serif", "fonts/Serif.ttf"});
    // Each resolver knows a single name and returns null for others, so a table can name both
    // resources that exist and ones that do not.
    Resources resources;
    resources.font = [](const std::string& name) -> std::shared_ptr<const Font> {
        return name == "Serif" ? font : nullptr;
    };
    resources.sprite = [](const std::string& name) -> const engine::Sprite* {
        return name == "star" ? &sprite : nullptr;
    };
    // The first byte picks the device language.
    static const char* const languages[] = {"English", "French", "German", "label", "Unknown"};
    // Must come before data[0] is read; size - 1 would also wrap round for an empty input.
    if (size == 0) return 0;
    const char* language = languages[data[0] % 5];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    LocalizationManager m(text, language, resources);
    for (std::string_view key : {"ok", "later", "", "\r", "a"}) {
        const std::string got = m.GetText(key, "default");
        // A table that was not accepted must leave the caller's default in place.
        if (!m.isReady() && got != "default") __builtin_trap();
        const auto f = m.GetFont(key, nullptr);
        // Compares pointers: anything but null or the resolver's own object is a failure.
        if (f != nullptr && f != font) __builtin_trap();
        const engine::Sprite* s = m.GetSprite(key, nullptr);
        if (s != nullptr && s != &sprite) __builtin_trap();
    }
    return 0;
}
