#pragma once
namespace engine::content {
class ComponentRegistry;
}

// Registers the train's components (drives, tilt, wheels, end platform, camera follow...).
void registerTrainComponents(engine::content::ComponentRegistry& registry);
