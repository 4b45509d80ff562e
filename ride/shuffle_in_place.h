#pragma once
// The in-place shuffle the builders and elements share: for each position p from 0 to n - 1,
// swap entry p with an entry drawn from p ... n - 1. Returns the same array.
#include <utility>
#include <vector>

#include "engine/random.h"

template <class T, class A>
std::vector<T, A>& shuffleInPlace(std::vector<T, A>& entries, engine::Random& random) {
    const int length = static_cast<int>(entries.size());
    for (int p = 0; p < length; ++p) {
        const int j = random.range(p, length);
        std::swap(entries[p], entries[j]);
    }
    return entries;
}
