#pragma once
// Store pages: the application's own (where "rate now" leads) and those of other apps, from the
// configured app-details address.
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace NorrikPlugin::UI {

// From the application's identifier.
std::string ownStorePage(const engine::Engine& engine);

// The configured app-details address, `packageName` and `referrerSuffix`, with nothing in
// between. None (and an error line) when `packageName` is not a package identifier (letters,
// digits, '_' and '.'), so that a name can never change the address's query.
std::optional<std::string> storeAppLink(std::string_view packageName,
                                        std::string_view referrerSuffix);

}  // namespace NorrikPlugin::UI
