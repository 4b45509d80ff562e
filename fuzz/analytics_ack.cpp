// The collector's answer from outside: reading it never crashes, and only a small JSON object
// of exactly the acknowledgement's two fields is taken.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "framework/analytics/batch_format.h"
#include "fuzz/fuzz_support.h"

using NorrikPlugin::Analytics::kMaxAckBytes;
using NorrikPlugin::Analytics::parseAck;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto ack = parseAck(fuzz::text(data, size));
    if (!ack) return 0;
    if (size > kMaxAckBytes) __builtin_trap();
    // What was taken says the same when written out and read again.
    const auto again = parseAck(nlohmann::json{{"ack", ack->batch}, {"events", ack->events}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!again || again->events != ack->events) __builtin_trap();
    return 0;
}
