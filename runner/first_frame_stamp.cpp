/*
 * Writes the system clock in nanoseconds to stderr on the first call only; the flag is set before
 * the environment check, so later calls return at once.
 */
#include "runner/first_frame_stamp.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

void stampFirstFrame() {
    static bool stamped = false;
    if (stamped) return;
    stamped = true;
    if (std::getenv("TK_FIRST_FRAME_STAMP") == nullptr) return;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    std::fprintf(stderr, "tk-first-frame-ns %lld\n", static_cast<long long>(ns));
}
