#include "engine/platform/ProcessMemory.h"

#include <cstdint>
#include <cstring>

#if defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

void returnLargeBlocksToTheSystem() {
#if defined(M_MMAP_THRESHOLD)
    // A quarter of a megabyte: a 128 x 128 picture's pixels are a fourth of that.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

void zeroReleasingPages(void* from, size_t bytes) {
    auto* begin = static_cast<uint8_t*>(from);
    uint8_t* end = begin + bytes;
#if defined(__linux__) && defined(MADV_DONTNEED)
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) / page * page;
    const uintptr_t last = reinterpret_cast<uintptr_t>(end) / page * page;
    if (page > 0 && first < last) {
        auto* pagesBegin = reinterpret_cast<uint8_t*>(first);
        auto* pagesEnd = reinterpret_cast<uint8_t*>(last);
        // Private memory given back reads as zeros; should the system refuse, it is written.
        if (madvise(pagesBegin, last - first, MADV_DONTNEED) != 0) std::memset(pagesBegin, 0, last - first);
        std::memset(begin, 0, static_cast<size_t>(pagesBegin - begin));
        std::memset(pagesEnd, 0, static_cast<size_t>(end - pagesEnd));
        return;
    }
#endif
    std::memset(begin, 0, bytes);
}

}  // namespace engine
