#include "platform/desktop/desktop_device_facts.h"

#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace platform_desktop {
namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
}

std::string localeName() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = env(name)) return v;
    }
    return {};
}

std::string systemName() {
    utsname u{};
    if (::uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string productName() {
    std::ifstream in("/sys/class/dmi/id/product_name");
    std::string line;
    if (in && std::getline(in, line) && !line.empty()) return line;
    return "desktop";
}

}  // namespace

std::string languageOfLocale(std::string_view locale) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kNames{{
        {"ar", "Arabic"},    {"cs", "Czech"},   {"da", "Danish"},   {"de", "German"},
        {"en", "English"},   {"es", "Spanish"}, {"fi", "Finnish"},  {"fr", "French"},
        {"hi", "Hindi"},     {"it", "Italian"}, {"ja", "Japanese"}, {"ko", "Korean"},
        {"nb", "Norwegian"}, {"nl", "Dutch"},   {"pl", "Polish"},   {"pt", "Portuguese"},
        {"ru", "Russian"},   {"sv", "Swedish"}, {"tr", "Turkish"},  {"zh", "Chinese"},
    }};
    const std::string_view code = locale.substr(0, locale.find_first_of("_.@"));
    for (const auto& [c, name] : kNames) {
        if (c == code) return std::string(name);
    }
    return "Unknown";
}

std::filesystem::path xdgDataFolder() {
    if (const char* xdg = env("XDG_DATA_HOME"))
        return std::filesystem::path(xdg) / "tiddlekin-train";
    if (const char* home = env("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "tiddlekin-train";
    }
    return std::filesystem::temp_directory_path() / "tiddlekin-train";
}

DesktopDeviceFacts::DesktopDeviceFacts(engine::DeviceFactValues base) : values_(std::move(base)) {
    values_.systemLanguage = languageOfLocale(localeName());
    values_.operatingSystem = systemName();
    values_.deviceModel = productName();
    if (values_.persistentDataPath.empty()) values_.persistentDataPath = xdgDataFolder();
}

}  // namespace platform_desktop
