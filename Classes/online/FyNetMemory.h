#pragma once

#include <cstddef>
#include <cstdint>

// ENet's memory: it allocates a packet, its data and its commands for every datagram sent and
// received (about 65 a second each way in a match). Handed to ENet at its start, this keeps the
// small blocks it frees in lists by size and hands them out again, so that once a match has run
// a moment its frames ask the system for no memory. Larger blocks (a host, its peers) come from
// the system as before. Safe from several threads (each session may live in its own).
namespace FyNetMemory {

// Fills each list with `blocks` blocks beforehand (ENet's start), so that the first seconds of a
// match, when more is in flight than later, need the system no more than the rest.
void reserve(int blocks);
void* allocate(size_t size);
void release(void* block);

// Blocks taken from the system so far (small ones for the lists and large ones), and the
// allocations ENet asked for.
uint64_t systemAllocations();
uint64_t requests();

}  // namespace FyNetMemory
