#pragma once
// A UI rectangle filled with a colour or a sprite tinted by that colour.
#include "engine/ui/graphic.h"

namespace engine {

struct Sprite;
namespace content {
template <class T>
class Fields;
}

class Image : public Graphic {
  public:
    const Sprite* sprite = nullptr;
    bool preserveAspect = false;  // fit the sprite inside the rectangle without stretching

    static void reflect(content::Fields<Image>& f);

    // The sprite's size in pixels, or nothing without a sprite.
    Vec2 preferredSize() const override;
};

}  // namespace engine
