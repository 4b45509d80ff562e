#pragma once
// The C heap and the pictures: a texture of the software renderer is a block of pixels in main
// memory, made and freed as scenes change. Left to itself the allocator keeps freed blocks in
// the middle of its heap for reuse, and raises its threshold for handing large blocks to the
// system each time one is freed, so that a long run's resident memory creeps up scene after
// scene.
namespace frontend {

// Blocks of kLargeBlock bytes and more are mapped from the system and go straight back to it
// when freed (a fixed threshold instead of one that rises), and every thread allocates from the
// one heap: the rasteriser's thread would otherwise keep a heap of its own whose scratch memory
// stays resident. Once, before the first picture.
void returnLargeBlocksAtOnce();
inline constexpr int kLargeBlock = 256 * 1024;

// Hands the free pages inside the heap back to the system.
void releaseFreeHeap();

}  // namespace frontend
