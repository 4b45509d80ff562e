#pragma once
// Hands the free pages of the C heap back to the system. Freed pictures are large blocks in the
// middle of the heap, which the allocator keeps for reuse; after a scene change they would stay
// resident.
namespace frontend {

void releaseFreeHeap();

}  // namespace frontend
