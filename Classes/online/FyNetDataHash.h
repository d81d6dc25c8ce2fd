#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A digest of the packaged files that decide how a match plays (item properties, shapes), so
// that two programs refuse to play unless they would compute the same match. Names are local
// and never sent; only the digest is.
class FyNetDataHash {
public:
    // The files of the packaged resources that decide a match.
    static const std::vector<std::string>& matchFiles();
    // FNV-1a over each name and its bytes in order; a file that cannot be read counts as
    // missing (logged), so a program lacking it refuses rather than plays a different match.
    static uint64_t ofFiles(const std::string& root, const std::vector<std::string>& names);
};
