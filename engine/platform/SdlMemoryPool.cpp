#include "engine/platform/SdlMemoryPool.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

#include <sys/mman.h>

namespace engine {

// Before every block: its size class (or none, for a large block) and the bytes it can hold.
// Sixteen bytes, so that what follows keeps the heap's alignment.
struct SdlMemoryPool::Header {
    int32_t sizeClass;
    uint32_t unused;
    // For a pooled block this is the room in the whole class, not the size asked for: 50 bytes
    // need 66 with the header, take a 128-byte block and get a capacity of 112.
    size_t capacity;
};

namespace {
constexpr int32_t kLarge = -1;
// A block of a megabyte or more (a picture's pixels) is mapped from the system with its pages
// in place: one call instead of a page fault for every 4 KiB the decoder then writes.
constexpr int32_t kMapped = -2;
constexpr size_t kMappedFrom = size_t{1} << 20;
}  // namespace

SdlMemoryPool::SdlMemoryPool(Malloc underlyingMalloc, Realloc underlyingRealloc, Free underlyingFree)
    : m_malloc(underlyingMalloc), m_realloc(underlyingRealloc), m_free(underlyingFree) {}

// Only blocks waiting in the lists are freed here, not those callers still hold. The link lies
// inside the block itself, so it has to be read before the block is freed.
SdlMemoryPool::~SdlMemoryPool() {
    for (FreeBlock*& list : m_freeLists) {
        while (list) {
            FreeBlock* next = list->next;
            m_free(reinterpret_cast<Header*>(list) - 1);
            list = next;
        }
    }
}

size_t SdlMemoryPool::blockSizeOf(int sizeClass) {
    return kSmallestBlock << sizeClass;
}

// A request of 48 bytes fills class 0 (64 bytes) exactly with its header, while 49 bytes move up
// to class 1 (128). The largest pooled request is 262144 - 16 = 262128 bytes.
int SdlMemoryPool::classFor(size_t size) {
    static_assert(sizeof(Header) == 16, "the header keeps the heap's 16-byte alignment");
    if (size > SIZE_MAX - sizeof(Header)) return kLarge;
    const size_t needed = size + sizeof(Header);
    for (int c = 0; c < kClasses; ++c) {
        if (needed <= blockSizeOf(c)) return c;
    }
    return kLarge;
}

// Class 0 may hold 524288 / 64 = 8192 blocks. For the largest class the division gives only 2, so
// the minimum of 4 applies and up to 1 MiB is held there.
size_t SdlMemoryPool::mostHeldBlocks(int sizeClass) {
    const size_t byBytes = kHeldBytesPerClass / blockSizeOf(sizeClass);
    return byBytes > kFewestHeldBlocks ? byBytes : kFewestHeldBlocks;
}

void* SdlMemoryPool::fromHeap(int sizeClass, size_t size) {
    const size_t total = sizeClass == kLarge ? size + sizeof(Header) : blockSizeOf(sizeClass);
    if (total < size) return nullptr;  // the size overflowed
#if defined(MAP_POPULATE)
    if (sizeClass == kLarge && size >= kMappedFrom) {
        void* mapped =
            mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (mapped != MAP_FAILED) {
            auto* header = static_cast<Header*>(mapped);
            ++m_stats.fromHeap;
            ++m_stats.mapped;
            header->sizeClass = kMapped;
            header->unused = 0;
            header->capacity = size;
            return header + 1;
        }
    }
#endif
    auto* header = static_cast<Header*>(m_malloc(total));
    if (!header) return nullptr;
    ++m_stats.fromHeap;
    header->sizeClass = sizeClass;
    header->unused = 0;
    header->capacity = total - sizeof(Header);
    return header + 1;
}

void* SdlMemoryPool::allocate(size_t size) {
    const int sizeClass = classFor(size);
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_stats.requests;
    if (sizeClass != kLarge && m_freeLists[sizeClass]) {
        // The header is still as fromHeap wrote it, since only the start of the payload was used
        // for the link.
        FreeBlock* block = m_freeLists[sizeClass];
        m_freeLists[sizeClass] = block->next;
        --m_held[sizeClass];
        m_stats.heldBytes -= blockSizeOf(sizeClass);
        return block;
    }
    return fromHeap(sizeClass, size);
}

void* SdlMemoryPool::allocateZeroed(size_t count, size_t size) {
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    void* memory = allocate(count * size);
    // A recycled block still carries its former contents, so it must be cleared here.
    if (memory) std::memset(memory, 0, count * size);
    return memory;
}

void* SdlMemoryPool::reallocate(void* memory, size_t size) {
    if (!memory) return allocate(size);
    Header* header = static_cast<Header*>(memory) - 1;
    // Shrinking, or growing within the block's spare room, keeps the same pointer; the lock is
    // needed only for the count.
    if (size <= header->capacity) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.requests;
        return memory;
    }
    if (header->sizeClass == kLarge && classFor(size) == kLarge) {
        if (size + sizeof(Header) < size) return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_stats.requests;
        auto* moved = static_cast<Header*>(m_realloc(header, size + sizeof(Header)));
        // As with the standard realloc, the old block stays valid and owned by the caller on
        // failure.
        if (!moved) return nullptr;
        ++m_stats.fromHeap;
        moved->capacity = size;
        return moved + 1;
    }
    void* grown = allocate(size);
    if (!grown) return nullptr;
    // The new size exceeds the old capacity here, so the copy fits. The mutex is not recursive,
    // and allocate and release each lock it, so it must not be held around them.
    std::memcpy(grown, memory, header->capacity);
    release(memory);
    return grown;
}

void SdlMemoryPool::release(void* memory) {
    if (!memory) return;
    Header* header = static_cast<Header*>(memory) - 1;
    const int sizeClass = header->sizeClass;
#if defined(MAP_POPULATE)
    if (sizeClass == kMapped) {
        munmap(header, header->capacity + sizeof(Header));
        return;
    }
#endif
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (sizeClass != kLarge && m_held[sizeClass] < mostHeldBlocks(sizeClass)) {
            auto* block = static_cast<FreeBlock*>(memory);
            block->next = m_freeLists[sizeClass];
            m_freeLists[sizeClass] = block;
            ++m_held[sizeClass];
            m_stats.heldBytes += blockSizeOf(sizeClass);
            return;
        }
    }
    m_free(header);
}

void SdlMemoryPool::prefill(size_t size, size_t blocks) {
    const int sizeClass = classFor(size);
    if (sizeClass == kLarge) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Blocks already held count towards the limit, so a repeated call can't push a class past it.
    for (size_t i = 0; i < blocks && m_held[sizeClass] < mostHeldBlocks(sizeClass); ++i) {
        void* memory = fromHeap(sizeClass, size);
        if (!memory) return;
        auto* block = static_cast<FreeBlock*>(memory);
        block->next = m_freeLists[sizeClass];
        m_freeLists[sizeClass] = block;
        ++m_held[sizeClass];
        m_stats.heldBytes += blockSizeOf(sizeClass);
    }
}

SdlMemoryPool::Stats SdlMemoryPool::stats() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

namespace {

SdlMemoryPool* g_installed = nullptr;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif

}  // namespace

bool SdlMemoryPool::install() {
    // Under the address sanitizer SDL keeps the heap's own blocks, so that an overrun or a
    // block used after SDL freed it is caught rather than hidden by a recycled one.
    if (kUnderAddressSanitizer || g_installed) return false;
    SDL_malloc_func sdlMalloc = nullptr;
    SDL_calloc_func sdlCalloc = nullptr;
    SDL_realloc_func sdlRealloc = nullptr;
    SDL_free_func sdlFree = nullptr;
    SDL_GetMemoryFunctions(&sdlMalloc, &sdlCalloc, &sdlRealloc, &sdlFree);
    // Never destroyed: SDL may free through it until the very end of the program.
    g_installed = new SdlMemoryPool(sdlMalloc, sdlRealloc, sdlFree);
    const int refused = SDL_SetMemoryFunctions(
        [](size_t size) { return g_installed->allocate(size); },
        [](size_t count, size_t size) { return g_installed->allocateZeroed(count, size); },
        [](void* memory, size_t size) { return g_installed->reallocate(memory, size); },
        [](void* memory) { g_installed->release(memory); });
    if (refused != 0) {
        delete g_installed;
        g_installed = nullptr;
        return false;
    }
    // The small blocks SDL's renderer keeps a few of at once (its blit plans' list nodes,
    // surface and format records), ready before the first frame; of the blit plans' own size
    // more, since every picture uploaded holds one for as long as it lives, and a temporary
    // copy drawn later must still find one free: 86 KiB.
    for (size_t size : {48, 112, 496, 1008}) g_installed->prefill(size, 32);
    g_installed->prefill(240, 128);
    return true;
}

bool SdlMemoryPool::installed() {
    return g_installed != nullptr;
}

SdlMemoryPool::Stats SdlMemoryPool::installedStats() {
    return g_installed ? g_installed->stats() : Stats{};
}

}  // namespace engine
