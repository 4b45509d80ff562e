/*
 * Pairs each UI component type with the name that content uses for it. A new UI component needs a
 * line here before content can name it, and changing a string breaks the content that uses the old
 * one.
 */
#include "engine/ui/register_ui.h"

#include "engine/content/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/horizontal_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::content {

void registerUiComponents(ComponentRegistry& registry) {
    registry.add<RectTransform>("RectTransform");
    registry.add<Canvas>("Canvas");
    registry.add<Image>("Image");
    registry.add<RawImage>("RawImage");
    registry.add<Text>("Text");
    registry.add<Button>("Button");
    registry.add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
}

}  // namespace engine::content
