#pragma once

// Counts the heap allocations made on this thread between start() and stop(): operator new
// (the engine and the game) and what SDL's allocator takes from the heap (surfaces, textures,
// the render queue, and SDL_ttf, which allocates through SDL). SDL allocates through the
// game's pool of recycled blocks (engine::SdlMemoryPool), put over this counter as the program
// puts it over the heap, so what a request served by a recycled block does is not counted.
//
// These causes are counted apart, by the call stack of the allocation, so that a test can tell
// them from the rest:
// - the action manager's own per-node entries and lists, made when more nodes run actions at
//   once than it made up front or has had since (entries of nodes whose actions ended are kept
//   for the next ones);
// - SDL_ttf's TTF_RenderUTF8_Blended, which asks for a new surface for every line it renders,
//   so a TTF label whose text changes (the match's turntable countdown, once a second) asks
//   for one; it reaches the heap only when the pool has no block of its size;
// - a node's list of children (and its draw order) growing past the most children it has had,
//   which happens once for each new most (the lists keep their capacity).
namespace alloc_test {

struct Counts {
    long allocations = 0;     // operator new, not counted apart
    long sdlAllocations = 0;  // SDL's allocator, not counted apart
    long actionManagerLists = 0;
    long ttfLineSurfaces = 0;
    long childListGrowths = 0;
    bool any() const { return allocations != 0 || sdlAllocations != 0; }
};

// Whether SDL took the counting allocator (it must, before anything of SDL runs).
bool countsSdl();
void start();
Counts stop();
// The call stacks of the first `limit` allocations counted (not apart) are printed to standard
// error from now on; 0 prints none.
void traceFirst(int limit);

}  // namespace alloc_test
