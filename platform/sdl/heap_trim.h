#pragma once
// Hands the free pages of the C heap back to the system. A texture of the software renderer is a
// block of pixels in main memory; when a scene's pictures go, the allocator keeps the freed
// blocks in the middle of its heaps for reuse, resident, unless told to give them back.
namespace frontend {

void releaseFreeHeap();

}  // namespace frontend
