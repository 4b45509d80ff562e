#pragma once
namespace engine::content {
class ComponentRegistry;
}

// Registers the ride level's components (builders, clean-up, element placement).
void registerRideComponents(engine::content::ComponentRegistry& registry);
