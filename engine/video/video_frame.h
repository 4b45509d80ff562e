#pragma once
// One decoded picture of a video, ready to draw.
#include <cstdint>
#include <vector>

namespace engine {

struct VideoFrame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first
    double time = 0.0;               // presentation time, seconds from the video's start
    long long index = 0;             // 0 for the first frame of a playback
};

}  // namespace engine
