// SDL's allocations through the pool: freed blocks come back for the next request of their
// size instead of from the heap, within a bound, with their contents kept when they grow.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/platform/SdlMemoryPool.h"

using engine::SdlMemoryPool;

namespace {

// The heap under the pool, counted.
struct Heap {
    static inline long mallocs = 0;
    static inline long reallocs = 0;
    static inline long frees = 0;
    static void* allocate(size_t size) {
        ++mallocs;
        return std::malloc(size);
    }
    static void* reallocate(void* memory, size_t size) {
        ++reallocs;
        return std::realloc(memory, size);
    }
    static void release(void* memory) {
        ++frees;
        std::free(memory);
    }
};

class SdlMemoryPoolTest : public ::testing::Test {
protected:
    SdlMemoryPoolTest() {
        Heap::mallocs = Heap::reallocs = Heap::frees = 0;
        pool = std::make_unique<SdlMemoryPool>(&Heap::allocate, &Heap::reallocate, &Heap::release);
    }
    std::unique_ptr<SdlMemoryPool> pool;
};

TEST_F(SdlMemoryPoolTest, AFreedBlockServesTheNextRequestsOfItsSize) {
    // A frame's worth of what SDL's software renderer and SDL_ttf ask for: a list node, a
    // surface header, a flipped copy's pixels, a rendered line.
    const std::vector<size_t> frame = {16, 96, 6048, 6600, 16, 24};
    for (int warm = 0; warm < 2; ++warm) {
        std::vector<void*> blocks;
        for (size_t size : frame) blocks.push_back(pool->allocate(size));
        for (void* block : blocks) pool->release(block);
    }
    const long heapBefore = Heap::mallocs;
    for (int round = 0; round < 100; ++round) {
        std::vector<void*> blocks;
        for (size_t size : frame) {
            void* block = pool->allocate(size);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
            std::memset(block, 0xab, size);  // all of it is the caller's
            blocks.push_back(block);
        }
        for (void* block : blocks) pool->release(block);
    }
    EXPECT_EQ(Heap::mallocs, heapBefore);
    EXPECT_EQ(Heap::frees, 0);
    EXPECT_EQ(pool->stats().requests, 102 * static_cast<long>(frame.size()));
}

TEST_F(SdlMemoryPoolTest, PrefilledBlocksServeTheFirstRequests) {
    pool->prefill(100, 3);
    pool->prefill(1000000, 3);  // large blocks are never kept
    EXPECT_EQ(Heap::mallocs, 3);
    void* blocks[3];
    for (void*& block : blocks) block = pool->allocate(90);
    EXPECT_EQ(Heap::mallocs, 3);
    void* fourth = pool->allocate(90);
    EXPECT_EQ(Heap::mallocs, 4) << "three were put in store";
    pool->release(fourth);
    for (void* block : blocks) pool->release(block);
}

TEST_F(SdlMemoryPoolTest, SizesFallIntoTheirBlocksAndLargeOnesGoToTheHeap) {
    struct Case {
        size_t size;
        bool sameBlockAs;  // served by the block freed for `size - 1`
    };
    // A block holds its size less the 16-byte header; one byte more needs the next size.
    for (const Case c : {Case{48, true}, Case{49, false}, Case{262128, true}, Case{262129, false}}) {
        void* first = pool->allocate(c.size - 1);
        pool->release(first);
        void* second = pool->allocate(c.size);
        EXPECT_EQ(second == first, c.sameBlockAs) << c.size;
        pool->release(second);
    }
    const long heapBefore = Heap::mallocs;
    const long freedBefore = Heap::frees;
    for (int i = 0; i < 3; ++i) pool->release(pool->allocate(300000));
    EXPECT_EQ(Heap::mallocs - heapBefore, 3) << "a large block is never kept";
    EXPECT_EQ(Heap::frees - freedBefore, 3);
}

TEST_F(SdlMemoryPoolTest, KeepsABoundedNumberOfFreeBlocksOfEachSize) {
    // 64-byte blocks: 512 KiB of them at most; 256 KiB blocks: at least four.
    struct Case {
        size_t size;
        size_t kept;
    };
    for (const Case c : {Case{40, 8192}, Case{200000, 4}}) {
        std::vector<void*> blocks;
        for (size_t i = 0; i < c.kept + 5; ++i) blocks.push_back(pool->allocate(c.size));
        const long freedBefore = Heap::frees;
        for (void* block : blocks) pool->release(block);
        EXPECT_EQ(Heap::frees - freedBefore, 5) << c.size;
    }
    EXPECT_EQ(pool->stats().heldBytes, 8192u * 64 + 4u * 262144);
    // The pool gives back what it holds when it goes.
    pool.reset();
    EXPECT_EQ(Heap::frees, Heap::mallocs);
}

TEST_F(SdlMemoryPoolTest, ReallocationKeepsTheContents) {
    struct Case {
        size_t from;
        size_t to;
    };
    // Within a block, into a bigger block, from a block to a large one, large to larger, and
    // shrinking.
    for (const Case c :
         {Case{10, 40}, Case{40, 1000}, Case{1000, 300000}, Case{300000, 900000}, Case{900000, 20}}) {
        auto* bytes = static_cast<unsigned char*>(pool->allocate(c.from));
        ASSERT_NE(bytes, nullptr);
        for (size_t i = 0; i < c.from; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
        auto* moved = static_cast<unsigned char*>(pool->reallocate(bytes, c.to));
        ASSERT_NE(moved, nullptr) << c.from << " -> " << c.to;
        for (size_t i = 0; i < std::min(c.from, c.to); ++i) {
            ASSERT_EQ(moved[i], static_cast<unsigned char>(i * 7)) << c.from << " -> " << c.to << " at " << i;
        }
        std::memset(moved, 0, c.to);
        pool->release(moved);
    }
    void* fresh = pool->reallocate(nullptr, 32);
    EXPECT_NE(fresh, nullptr) << "no block yet: a new one";
    pool->release(fresh);
}

TEST_F(SdlMemoryPoolTest, ZeroedBlocksAreZeroEvenWhenRecycled) {
    auto* dirty = static_cast<unsigned char*>(pool->allocate(500));
    std::memset(dirty, 0xff, 500);
    pool->release(dirty);
    auto* zeroed = static_cast<unsigned char*>(pool->allocateZeroed(50, 10));
    ASSERT_EQ(zeroed, dirty) << "the freed block comes back";
    for (int i = 0; i < 500; ++i) ASSERT_EQ(zeroed[i], 0) << i;
    pool->release(zeroed);
    EXPECT_EQ(pool->allocateZeroed(SIZE_MAX / 2, 3), nullptr) << "a size that overflows";
    EXPECT_EQ(pool->allocate(SIZE_MAX - 8), nullptr);
}

}  // namespace

// A picture's worth of memory comes straight from the system, not through the heap, and goes
// back whole; grown, it keeps its contents.
TEST_F(SdlMemoryPoolTest, BlocksOfAMegabyteOrMoreAreMappedFromTheSystem) {
    const long mallocsBefore = Heap::mallocs, freesBefore = Heap::frees;
    const size_t size = 3u << 20;
    auto* bytes = static_cast<unsigned char*>(pool->allocate(size));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[size - 1], 0);
    for (size_t i = 0; i < size; i += 4096) bytes[i] = static_cast<unsigned char>(i / 4096);
    auto* grown = static_cast<unsigned char*>(pool->reallocate(bytes, size * 2));
    ASSERT_NE(grown, nullptr);
    for (size_t i = 0; i < size; i += 4096) ASSERT_EQ(grown[i], static_cast<unsigned char>(i / 4096)) << i;
    pool->release(grown);
    EXPECT_EQ(Heap::mallocs, mallocsBefore);
    EXPECT_EQ(Heap::frees, freesBefore);
}
