#pragma once

namespace engine {

// Large blocks (decoded pictures, their uploads) are mapped from the system and handed back to
// it when freed, at a fixed size. Left to itself the C library raises that size to the largest
// block freed so far, after which every picture is carved from the heap, and a screen's pictures
// freed stay in the program's memory after it. The program calls this first thing.
void returnLargeBlocksToTheSystem();

}  // namespace engine
