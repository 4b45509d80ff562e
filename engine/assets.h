#pragma once
// Named assets listed in the content's asset table (content/assets.json). The headless engine
// only needs their names and sizes; the file paths are for a front-end that plays and draws them.
#include <string>

#include "engine/math.h"

namespace engine {

struct AudioClip {
    std::string name;
    std::string file;
    float length = 0.f;  // seconds
};

struct Sprite {
    std::string name;
    std::string file;
    Vec2 size{0.f};  // image size in pixels
    float pixelsPerUnit = 100;
    // The point of the picture that sits at its object's position, as fractions of the picture
    // from its lower-left corner; also the point it turns and mirrors about.
    Vec2 pivot{0.5f, 0.5f};

    // Size in world units.
    Vec2 worldSize() const { return pixelsPerUnit > 0.f ? size / pixelsPerUnit : size; }
};

}  // namespace engine
