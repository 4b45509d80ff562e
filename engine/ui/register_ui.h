#pragma once
// The UI canvas components, registered under their type names for the content files.
namespace engine::content {

class ComponentRegistry;

// RectTransform, Canvas, Image, Text, Button and HorizontalLayoutGroup.
void registerUiComponents(ComponentRegistry& registry);

}  // namespace engine::content
