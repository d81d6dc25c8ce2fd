/*
 * Folds the names and contents of a list of files into one 64-bit FNV-1a value. Order matters: the
 * same files listed differently give another digest.
 */
#include "FyNetDataHash.h"

#include <cstdio>

#include "engine/base/Log.h"

namespace {
constexpr uint64_t kOffset = 14695981039346656037ull;
constexpr uint64_t kPrime = 1099511628211ull;

void mix(uint64_t& hash, const unsigned char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= kPrime;
    }
}
}  // namespace

const std::vector<std::string>& FyNetDataHash::matchFiles() {
    static const std::vector<std::string> files = {"badminton.db", "HeroPhysics.plist"};
    return files;
}

uint64_t FyNetDataHash::ofFiles(const std::string& root, const std::vector<std::string>& names) {
    uint64_t hash = kOffset;
    for (const std::string& name : names) {
        // The terminating zero is included, so a name cannot run into the bytes after it.
        mix(hash, reinterpret_cast<const unsigned char*>(name.c_str()), name.size() + 1);
        const std::string path = root.empty() || root.back() == '/' ? root + name : root + "/" + name;
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) {
            engine::log("online: cannot read %s for the game data check", path.c_str());
            // The marker sets a missing file apart from an empty one, which adds only its length
            // of zero.
            const unsigned char missing[] = {0xde, 0xad};
            mix(hash, missing, sizeof missing);
            continue;
        }
        unsigned char buffer[16384];
        size_t got = 0;
        uint64_t length = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            mix(hash, buffer, got);
            length += got;
        }
        std::fclose(file);
        // The length closes each file, so bytes moved from one file to the next change the digest.
        mix(hash, reinterpret_cast<const unsigned char*>(&length), sizeof length);
    }
    return hash;
}
