/*
 * Collects the device facts once, in the constructor, and keeps them in values_, which the getters
 * read. The environment, uname, the firmware's product name and the interface list are each asked
 * in turn, and a source that gives nothing yields a plain default instead of an error. Nothing is
 * refreshed later: reachability() keeps the state found at construction, while
 * reachabilityOfInterfaces() looks again on each call.
 */
#include "platform/desktop/desktop_device_facts.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/utsname.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace platform_desktop {
namespace {

// An empty variable counts as unset, so callers move on to their next choice.
const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
}

std::string localeName() {
    // The order is the POSIX precedence for messages: LC_ALL overrides LC_MESSAGES, which
    // overrides LANG.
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
    // "de_DE.UTF-8" is cut at "_" and gives "de"; "C.UTF-8" gives "C", which is not in the table
    // and ends as "Unknown". Without a separator the whole text is compared, and case matters.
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

engine::NetworkReachability reachabilityOfInterfaces() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return engine::NetworkReachability::NotReachable;
    auto best = engine::NetworkReachability::NotReachable;
    for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
        // An interface can be listed without an address, and the family below is read through this
        // pointer.
        if (i->ifa_addr == nullptr) continue;
        const unsigned flags = i->ifa_flags;
        if ((flags & IFF_UP) == 0 || (flags & IFF_RUNNING) == 0 || (flags & IFF_LOOPBACK) != 0)
            continue;
        const int family = i->ifa_addr->sa_family;
        if (family == AF_INET6) {
            const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
            if (IN6_IS_ADDR_LINKLOCAL(&a->sin6_addr)) continue;  // reaches no further than the wire
        } else if (family != AF_INET) {
            continue;
        }
        const std::string_view name = i->ifa_name != nullptr ? i->ifa_name : "";
        const bool modem = name.starts_with("wwan") || name.starts_with("ppp") ||
                           name.starts_with("rmnet") || name.starts_with("usb");
        // An interface that is not a modem settles the answer at once. A modem is only remembered,
        // because a later entry may still be a local network.
        if (!modem) {
            best = engine::NetworkReachability::ViaLocalArea;
            break;
        }
        best = engine::NetworkReachability::ViaCarrier;
    }
    ::freeifaddrs(list);
    return best;
}

DesktopDeviceFacts::DesktopDeviceFacts(engine::DeviceFactValues base, bool offline)
    : values_(std::move(base)) {
    // When offline, the interfaces are not even asked.
    values_.reachability =
        offline ? engine::NetworkReachability::NotReachable : reachabilityOfInterfaces();
    values_.systemLanguage = languageOfLocale(localeName());
    values_.operatingSystem = systemName();
    values_.deviceModel = productName();
    // Of the facts set here, only the data path keeps a value given in base; the four above
    // overwrite theirs.
    if (values_.persistentDataPath.empty()) values_.persistentDataPath = xdgDataFolder();
}

}  // namespace platform_desktop
