#pragma once
// Registers the interactive elements' components by their class names.
namespace engine::content {
class ComponentRegistry;
}

void registerElementComponents(engine::content::ComponentRegistry& registry);
