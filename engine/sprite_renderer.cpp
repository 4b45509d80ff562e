/*
 * Registers the sprite renderer's fields under the names content uses, and computes the sprite's
 * size in the world.
 */
#include "engine/sprite_renderer.h"

#include <cmath>

#include "engine/assets.h"
#include "engine/content/registry.h"
#include "engine/transform.h"

namespace engine {

void SpriteRenderer::reflect(content::Fields<SpriteRenderer>& f) {
    f.field("sprite", &SpriteRenderer::sprite);
    f.field("color", &SpriteRenderer::color);
    f.field("flipX", &SpriteRenderer::flipX);
    f.field("flipY", &SpriteRenderer::flipY);
    f.field("sortingOrder", &SpriteRenderer::sortingOrder);
}

Vec2 SpriteRenderer::worldSize() const {
    if (sprite == nullptr) return Vec2(0.f);
    const Vec3 scale = transform().lossyScale();
    const Vec2 size = sprite->worldSize();
    // A mirrored object has a negative scale, but its size stays positive: width 2 at scale -3
    // gives 6.
    return {size.x * std::fabs(scale.x), size.y * std::fabs(scale.y)};
}

}  // namespace engine
