/*
 * Picks the pixels a raw image shows and the size it asks for: a valid video frame first, then a
 * texture, else nothing. Drawing and layout share the same frame choice, so both switch from
 * texture to video together.
 */
#include "engine/ui/raw_image.h"

#include "engine/content/registry.h"
#include "engine/video/video_player.h"

namespace engine {

void RawImage::reflect(content::Fields<RawImage>& f) {
    f.field<Color>("color", &RawImage::color);
    f.field<bool>("raycastTarget", &RawImage::raycastTarget);
}

namespace {

const VideoFrame* shownFrame(const ComponentRef<VideoPlayer>& video) {
    const VideoPlayer* player = video.get();
    const VideoFrame* frame = player != nullptr ? player->frame() : nullptr;
    return frame != nullptr && frame->valid() ? frame : nullptr;
}

}  // namespace

// The outputs are written only when pixels are returned; on nullptr they keep the caller's values.
// The pointer leads into the frame's or texture's own buffer, so it must not outlive it.
const std::uint8_t* RawImage::pixels(int& width, int& height, bool* opaque) const {
    if (const VideoFrame* frame = shownFrame(video)) {
        width = frame->width;
        height = frame->height;
        if (opaque != nullptr) *opaque = frame->opaque;
        return frame->rgba.data();
    }
    if (texture != nullptr && texture->valid()) {
        width = texture->width;
        height = texture->height;
        if (opaque != nullptr) *opaque = false;
        return texture->rgba.data();
    }
    return nullptr;
}

Vec2 RawImage::preferredSize() const {
    if (const VideoFrame* frame = shownFrame(video)) {
        // A 1920x1080 video scaled to 640x360 for drawing still asks for 1920x1080, so the drawn
        // size does not feed back into layout.
        return Vec2(static_cast<float>(frame->naturalWidth()),
                    static_cast<float>(frame->naturalHeight()));
    }
    int w = 0, h = 0;
    if (pixels(w, h) == nullptr) return Vec2(0.f);
    return Vec2(static_cast<float>(w), static_cast<float>(h));
}

}  // namespace engine
