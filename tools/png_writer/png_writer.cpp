/*
 * Encodes RGBA pixels as a PNG in memory without a compression library. encodePng puts a filter
 * byte before each row, wraps the rows in a zlib stream of uncompressed blocks, and frames each
 * part as a chunk with its length and checksum. The image data therefore comes out slightly larger
 * than the pixels. badgePng draws a simple picture and sends it through the same path.
 */
#include "tools/png_writer/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace pngwriter {
namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    // Built once, on the first call: each entry is the effect of one byte value after eight shift
    // steps, so the loop below handles a byte at a time.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting on the way in and out lets an earlier result be passed as crc to carry on over
    // further data; the default of 0 starts afresh.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xffu] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Highest byte first, as PNG wants: 256 becomes 00 00 01 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    // The length counts the data alone, while the checksum below covers the type and the data but
    // not the length.
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    put32(out, crc32(typed.data(), typed.size()));
}

// A zlib stream of stored deflate blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    // The zlib header: deflate with a 32K window, and a second byte that makes the pair a multiple
    // of 31 (0x7801 = 31 * 991).
    std::vector<std::uint8_t> out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gives the one final block that a deflate
    // stream needs.
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n & 0xff));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        // The length is followed by its complement, both low byte first: 4465 is 0x1171 and gives
        // 71 11 8e ee.
        out.push_back(static_cast<std::uint8_t>(~n & 0xff));
        out.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xff));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < raw.size());
    // The Adler-32 checksum covers the raw bytes, not the block headers, and is stored high byte
    // first, unlike the block lengths. Reducing at each step keeps both sums far from overflow.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521u;
        b = (b + a) % 65521u;
    }
    put32(out, (b << 16) | a);
    return out;
}

}  // namespace

// rgba must hold width * height * 4 bytes, with the top row first and no padding between rows.
std::vector<std::uint8_t> encodePng(int width, int height, const std::vector<std::uint8_t>& rgba) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> raw;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // The filter byte makes each row one byte longer: a 256 x 256 picture gives 256 * 1025 =
        // 262400 bytes, which zlibStored splits into five blocks.
        raw.push_back(0);  // no filter
        const auto begin =
            rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y));
        raw.insert(raw.end(), begin, begin + static_cast<std::ptrdiff_t>(row));
    }
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> badgePng(int width, int height, std::uint32_t rgb) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                   static_cast<std::size_t>(height) * 4);
    const float cx = static_cast<float>(width) / 2.f, cy = static_cast<float>(height) / 2.f;
    const float r = static_cast<float>(std::min(width, height)) * 0.3f;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - cx,
                        dy = static_cast<float>(y) + 0.5f - cy;
            // Measured from the pixel's centre, so the disc is symmetrical; its edge is hard, as a
            // pixel is either in or out.
            const bool disc = dx * dx + dy * dy <= r * r;
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                     static_cast<std::size_t>(x)) *
                                    4];
            for (int c = 0; c < 3; ++c) {
                const auto v = static_cast<std::uint8_t>((rgb >> (16 - 8 * c)) & 0xffu);
                // Inside the disc each channel moves halfway to white: 46 becomes 46 + 209 / 2 =
                // 150. The result cannot pass 255.
                p[c] = disc ? static_cast<std::uint8_t>(v + (255 - v) / 2) : v;
            }
            p[3] = 255;
        }
    }
    return encodePng(width, height, rgba);
}

}  // namespace pngwriter
