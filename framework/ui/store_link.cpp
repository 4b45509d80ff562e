/*
 * Builds store addresses as strings and opens nothing itself. The own page takes the identifier
 * from the device, while another app's page joins a checked name to the configured address.
 */
#include "framework/ui/store_link.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform/device_facts.h"
#include "framework/norrik_plugin_config.h"

namespace NorrikPlugin::UI {
namespace {

// A dot at either end is refused as well as an empty name, so "com.example" passes and ".com" does
// not.
bool isPackageIdentifier(std::string_view name) {
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '.';
    });
}

}  // namespace

std::string ownStorePage(const engine::Engine& engine) {
    return "market://details?id=" + engine.platform().device->applicationId();
}

std::optional<std::string> storeAppLink(std::string_view packageName,
                                        std::string_view referrerSuffix) {
    if (!isPackageIdentifier(packageName)) {
        engine::Log::error("Store link: \"" + std::string(packageName.substr(0, 80)) +
                           "\" is not a package identifier; nothing opened");
        return std::nullopt;
    }
    // The suffix is added as given, so it has to bring its own separator.
    return NorrikPluginConfig::values().storeAppDetails + std::string(packageName) +
           std::string(referrerSuffix);
}

}  // namespace NorrikPlugin::UI
