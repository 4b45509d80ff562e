#pragma once
// Limits on what one analytics event may carry, so that a bad caller cannot fill the queue or a
// batch with huge events.
#include <cstddef>
#include <string>

#include "framework/analytics/event_queue.h"

namespace NorrikPlugin::Analytics {

struct EventLimits {
    std::size_t maxNameBytes = 64;
    std::size_t maxParams = 20;
    std::size_t maxKeyBytes = 40;
    std::size_t maxValueBytes = 256;
};

// Fits an event into the limits: an over-long name, key or value is cut at a character boundary;
// parameters beyond maxParams (in key order) and those whose cut key repeats an earlier one are
// left out. Returns false when the event cannot be kept at all (an empty name). `what` describes
// every change made, empty when there was none.
bool fitToLimits(std::string& name, EventParams& params, const EventLimits& limits,
                 std::string& what);

}  // namespace NorrikPlugin::Analytics
