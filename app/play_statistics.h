#pragma once
// Play statistics leave the game as coarse range labels, never as raw numbers: tap counts in
// steps of twenty, durations in ten-second and then one-minute steps.
#include <cstdint>
#include <string>

namespace play_statistics {

// "0", "1-20", "21-40", ... "181-200", "200+"; a negative count gives "" (empty).
std::string tapCountBucket(std::int32_t n);

// `seconds` rounded to the nearest integer, halves to the even neighbour, then "Less than 10
// secs" (10 and below, negative included), "10-20 sec" ... "50-60 sec", "1-2 min" ... "9-10
// min", "More than 10 min" (601 and more).
std::string durationBucket(float seconds);

}  // namespace play_statistics
