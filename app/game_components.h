#pragma once
// Registers every game and framework component with the content registry.
namespace engine::content {
class ComponentRegistry;
}

void registerGameComponents(engine::content::ComponentRegistry& registry);
