#pragma once

#include <cstddef>
#include <memory>
#include <mutex>

namespace engine {

// Recycled blocks for SDL's own allocations. SDL, SDL_ttf and the software renderer allocate
// and free small blocks again and again while drawing: a list node whenever a picture's blits
// are planned again, temporary surfaces for flipped copies, a surface for every line of text
// rendered. Blocks freed are kept by size, up to a bound, and handed out again, so that steady
// frames take nothing from the heap.
//
// `install()` makes SDL allocate through one pool for the rest of the program. It must run
// before anything of SDL does (SDL frees through the pool what it allocated through it).
class SdlMemoryPool {
public:
    using Malloc = void* (*)(size_t);
    using Realloc = void* (*)(void*, size_t);
    using Free = void (*)(void*);

    struct Stats {
        long requests = 0;     // allocations and reallocations asked of the pool
        long fromHeap = 0;     // those that reached the underlying allocator or the system
        long mapped = 0;       // of those, blocks mapped from the system (a megabyte or more)
        size_t heldBytes = 0;  // in free blocks kept for reuse
    };

    // Blocks of 64 bytes to 256 KiB (with their header) are kept, enough for a turned copy of a
    // large sprite; larger ones come and go.
    static constexpr size_t kSmallestBlock = 64;
    static constexpr int kClasses = 13;
    // The free blocks kept of one size: at most this many bytes, and at least a few blocks.
    static constexpr size_t kHeldBytesPerClass = 512 * 1024;
    static constexpr size_t kFewestHeldBlocks = 4;

    SdlMemoryPool(Malloc underlyingMalloc, Realloc underlyingRealloc, Free underlyingFree);
    ~SdlMemoryPool();
    SdlMemoryPool(const SdlMemoryPool&) = delete;
    SdlMemoryPool& operator=(const SdlMemoryPool&) = delete;

    void* allocate(size_t size);
    void* allocateZeroed(size_t count, size_t size);
    void* reallocate(void* memory, size_t size);
    void release(void* memory);
    // Puts `blocks` free blocks for requests of up to `size` bytes in store now, so that the
    // first of them reach no heap either.
    void prefill(size_t size, size_t blocks);
    Stats stats() const;

    // SDL's allocator through one pool, over the allocator SDL had; false if SDL refused, a
    // pool is already installed, or the program runs under the address sanitizer.
    static bool install();
    static bool installed();
    static Stats installedStats();

private:
    struct Header;
    struct FreeBlock {
        FreeBlock* next;
    };

    static int classFor(size_t size);
    static size_t blockSizeOf(int sizeClass);
    static size_t mostHeldBlocks(int sizeClass);
    void* fromHeap(int sizeClass, size_t size);

    Malloc m_malloc;
    Realloc m_realloc;
    Free m_free;
    mutable std::mutex m_mutex;
    FreeBlock* m_freeLists[kClasses] = {};
    size_t m_held[kClasses] = {};
    Stats m_stats;
};

}  // namespace engine
