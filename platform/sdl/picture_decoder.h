#pragma once
// Decodes a downloaded PNG or JPEG picture through SDL_image into RGBA pixels. The picture's
// size is read from its header first, so a small file that claims a huge picture is refused
// before anything is decoded. Safe on any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/web_requests.h"

namespace frontend {

struct PictureLimits {
    int maxWidth = 4096;
    int maxHeight = 4096;
};

// The width and height a PNG or JPEG header gives; false for anything else.
bool pictureSize(const std::vector<std::uint8_t>& bytes, int& width, int& height);

// False with `error` set when the bytes are not a PNG or JPEG within `limits`.
bool decodePicture(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits,
                   engine::WebImage& out, std::string& error);

}  // namespace frontend
