#include "AllocationCounter.h"

#include <SDL.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/platform/SdlMemoryPool.h"

// The replacements pair malloc with free, which GCC cannot see through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace alloc_test {
namespace {

thread_local bool t_counting = false;
thread_local bool t_inside = false;  // classifying an allocation: what that allocates is not counted
thread_local Counts t_counts;
thread_local int t_traceLimit = 0;

enum class Cause { Counted, ActionManagerList, TtfLineSurface, ChildListGrowth };

bool startsWith(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The standard library's own frames (a vector growing) and the allocation functions.
bool isLibraryFrame(const char* name) {
    // These are prefixes of mangled names, where a number gives the length of the name after it:
    // 10 for alloc_test. Skipping them lets causeOf() reach the function that made the request.
    return startsWith(name, "_ZNSt") || startsWith(name, "_ZNKSt") || startsWith(name, "_ZSt") ||
           startsWith(name, "_ZN9__gnu_cxx") || startsWith(name, "_Znw") || startsWith(name, "_Zna") ||
           startsWith(name, "_ZN10alloc_test");
}

// Walks from the innermost frame outwards, starting at 1 because frame 0 is this function. For
// operator new, the first named frame outside the library decides: a vector growing inside
// insertChild passes _Znw and _ZNSt frames, then gives ChildListGrowth. An SDL request is matched
// by library file instead, at any depth within the 48 frames.
Cause causeOf(bool sdl) {
    void* frames[48];
    const int depth = backtrace(frames, 48);
    bool firstOwnFrameSeen = false;
    for (int i = 1; i < depth; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) == 0) continue;
        if (sdl && info.dli_fname && std::strstr(info.dli_fname, "libSDL2_ttf")) return Cause::TtfLineSurface;
        // Functions of internal linkage (this file's) have no exported name.
        if (sdl || firstOwnFrameSeen || !info.dli_sname || isLibraryFrame(info.dli_sname)) continue;
        // The function that asked for the memory.
        firstOwnFrameSeen = true;
        if (startsWith(info.dli_sname, "_ZN6engine13ActionManager")) return Cause::ActionManagerList;
        if (startsWith(info.dli_sname, "_ZN6engine4Node11insertChild") ||
            startsWith(info.dli_sname, "_ZNK6engine4Node14sortedChildren"))
            return Cause::ChildListGrowth;
    }
    return Cause::Counted;
}

void trace(bool sdl, size_t size) {
    void* frames[40];
    const int depth = backtrace(frames, 40);
    std::fprintf(stderr, "--- allocation in a steady frame%s, %zu bytes\n", sdl ? ", inside SDL" : "", size);
    backtrace_symbols_fd(frames, depth, 2);
}

void count(bool sdl, size_t size = 0) {
    if (!t_counting || t_inside) return;
    t_inside = true;
    switch (causeOf(sdl)) {
        case Cause::ActionManagerList:
            ++t_counts.actionManagerLists;
            break;
        case Cause::TtfLineSurface:
            ++t_counts.ttfLineSurfaces;
            break;
        case Cause::ChildListGrowth:
            ++t_counts.childListGrowths;
            break;
        case Cause::Counted:
            ++(sdl ? t_counts.sdlAllocations : t_counts.allocations);
            if (t_traceLimit > 0) {
                --t_traceLimit;
                trace(sdl, size);
            }
            break;
    }
    t_inside = false;
}

SDL_malloc_func g_sdlMalloc;
SDL_calloc_func g_sdlCalloc;
SDL_realloc_func g_sdlRealloc;
SDL_free_func g_sdlFree;

// Before main(), so that SDL hands out nothing before it counts. The game's pool of recycled
// blocks goes over the counter, as the program puts it over the heap: what is counted is what
// reaches the heap.
const bool g_sdlHooked = [] {
    SDL_GetMemoryFunctions(&g_sdlMalloc, &g_sdlCalloc, &g_sdlRealloc, &g_sdlFree);
    const bool counting = SDL_SetMemoryFunctions(
                              [](size_t size) {
                                  count(true, size);
                                  return g_sdlMalloc(size);
                              },
                              [](size_t n, size_t size) {
                                  count(true, n * size);
                                  return g_sdlCalloc(n, size);
                              },
                              [](void* p, size_t size) {
                                  count(true, size);
                                  return g_sdlRealloc(p, size);
                              },
                              [](void* p) { g_sdlFree(p); }) == 0;
    return counting && engine::SdlMemoryPool::install();
}();

}  // namespace

bool countsSdl() {
    return g_sdlHooked;
}

// Blocks the pool maps from the system pass by the counter's functions: they are counted from
// the pool's own figures.
thread_local long t_mappedAtStart = 0;

void start() {
    t_counts = Counts{};
    t_mappedAtStart = engine::SdlMemoryPool::installedStats().mapped;
    t_counting = true;
}

Counts stop() {
    t_counting = false;
    t_counts.sdlAllocations += engine::SdlMemoryPool::installedStats().mapped - t_mappedAtStart;
    return t_counts;
}

// The limit is a budget that start() does not reset: with 5, the five stacks may be spread over
// many start/stop pairs.
void traceFirst(int limit) {
    t_traceLimit = limit;
}

}  // namespace alloc_test

void* operator new(size_t size) {
    alloc_test::count(false, size);
    if (void* p = malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    alloc_test::count(false, size);
    return malloc(size ? size : 1);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return operator new(size, std::nothrow);
}
void operator delete(void* p) noexcept {
    free(p);
}
void operator delete[](void* p) noexcept {
    free(p);
}
void operator delete(void* p, size_t) noexcept {
    free(p);
}
void operator delete[](void* p, size_t) noexcept {
    free(p);
}
