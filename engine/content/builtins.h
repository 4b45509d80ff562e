#pragma once
// The engine's own components, registered in every registry by ComponentRegistry::global().
namespace engine::content {

class ComponentRegistry;

// Camera, the headless stand-ins (audio, animation, sprites, lines) and the 2D physics.
void registerEngineComponents(ComponentRegistry& registry);

}  // namespace engine::content
