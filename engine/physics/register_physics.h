#pragma once
// Registers the 2D physics components (rigid body, colliders, joints) with a registry, under
// "Rigidbody2D", "BoxCollider2D", "CircleCollider2D", "HingeJoint2D" and "SpringJoint2D".
// Registering again changes nothing.
namespace engine {
namespace content {
class ComponentRegistry;
}
void registerPhysicsComponents(content::ComponentRegistry& registry);
}  // namespace engine
