#pragma once
// Memory blocks that are handed back for reuse instead of going back to the heap: the objects
// and components placed and removed while riding, the sequences they start and their small
// lists reuse the blocks of earlier ones, so steady play needs no heap allocation. Blocks are
// kept per thread in size classes of 16 bytes; larger requests go to the heap. A block released
// on another thread than the one that took it simply joins that thread's blocks.
#include <cstddef>
#include <new>
#include <string>
#include <vector>

namespace engine {

class RecycledStorage {
  public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 2048;  // larger blocks come from the heap each time

    static void* allocate(std::size_t size);
    // `size` is the size given to allocate().
    static void release(void* block, std::size_t size) noexcept;
    // Blocks of `size` kept for reuse by this thread.
    static std::size_t spareBlocks(std::size_t size);
    // Tops this thread's spare blocks of `size` up to `count` (within the per-size bound), so
    // that the first crowd of a kind taken after a scene load finds its storage ready.
    static void reserve(std::size_t size, std::size_t count);
};

// For the standard containers and shared pointers whose storage should be recycled.
template <class T>
struct RecycledAllocator {
    using value_type = T;
    RecycledAllocator() = default;
    template <class U>
    RecycledAllocator(const RecycledAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types use the heap");
        return static_cast<T*>(RecycledStorage::allocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { RecycledStorage::release(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const RecycledAllocator<U>&) const noexcept {
        return true;
    }
};

// A list whose buffer is recycled: the authored list fields of components that are placed and
// removed while riding, so that copying them from their template needs no heap.
template <class T>
using RecycledList = std::vector<T, RecycledAllocator<T>>;

// Text whose buffer is recycled likewise: names kept by components that come and go.
using RecycledString = std::basic_string<char, std::char_traits<char>, RecycledAllocator<char>>;

}  // namespace engine
