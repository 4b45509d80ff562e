/*
 * Chooses which pixels to show: the video's current frame first, then the texture, and nullptr
 * when neither has a complete buffer. preferredSize() goes through the same choice, so the size
 * follows the picture shown.
 */
#include "engine/ui/raw_image.h"

#include "engine/content/registry.h"
#include "engine/video/video_player.h"

namespace engine {

void RawImage::reflect(content::Fields<RawImage>& f) {
    f.field<Color>("color", &RawImage::color);
    f.field<bool>("raycastTarget", &RawImage::raycastTarget);
}

// width and height are written only when a pointer is returned. The pointer is borrowed from the
// frame or texture and lasts no longer than that buffer.
const std::uint8_t* RawImage::pixels(int& width, int& height) const {
    if (const VideoPlayer* player = video.get()) {
        const VideoFrame* frame = player->frame();
        if (frame != nullptr && frame->width > 0 && frame->height > 0 &&
            frame->rgba.size() >= static_cast<std::size_t>(frame->width) *
                                      static_cast<std::size_t>(frame->height) * 4) {
            width = frame->width;
            height = frame->height;
            return frame->rgba.data();
        }
    }
    if (texture != nullptr && texture->valid()) {
        width = texture->width;
        height = texture->height;
        return texture->rgba.data();
    }
    return nullptr;
}

Vec2 RawImage::preferredSize() const {
    int w = 0, h = 0;
    if (pixels(w, h) == nullptr) return Vec2(0.f);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace engine
