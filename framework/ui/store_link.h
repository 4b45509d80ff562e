#pragma once
// The one way the dialogs open a link outside the app: through the engine's URL opener.
#include <string>
#include <string_view>

namespace engine {
class Engine;
}

namespace NorrikPlugin::UI {

// True when the system took the URL.
bool openOutsideApp(engine::Engine& engine, std::string_view url);

// The application's own store page, from its identifier.
std::string ownStorePage(const engine::Engine& engine);

}  // namespace NorrikPlugin::UI
