/*
 * Adjusts glibc's allocator; on other C libraries both functions do nothing.
 */
#include "platform/sdl/heap_trim.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace frontend {

void releaseFreeHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void useOneHeap() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace frontend
