#pragma once
// Encodes RGBA pixels as a PNG file's bytes (stored, not compressed: small pictures for the
// cross-promotion demo and the tests). Output is the same for the same pixels.
#include <cstdint>
#include <vector>

namespace pngwriter {

// `rgba` holds width x height x 4 bytes, top row first.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba);

// A width x height picture of one colour with a lighter disc in its middle.
std::vector<std::uint8_t> badgePng(int width, int height, std::uint32_t rgb);

}  // namespace pngwriter
