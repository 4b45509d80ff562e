// The bucket tables of the play statistics: every boundary of the tap-count and duration tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/play_statistics.h"

namespace {

// Expected label for one tap count.
struct TapCase {
    std::int32_t n;
    const char* bucket;
};

TEST(PlayStatisticsTest, TapCountBuckets) {
    // Zero has a bucket of its own; after it come bands of twenty with inclusive upper ends, so 20
    // is still in 1-20 and 21 opens the next. Each band is checked at both ends, and the extreme
    // values of the type at the outside.
    const TapCase cases[] = {
        {std::numeric_limits<std::int32_t>::min(), ""},
        {-1, ""},
        {0, "0"},
        {1, "1-20"},
        {20, "1-20"},
        {21, "21-40"},
        {40, "21-40"},
        {41, "41-60"},
        {60, "41-60"},
        {61, "61-80"},
        {80, "61-80"},
        {81, "81-100"},
        {100, "81-100"},
        {101, "101-120"},
        {120, "101-120"},
        {121, "121-140"},
        {140, "121-140"},
        {141, "141-160"},
        {160, "141-160"},
        {161, "161-180"},
        {180, "161-180"},
        {181, "181-200"},
        {200, "181-200"},
        {201, "200+"},
        {std::numeric_limits<std::int32_t>::max(), "200+"},
    };
    for (const TapCase& c : cases) {
        EXPECT_EQ(play_statistics::tapCountBucket(c.n), c.bucket) << c.n;
    }
}

// Expected label for one duration, which may be fractional.
struct DurationCase {
    float seconds;
    const char* bucket;
};

TEST(PlayStatisticsTest, DurationBuckets) {
    // The duration is rounded to whole seconds before its bucket is chosen, and the upper end is
    // inclusive: 10.6 becomes 11 and falls in 10-20 sec, 20 stays there, and 21 moves on. At the
    // top, 600.5 rounds to 600 but 600.6 to 601, which is over ten minutes. Negative and infinite
    // durations land in the outermost buckets.
    const DurationCase cases[] = {
        {-30.f, "Less than 10 secs"},
        {0.f, "Less than 10 secs"},
        {10.f, "Less than 10 secs"},
        {10.4f, "Less than 10 secs"},
        {10.5f, "Less than 10 secs"},  // halves go to the even neighbour: 10
        {10.6f, "10-20 sec"},
        {11.5f, "10-20 sec"},  // 12
        {20.f, "10-20 sec"},
        {20.5f, "10-20 sec"},  // 20
        {21.f, "20-30 sec"},
        {30.f, "20-30 sec"},
        {31.f, "30-40 sec"},
        {40.f, "30-40 sec"},
        {41.f, "40-50 sec"},
        {50.f, "40-50 sec"},
        {51.f, "50-60 sec"},
        {60.f, "50-60 sec"},
        {60.5f, "50-60 sec"},  // 60
        {61.f, "1-2 min"},
        {120.f, "1-2 min"},
        {121.f, "2-3 min"},
        {180.f, "2-3 min"},
        {181.f, "3-4 min"},
        {240.f, "3-4 min"},
        {241.f, "4-5 min"},
        {300.f, "4-5 min"},
        {301.f, "5-6 min"},
        {360.f, "5-6 min"},
        {361.f, "6-7 min"},
        {420.f, "6-7 min"},
        {421.f, "7-8 min"},
        {480.f, "7-8 min"},
        {481.f, "8-9 min"},
        {540.f, "8-9 min"},
        {541.f, "9-10 min"},
        {600.f, "9-10 min"},
        {600.5f, "9-10 min"},  // 600
        {600.6f, "More than 10 min"},
        {601.f, "More than 10 min"},
        {1e6f, "More than 10 min"},
        {std::numeric_limits<float>::infinity(), "More than 10 min"},
    };
    for (const DurationCase& c : cases) {
        EXPECT_EQ(play_statistics::durationBucket(c.seconds), c.bucket) << c.seconds;
    }
}

}  // namespace
