#pragma once
// Hands the free pages of the C heap back to the system. A texture of the software renderer is a
// block of pixels in main memory; when a scene's pictures go, the allocator keeps the freed
// blocks in the middle of its heaps for reuse, resident, unless told to give them back.
namespace frontend {

void releaseFreeHeap();

// One heap for every thread of the process. Each thread that allocates otherwise gets a heap of
// its own (the rasteriser, the web and video workers), whose freed blocks stay resident and
// fragment as scenes come and go. Takes effect only before the process starts a thread: the
// first thing in main().
void useOneHeap();

}  // namespace frontend
