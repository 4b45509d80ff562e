#pragma once
// Registers the application flow's components: splash, home, menus and the music object.
namespace engine::content {
class ComponentRegistry;
}

void registerAppComponents(engine::content::ComponentRegistry& registry);
