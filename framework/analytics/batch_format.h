#pragma once
// The body of an upload and the collector's acknowledgement (docs/analytics.md).
//
//   batch: {"batch": "<32 hex>", "install": "<32 hex>", "app_version": "1.0",
//           "platform": "android", "events": [<event line>, ...]}
//   ack:   {"ack": "<the batch's id>", "events": <number of events in it>}
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "framework/analytics/event_queue.h"

namespace NorrikPlugin::Analytics {

// What every batch says about the application; nothing about the device or the child.
struct BatchEnvelope {
    std::string appVersion;
    std::string platform;  // "android" or "desktop"
};

// The first `count` entries as one batch.
std::string batchBody(const std::string& batchId, const std::string& installId,
                      const BatchEnvelope& envelope, const std::deque<EventQueue::Entry>& entries,
                      std::size_t count);

struct Ack {
    std::string batch;
    std::uint64_t events = 0;
};

// A larger answer is not an acknowledgement (and is not read).
constexpr std::size_t kMaxAckBytes = 4096;

// The acknowledgement in a collector's answer, if the body is one.
std::optional<Ack> parseAck(std::string_view body);

}  // namespace NorrikPlugin::Analytics
