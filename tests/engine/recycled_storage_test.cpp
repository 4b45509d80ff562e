// Recycled blocks: released ones come back for requests of their size class, and a reserve
// tops the spares of a size up without going past the per-size bound.
#include "engine/recycled_storage.h"

#include <gtest/gtest.h>

namespace {

using engine::RecycledStorage;

TEST(RecycledStorage, ReleasedBlocksServeTheirSizeClassAgain) {
    void* a = RecycledStorage::allocate(40);
    const std::size_t spares = RecycledStorage::spareBlocks(40);
    RecycledStorage::release(a, 40);
    EXPECT_EQ(RecycledStorage::spareBlocks(40), spares + 1);
    EXPECT_EQ(RecycledStorage::spareBlocks(48), spares + 1);  // the same 16-byte class
    void* b = RecycledStorage::allocate(33);
    EXPECT_EQ(b, a);
    RecycledStorage::release(b, 33);
}

TEST(RecycledStorage, ReserveTopsUpToTheCountAndStaysInTheBound) {
    struct Case {
        std::size_t size;
        std::size_t count;
    };
    for (const Case c : {Case{24, 7}, Case{200, 3}, Case{RecycledStorage::kLargest, 4}}) {
        SCOPED_TRACE(c.size);
        const std::size_t before = RecycledStorage::spareBlocks(c.size);
        RecycledStorage::reserve(c.size, before + c.count);
        EXPECT_EQ(RecycledStorage::spareBlocks(c.size), before + c.count);
        RecycledStorage::reserve(c.size, before);  // already there: nothing changes
        EXPECT_EQ(RecycledStorage::spareBlocks(c.size), before + c.count);
    }
    // Far more than the bound allows: the spares stop at the bound (1 MiB a class).
    RecycledStorage::reserve(RecycledStorage::kLargest, 1'000'000);
    EXPECT_EQ(RecycledStorage::spareBlocks(RecycledStorage::kLargest),
              (std::size_t{1} << 20) / RecycledStorage::kLargest);
    // Larger blocks are never kept.
    RecycledStorage::reserve(RecycledStorage::kLargest + 1, 10);
    EXPECT_EQ(RecycledStorage::spareBlocks(RecycledStorage::kLargest + 1), 0u);
}

}  // namespace
