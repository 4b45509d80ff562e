#pragma once
// Registers the 2D physics components (rigid body, colliders, joints) with a registry.
namespace engine {
namespace content {
class ComponentRegistry;
}
void registerPhysicsComponents(content::ComponentRegistry&);
}  // namespace engine
