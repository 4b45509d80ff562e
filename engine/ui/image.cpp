/*
 * Binds an image's fields to their content names and reports the sprite's own size as the
 * preferred one; without a sprite it asks for zero.
 */
#include "engine/ui/image.h"

#include "engine/assets.h"
#include "engine/content/registry.h"

namespace engine {

void Image::reflect(content::Fields<Image>& f) {
    f.field("sprite", &Image::sprite);
    f.field<Color>("color", &Image::color);
    f.field<bool>("raycastTarget", &Image::raycastTarget);
    f.field("preserveAspect", &Image::preserveAspect);
}

Vec2 Image::preferredSize() const {
    return sprite != nullptr ? sprite->size : Vec2(0.f);
}

}  // namespace engine
