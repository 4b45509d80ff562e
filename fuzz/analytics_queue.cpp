// The analytics queue file from outside (a file torn by a crash, damaged or hand-edited):
// reading never crashes, keeps events in sequence order above the front, and a queue opened on
// it is rewritten clean, within its bounds, and reads back as what it holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/analytics/event_queue.h"
#include "fuzz/fuzz_support.h"

using NorrikPlugin::Analytics::EventQueue;
using NorrikPlugin::Analytics::parseQueue;
using NorrikPlugin::Analytics::QueuedEvent;
using NorrikPlugin::Analytics::readQueueFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto contents = parseQueue(fuzz::text(data, size));
    std::uint64_t last = 0;
    for (const auto& e : contents.events) {
        if (e.seq <= last || e.seq < contents.front) __builtin_trap();
        last = e.seq;
    }
    if (contents.lines.size() != contents.events.size()) __builtin_trap();

    const auto file = fuzz::writeScratch("analytics-events.jsonl", data, size);
    std::size_t held = 0;
    std::uint64_t next = 0;
    {
        EventQueue queue(file, {8, 4096});
        queue.open();
        if (queue.size() > 8) __builtin_trap();
        QueuedEvent e;
        e.name = "fuzz";
        next = queue.push(e);
        if (next != (contents.events.empty() ? contents.front : contents.events.back().seq + 1))
            __builtin_trap();
        held = queue.size();
    }
    const auto back = readQueueFile(file);
    if (back.malformed != 0 || back.events.size() != held) __builtin_trap();
    if (held > 0 && back.events.back().seq != next) __builtin_trap();
    return 0;
}
