/*
 * Reads a picture's size from its PNG or JPEG header, then decodes it to RGBA rows without
 * padding. decodePicture() compares the header's size with the limits before SDL_image allocates
 * any pixels, and afterwards requires the decoded surface to have that same size. `out` is written
 * only once these checks have passed.
 */
#include "platform/sdl/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace frontend {
namespace {

int bigEndian16(const std::uint8_t* p) {
    return (p[0] << 8) | p[1];
}

bool pngSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The size ends at byte 24: 8 of signature, 4 of chunk length, 4 of "IHDR", then 4 each for
    // width and height.
    if (b.size() < 24 || std::memcmp(b.data(), kSignature, 8) != 0) return false;
    if (std::memcmp(b.data() + 12, "IHDR", 4) != 0) return false;
    const auto be32 = [&](std::size_t at) {
        // Widened before the shift, because a top byte of 0x80 or more would not fit a signed int.
        return (static_cast<std::uint32_t>(b[at]) << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) |
               b[at + 3];
    };
    const std::uint32_t width = be32(16);
    const std::uint32_t height = be32(20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
}

// Walks the JPEG markers to the first start-of-frame, which holds the size.
bool jpegSize(const std::vector<std::uint8_t>& b, int& w, int& h) {
    if (b.size() < 4 || b[0] != 0xff || b[1] != 0xd8) return false;
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (b[at] != 0xff) return false;
        const std::uint8_t marker = b[at + 1];
        // Extra 0xff bytes may pad the space before a marker, so move on by one and look again.
        if (marker == 0xff) {
            ++at;
            continue;
        }
        const int length = bigEndian16(&b[at + 2]);
        // The length counts its own two bytes, so a smaller one is malformed.
        if (length < 2) return false;
        // C4, C8 and CC lie in the same range but do not start a frame, so they carry no size.
        const bool startOfFrame =
            marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (startOfFrame) {
            // Marker, length and one precision byte take 5 bytes, then height comes before width.
            // The bytes 01 E0 02 80 there mean 480 high and 640 wide.
            if (at + 9 > b.size()) return false;
            h = bigEndian16(&b[at + 5]);
            w = bigEndian16(&b[at + 7]);
            return w > 0 && h > 0;
        }
        // The length leaves out the two marker bytes: a segment at 2 with length 16 is followed by
        // one at 20.
        at += 2 + static_cast<std::size_t>(length);
    }
    return false;
}

}  // namespace

// Use the outputs only after true: a JPEG header with a zero size stores it and then returns
// false.
bool pictureSize(const std::vector<std::uint8_t>& bytes, int& width, int& height) {
    return pngSize(bytes, width, height) || jpegSize(bytes, width, height);
}

bool decodePicture(const std::vector<std::uint8_t>& bytes, const PictureLimits& limits,
                   engine::WebImage& out, std::string& error) {
    int width = 0;
    int height = 0;
    if (!pictureSize(bytes, width, height)) {
        error = "not a PNG or JPEG picture";
        return false;
    }
    if (width > limits.maxWidth || height > limits.maxHeight) {
        error = "picture of " + std::to_string(width) + "x" + std::to_string(height) +
                " is over the limit of " + std::to_string(limits.maxWidth) + "x" +
                std::to_string(limits.maxHeight);
        return false;
    }
    // The stream reads straight from `bytes`, which must stay unchanged until loading is done.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* decoded = rw != nullptr ? IMG_Load_RW(rw, 1) : nullptr;
    if (decoded == nullptr) {
        error = std::string("cannot decode the picture: ") + IMG_GetError();
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    // The copy below relies on the header's size, so a surface of another size would be read out
    // of bounds.
    if (rgba == nullptr || rgba->w != width || rgba->h != height) {
        if (rgba != nullptr) SDL_FreeSurface(rgba);
        error = "the picture does not match its header";
        return false;
    }
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < height; ++y) {
        // Copied row by row, since a surface row may be padded: pitch can exceed width * 4.
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * width * 4,
                    pixels + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(width) * 4);
    }
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace frontend
