#pragma once
// Counts heap allocations made through operator new in the whole process (the benchmarks that
// link alloc_counter.cpp), so that a benchmark can report allocations per frame. While a trace
// is on, the call stack of each allocation is kept too (in storage of its own, so that keeping
// it allocates nothing) to find where the allocations come from.
#include <cstdint>
#include <cstdio>

namespace bench {

std::uint64_t allocations();

// Keeps the call stacks of the allocations from now on, up to a fixed number of them.
void startAllocationTrace();
void stopAllocationTrace();
// Writes the kept stacks, the most frequent first, as "count" lines followed by the frames
// (binary and offset, for addr2line), and forgets them.
void writeAllocationTrace(std::FILE* out);

}  // namespace bench
