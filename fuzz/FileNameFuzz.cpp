// File-name resolution: any name resolves to a file inside a search root or to nothing, and a
// name refused as unsafe never resolves.

#include "FuzzSupport.h"

namespace {

// Both paths are resolved first, so dot-dots and links count for where they lead, then compared
// folder by folder: the root must be a full prefix. "roots/one/../secret.txt" becomes
// "roots/secret.txt", which parts from the root at "one" and gives false.
bool inside(const std::string& path, const std::string& root) {
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path);
    const std::filesystem::path base = std::filesystem::weakly_canonical(root);
    auto mismatch = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    return mismatch.first == base.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Must run before the root is built: its one-time setup points the search paths at the scratch
    // folder, and would replace the narrower path set below.
    fuzz::quiet();
    static const std::string root = [] {
        const std::string folder = fuzz::scratch() + "roots/one/";
        const uint8_t byte = 'x';
        fuzz::writeScratch("roots/one/a.png", &byte, 1);
        fuzz::writeScratch("roots/one/sub/b.plist", &byte, 1);
        // Lies one level above the search root, so that a name such as "../secret.txt" has a real
        // file to reach if resolution ever left the root.
        fuzz::writeScratch("roots/secret.txt", &byte, 1);
        engine::FileUtils::getInstance()->setSearchPaths({folder});
        return folder;
    }();
    const std::string name = fuzz::text(data, size);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const bool safe = engine::FileUtils::isSafeResourceName(name);
    const std::string full = files->fullPathForFilename(name);
    fuzz::counted(!full.empty());
    if (!full.empty() && (!safe || !inside(full, root))) {
        std::fprintf(stderr, "\"%s\" resolved to %s, outside %s\n", name.c_str(), full.c_str(), root.c_str());
        std::abort();
    }
    if (files->isFileExist(name) != !full.empty()) {
        std::fprintf(stderr, "\"%s\": isFileExist and fullPathForFilename disagree\n", name.c_str());
        std::abort();
    }
    files->getFileData(name);
    return 0;
}
