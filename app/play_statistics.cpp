/*
 * Turns a tap count or a duration into a range label by rounding up to the range's upper end and
 * deriving the lower end from it.
 */
#include "app/play_statistics.h"

#include <cfenv>
#include <cmath>

namespace play_statistics {

std::string tapCountBucket(std::int32_t n) {
    if (n == 0) return "0";
    if (n < 0) return "";
    // Caught before the sum below, which a count near the integer maximum would overflow.
    if (n > 200) return "200+";
    // Each range is inclusive at the top: 20 is "1-20", 21 is "21-40".
    const std::int32_t top = ((n + 19) / 20) * 20;
    // For 45, 64 / 20 is 3, so top is 60 and the label "41-60".
    return std::to_string(top - 19) + "-" + std::to_string(top);
}

std::string durationBucket(float seconds) {
    // Halves to the even neighbour: 10.5 gives 10, 11.5 gives 12.
    const int saved = std::fegetround();
    // nearbyint follows the current rounding mode, so the mode is set here and put back
    // afterwards.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(static_cast<double>(seconds));
    std::fesetround(saved);
    // NaN joins the shortest range; together with the next test this keeps the cast to int in
    // range.
    if (std::isnan(rounded) || rounded <= 10.0) return "Less than 10 secs";
    if (rounded > 600.0) return "More than 10 min";
    const int t = static_cast<int>(rounded);
    if (t <= 60) {
        const int upper = ((t + 9) / 10) * 10;  // 11 ... 20 -> 20
        return std::to_string(upper - 10) + "-" + std::to_string(upper) + " sec";
    }
    // 150 seconds give 209 / 60 = 3, so "2-3 min".
    const int upper = (t + 59) / 60;  // 61 ... 120 -> 2
    return std::to_string(upper - 1) + "-" + std::to_string(upper) + " min";
}

}  // namespace play_statistics
