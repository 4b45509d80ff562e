#pragma once
// One decoded picture of a video, ready to draw.
#include <cstdint>
#include <vector>

namespace engine {

struct VideoFrame {
    int width = 0;  // of the pixels below: the size they were scaled to for drawing
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    double time = 0.0;               // presentation time, seconds from the video's start
    long long index = 0;             // 0 for the first frame of a playback
    // The video's own picture size, whatever the pixels were scaled to: what layout and the
    // picture's proportions go by. 0 when the decoder did not say (then width and height).
    int sourceWidth = 0;
    int sourceHeight = 0;
    bool opaque = false;  // every alpha is 255, so drawing needs no blending

    int naturalWidth() const { return sourceWidth > 0 ? sourceWidth : width; }
    int naturalHeight() const { return sourceHeight > 0 ? sourceHeight : height; }
    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() >=
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace engine
