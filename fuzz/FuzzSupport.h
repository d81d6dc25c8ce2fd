#pragma once

// What every fuzz target shares: a scratch folder of its own (readers take files), a silent
// log (the readers log every fault they refuse, millions of times), and a headless director
// for the readers that build nodes.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/Harness.h"

namespace fuzz {

// Inputs run and inputs the target's reader accepted (loaded, parsed, resolved), counted over
// the process. A target whose reader accepts none of its seeds tests only the refusal.
struct Counts {
    unsigned long inputs = 0;
    unsigned long accepted = 0;
};
inline Counts& counts() {
    static Counts value;
    return value;
}

inline void removeScratch();

// Reports the counts at exit. With BADMINTON_FUZZ_SEEDS set (CTest's seed pass, which runs
// the committed seeds once), a target whose reader accepted none of them fails.
inline void reportCounts() {
    std::fprintf(stderr, "fuzz: the reader accepted %lu of %lu inputs\n", counts().accepted, counts().inputs);
    if (std::getenv("BADMINTON_FUZZ_SEEDS") && counts().accepted == 0) {
        std::fprintf(stderr,
                     "fuzz: the reader accepted none of the seeds: the target no longer reaches it\n");
        std::fflush(stderr);
        removeScratch();
        _exit(1);
    }
}

// Called by each target once per input; `accepted` when its reader took it.
inline void counted(bool accepted) {
    static bool registered = [] {
        std::atexit(reportCounts);
        return true;
    }();
    (void)registered;
    counts().inputs += 1;
    if (accepted) counts().accepted += 1;
}

// The scratch folder's name once made; empty before.
inline std::string& scratchName() {
    static std::string name;
    return name;
}

inline void removeScratch() {
    if (scratchName().empty()) return;
    std::error_code error;
    std::filesystem::remove_all(scratchName(), error);
    scratchName().clear();
}

// A folder of this process's own, emptied on demand, removed at exit (libFuzzer ends a run
// with exit()).
inline const std::string& scratch() {
    if (scratchName().empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "badminton-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        scratchName() = pattern + "/";
        // Registered after the name is built, so that it runs before the name goes.
        static const bool removedAtExit = [] {
            std::atexit(removeScratch);
            return true;
        }();
        (void)removedAtExit;
    }
    return scratchName();
}

inline void emptyScratch() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(scratch(), error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

// Writes the input as the file `name` of the scratch folder; its full path.
inline std::string writeScratch(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = scratch() + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Once per process: a quiet log, headless SDL, and resources looked up in the scratch folder.
inline void quiet() {
    static bool done = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setLogSink([](const std::string&) {});
        engine::FileUtils::getInstance()->setSearchPaths({scratch()});
        engine::FileUtils::getInstance()->setWritablePath(scratch());
        return true;
    }();
    (void)done;
}

// A headless director kept for the whole run (nodes schedule their updates on it).
inline engine::testing::Harness& harness() {
    static engine::testing::Harness* instance = [] {
        quiet();
        return new engine::testing::Harness(engine::Size(64, 48));
    }();
    return *instance;
}

inline void drainAutoreleased() {
    engine::AutoreleasePool::getInstance()->clear();
}

}  // namespace fuzz
