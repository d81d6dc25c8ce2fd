#include "engine/platform/ProcessMemory.h"

#if defined(__linux__)
#include <malloc.h>
#endif

namespace engine {

void returnLargeBlocksToTheSystem() {
#if defined(M_MMAP_THRESHOLD)
    // A quarter of a megabyte: a 128 x 128 picture's pixels are a fourth of that.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace engine
