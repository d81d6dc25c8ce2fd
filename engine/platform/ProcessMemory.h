#pragma once

#include <cstddef>

namespace engine {

// Large blocks (decoded pictures, their uploads) are mapped from the system and handed back to
// it when freed, at a fixed size. Left to itself the C library raises that size to the largest
// block freed so far, after which every picture is carved from the heap, and a screen's pictures
// freed stay in the program's memory after it. The program calls this first thing.
void returnLargeBlocksToTheSystem();

// Sets `bytes` bytes from `from` to zero, handing the whole pages among them back to the system
// instead of writing them: they read as zeros and take no memory until written again. Only for
// memory the program allocated (the heap, or blocks it mapped itself), never for a mapped file.
void zeroReleasingPages(void* from, size_t bytes);

}  // namespace engine
