/*
 * Replaces the global operator new and delete so that each allocation through them passes
 * allocate(), which raises the counter and, while tracing is on, stores a call stack in a fixed
 * array. Threads share the counters and the array, and an atomic index gives each trace its own
 * slot. The report groups equal stacks and then empties the trace.
 */
#include "alloc_counter.h"

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace {
std::atomic<std::uint64_t> g_allocations{0};

constexpr int kDepth = 24;
constexpr std::size_t kMaxStacks = 1 << 15;
struct Stack {
    std::array<void*, kDepth> frames{};
    int depth = 0;
};
// Static storage: a trace must not allocate what it records.
std::array<Stack, kMaxStacks> g_stacks;
std::atomic<std::size_t> g_stackCount{0};
std::atomic<bool> g_tracing{false};
// Keeps an allocation made inside backtrace() from being traced in turn, which would recurse. Per
// thread, so other threads go on recording.
thread_local bool t_inTrace = false;

void record() {
    if (!g_tracing.load(std::memory_order_relaxed) || t_inTrace) return;
    // The index runs on past the capacity, so the report can tell what was lost: 40000 traced
    // allocations give 32768 kept of 40000.
    const std::size_t slot = g_stackCount.fetch_add(1, std::memory_order_relaxed);
    if (slot >= kMaxStacks) return;
    t_inTrace = true;
    Stack& s = g_stacks[slot];
    s.depth = backtrace(s.frames.data(), kDepth);
    t_inTrace = false;
}

void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    record();
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
}  // namespace

std::uint64_t bench::allocations() {
    return g_allocations.load(std::memory_order_relaxed);
}

void bench::startAllocationTrace() {
    // The first backtrace loads the unwinder, which allocates: do it before the trace is on.
    std::array<void*, 2> warm{};
    backtrace(warm.data(), static_cast<int>(warm.size()));
    g_tracing.store(true, std::memory_order_relaxed);
}

void bench::stopAllocationTrace() {
    g_tracing.store(false, std::memory_order_relaxed);
}

void bench::writeAllocationTrace(std::FILE* out) {
    // The vector below allocates through the operator new of this program, so an active trace
    // would record its own report.
    stopAllocationTrace();
    const std::size_t kept = std::min(g_stackCount.load(), kMaxStacks);
    auto same = [](const Stack& a, const Stack& b) {
        return a.depth == b.depth &&
               std::memcmp(a.frames.data(), b.frames.data(), sizeof(void*) * a.depth) == 0;
    };
    // Each group is named by the first slot that holds its stack, so no stack is copied.
    std::vector<std::pair<std::size_t, std::size_t>> counts;  // first slot, count
    for (std::size_t i = 0; i < kept; ++i) {
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&](const auto& c) { return same(g_stacks[c.first], g_stacks[i]); });
        if (it == counts.end()) {
            counts.emplace_back(i, 1);
        } else {
            ++it->second;
        }
    }
    std::sort(counts.begin(), counts.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::fprintf(out, "allocation trace: %zu allocations kept of %zu\n", kept, g_stackCount.load());
    for (const auto& [slot, count] : counts) {
        std::fprintf(out, "count %zu\n", count);
        // The frames go straight to the descriptor, past the stream's buffer; unflushed count
        // lines would land after them.
        std::fflush(out);
        backtrace_symbols_fd(g_stacks[slot].frames.data(), g_stacks[slot].depth, fileno(out));
    }
    // Only the index goes back; old frames stay until their slots are claimed again.
    g_stackCount.store(0);
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
