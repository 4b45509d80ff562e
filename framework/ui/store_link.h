#pragma once
// The application's own store page, where "rate now" leads.
#include <string>

namespace engine {
class Engine;
}

namespace NorrikPlugin::UI {

// From the application's identifier.
std::string ownStorePage(const engine::Engine& engine);

}  // namespace NorrikPlugin::UI
