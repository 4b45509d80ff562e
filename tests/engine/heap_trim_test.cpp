// The C heap controls of the window: present wherever the C library has them. They compile to
// nothing when the library's own macros are not seen, which no run of the game would show
// except as resident memory creeping up over a long ride.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/heap/heap_trim.h"

namespace {

TEST(HeapControls, PresentWithTheCLibraryThatHasThem) {
#if defined(__GLIBC__)
    EXPECT_TRUE(platform_heap::heapControlsAvailable());
#else
    EXPECT_FALSE(platform_heap::heapControlsAvailable());
#endif
}

TEST(HeapControls, ReleasingFreePagesKeepsLiveBlocksIntact) {
    // Blocks either side of a freed run: trimming must not touch what is still in use.
    std::vector<std::vector<unsigned char>> blocks;
    for (int i = 0; i < 64; ++i)
        blocks.emplace_back(std::size_t{64} << 10, static_cast<unsigned char>(i));
    for (std::size_t i = 0; i < blocks.size(); i += 2) blocks[i] = {};
    platform_heap::releaseFreeHeap();
    for (std::size_t i = 1; i < blocks.size(); i += 2) {
        ASSERT_EQ(blocks[i].size(), std::size_t{64} << 10);
        EXPECT_EQ(blocks[i].front(), static_cast<unsigned char>(i));
        EXPECT_EQ(blocks[i].back(), static_cast<unsigned char>(i));
    }
}

}  // namespace
