#pragma once
// The C heap and the pictures. A texture of the software renderer is a block of pixels in main
// memory, made and freed as scenes change. Left to itself the allocator keeps freed blocks in
// the middle of its heaps for reuse, resident, and raises its threshold for handing large
// blocks to the system each time one is freed, so that later pictures land in the heap and
// fragment it scene after scene.
namespace platform_heap {

// Hands the free pages of the C heap back to the system.
void releaseFreeHeap();

// One heap for every thread of the process, and large blocks (kLargeBlock bytes and more)
// mapped from the system and handed straight back when freed, at a fixed threshold. Each thread
// that allocates otherwise gets a heap of its own (the rasteriser, the web and video workers)
// whose freed blocks stay resident. Takes effect only before the process starts a thread: the
// first thing in main().
void useOneHeap();
inline constexpr int kLargeBlock = 256 * 1024;

// Whether the two above do anything with this C library (false where it has no such controls).
bool heapControlsAvailable();

}  // namespace platform_heap
