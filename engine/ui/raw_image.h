#pragma once
// A UI rectangle showing pixels made at run time: a picture decoded from a download, or the
// frames a video player renders into a texture. Without either it is filled with its colour.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object_ref.h"
#include "engine/ui/graphic.h"

namespace engine {

class VideoPlayer;
namespace content {
template <class T>
class Fields;
}

// RGBA pixels, top row first; shared by whoever shows them.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() >=
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

class RawImage : public Graphic {
  public:
    std::shared_ptr<const Texture> texture;
    // When set, the player's current frame is shown instead of `texture` (a player rendering
    // into a texture); until its first frame, the texture or the colour.
    ComponentRef<VideoPlayer> video;

    static void reflect(content::Fields<RawImage>& f);

    // The pixels to draw now, or nullptr (then the rectangle is filled with the colour);
    // `opaque`, when given, says whether every alpha is 255.
    const std::uint8_t* pixels(int& width, int& height, bool* opaque = nullptr) const;

    // The picture's own size: a video's, whatever size its frames were scaled to.
    Vec2 preferredSize() const override;
};

}  // namespace engine
