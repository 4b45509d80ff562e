#pragma once
// Counts heap allocations made through operator new in the whole process (the benchmarks that
// link alloc_counter.cpp), so that a benchmark can report allocations per frame.
#include <cstdint>

namespace bench {

std::uint64_t allocations();

}  // namespace bench
