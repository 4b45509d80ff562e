#pragma once
// Draws a sprite on its object (front-ends only); the headless engine keeps what is to be drawn.
#include "engine/component.h"
#include "engine/math.h"

namespace engine {

struct Sprite;
namespace content {
template <class T>
class Fields;
}

class SpriteRenderer : public Component {
  public:
    const Sprite* sprite = nullptr;
    Color color{1.f, 1.f, 1.f, 1.f};
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    static void reflect(content::Fields<SpriteRenderer>& f);

    // World-space size of the drawn sprite (its size in units times the object's scale).
    Vec2 worldSize() const;
};

}  // namespace engine
