#include "platform/heap/heap_trim.h"

// The C library's own macros (__GLIBC__) come with its headers: without one included first, the
// checks below would quietly compile to nothing.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform_heap {

void releaseFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void useOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

bool heapControlsAvailable() {
#if defined(__GLIBC__)
    return true;
#else
    return false;
#endif
}

}  // namespace platform_heap
