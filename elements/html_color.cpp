/*
 * Splits a code into channels of one or two hex digits and scales each to 0 ... 1, writing the
 * result after the last digit has passed.
 */
#include "elements/html_color.h"

#include <array>

namespace {

// Gives -1 for a character that is no hex digit, which the parser takes as failure.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool parseHtmlColor(std::string_view code, engine::Color& out) {
    if (code.empty() || code.front() != '#') return false;
    code.remove_prefix(1);
    const bool shortForm = code.size() == 3;
    if (!shortForm && code.size() != 6 && code.size() != 8) return false;
    // Alpha keeps this 1 when the code carries three channels.
    std::array<float, 4> channel{1.f, 1.f, 1.f, 1.f};
    const std::size_t digits = shortForm ? 1 : 2;
    for (std::size_t k = 0; k * digits < code.size(); ++k) {
        int value = 0;
        for (std::size_t d = 0; d < digits; ++d) {
            const int h = hexDigit(code[k * digits + d]);
            if (h < 0) return false;
            // The first digit weighs 16: "80" gives 8 * 16 + 0 = 128, so the channel becomes about
            // 0.502.
            value = value * 16 + h;
        }
        if (shortForm) value *= 17;  // "#F80" is "#FF8800"
        channel[k] = static_cast<float>(value) / 255.f;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
}
