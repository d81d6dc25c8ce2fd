/*
 * Serves small requests from four free lists, one per block size, and passes larger ones to malloc
 * and free. A header in front of each block records which list it belongs to, so release() needs
 * only the pointer. One mutex guards the lists; the two counters are atomic and need no lock.
 */
#include "FyNetMemory.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

// Block sizes kept; the header before each block names its class (or kLarge).
constexpr size_t kClasses[] = {64, 128, 256, 512};
constexpr int kClassCount = 4;
constexpr uint32_t kLarge = 0xffffffffu;
// A header of 16 bytes keeps the block as aligned as malloc's.
struct alignas(16) Header {
    uint32_t sizeClass;
};
// The link lies in the unused block itself, so the lists take no memory of their own.
struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_lock;
FreeBlock* g_free[kClassCount] = {};
std::atomic<uint64_t> g_system{0};
std::atomic<uint64_t> g_requests{0};

// Picks the smallest class that fits: 100 bytes go to the 128 class, and anything above 512 gives
// -1.
int classOf(size_t size) {
    for (int i = 0; i < kClassCount; ++i) {
        if (size <= kClasses[i]) return i;
    }
    return -1;
}

}  // namespace

namespace FyNetMemory {

// Stops at the first failed malloc and keeps the blocks already added.
void reserve(int blocks) {
    for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
        for (int i = 0; i < blocks; ++i) {
            auto* header = static_cast<Header*>(std::malloc(sizeof(Header) + kClasses[sizeClass]));
            if (!header) return;
            g_system.fetch_add(1, std::memory_order_relaxed);
            header->sizeClass = static_cast<uint32_t>(sizeClass);
            auto* kept = reinterpret_cast<FreeBlock*>(header + 1);
            std::lock_guard<std::mutex> hold(g_lock);
            kept->next = g_free[sizeClass];
            g_free[sizeClass] = kept;
        }
    }
}

void* allocate(size_t size) {
    g_requests.fetch_add(1, std::memory_order_relaxed);
    const int sizeClass = classOf(size);
    if (sizeClass >= 0) {
        // The lock ends with this scope, so malloc below runs without it. A reused block still has
        // its header from before.
        std::lock_guard<std::mutex> hold(g_lock);
        if (FreeBlock* block = g_free[sizeClass]) {
            g_free[sizeClass] = block->next;
            return block;
        }
    }
    // A small request gets its full class size, 16 + 128 bytes for 100, so the block can later
    // serve any request of that class.
    const size_t total = sizeof(Header) + (sizeClass >= 0 ? kClasses[sizeClass] : size);
    auto* header = static_cast<Header*>(std::malloc(total));
    if (!header) return nullptr;
    g_system.fetch_add(1, std::memory_order_relaxed);
    header->sizeClass = sizeClass >= 0 ? static_cast<uint32_t>(sizeClass) : kLarge;
    return header + 1;
}

// Takes only pointers from allocate(), as it reads the header just before the block. Small blocks
// return to their list and not to the system.
void release(void* block) {
    if (!block) return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->sizeClass == kLarge) {
        std::free(header);
        return;
    }
    auto* kept = static_cast<FreeBlock*>(block);
    std::lock_guard<std::mutex> hold(g_lock);
    kept->next = g_free[header->sizeClass];
    g_free[header->sizeClass] = kept;
}

uint64_t systemAllocations() {
    return g_system.load(std::memory_order_relaxed);
}

uint64_t requests() {
    return g_requests.load(std::memory_order_relaxed);
}

}  // namespace FyNetMemory
