/*
 * Shortens an event's name and parameters in place. The name is cut first, then a second parameter
 * map is filled within the limits and replaces the caller's; counts taken on the way become the
 * text in `what`.
 */
#include "framework/analytics/event_limits.h"

#include <utility>

namespace NorrikPlugin::Analytics {
namespace {

// Cuts `text` to at most `bytes`, never inside a UTF-8 sequence. True when it was cut.
bool cut(std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return false;
    // Steps back while the first byte left out continues a character: "aé" is 61 C3 A9, so a limit
    // of 2 moves end to 1 and leaves "a".
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) --end;
    text.resize(end);
    return true;
}

void note(std::string& what, const std::string& change) {
    what += what.empty() ? change : "; " + change;
}

}  // namespace

bool fitToLimits(std::string& name, EventParams& params, const EventLimits& limits,
                 std::string& what) {
    what.clear();
    if (name.empty()) {
        what = "no name";
        return false;
    }
    if (cut(name, limits.maxNameBytes)) {
        note(what, "name cut to " + std::to_string(limits.maxNameBytes) + " bytes");
    }
    EventParams kept;
    int cutKeys = 0, cutValues = 0, repeated = 0, over = 0;
    for (auto& [key, value] : params) {
        // Counts kept entries only, so a parameter left out for a repeated key takes no slot.
        if (kept.size() >= limits.maxParams) {
            ++over;
            continue;
        }
        std::string k = key, v = value;
        cutKeys += cut(k, limits.maxKeyBytes) ? 1 : 0;
        cutValues += cut(v, limits.maxValueBytes) ? 1 : 0;
        // The earlier key wins: with maxKeyBytes 3, "abcd" and "abce" both become "abc" and the
        // first value stays.
        if (!kept.emplace(std::move(k), std::move(v)).second) ++repeated;
    }
    if (over > 0) note(what, std::to_string(over) + " parameter(s) over the limit left out");
    if (cutKeys > 0) note(what, std::to_string(cutKeys) + " key(s) cut");
    if (cutValues > 0) note(what, std::to_string(cutValues) + " value(s) cut");
    if (repeated > 0)
        note(what, std::to_string(repeated) + " parameter(s) with a repeated key left out");
    params = std::move(kept);
    return true;
}

}  // namespace NorrikPlugin::Analytics
