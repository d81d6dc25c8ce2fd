/*
 * Turns resource names into file paths by trying the roots in order, reads whole files into
 * memory, and works out and creates the writable directory. Resource lookups go through
 * fullPathForFilename, which checks the name before findInRoots touches the disk; the byte, string
 * and property list readers build on it. The single instance holds the roots and the writable
 * path, while the data folder name sits in a static of its own and survives destroyInstance. Roots
 * must be set before lookups, since with none every name reads as missing.
 */
#include "engine/platform/FileUtils.h"

#include <errno.h>  // program_invocation_short_name
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/platform/PropertyList.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Handing out a reference lets getInstance and destroyInstance change the same pointer.
FileUtils*& instanceSlot() {
    static FileUtils* instance = nullptr;
    return instance;
}

std::string& dataFolderNameSlot() {
    static std::string name;
    return name;
}

// An empty string stays empty instead of becoming "/": setWritablePath relies on this, as an empty
// path there means the default and not the filesystem root.
std::string withTrailingSlash(std::string directory) {
    if (!directory.empty() && directory.back() != '/') directory.push_back('/');
    return directory;
}

// The error_code form makes a missing or unreachable path false instead of an exception.
// Directories are false too.
bool isRegularFile(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string homeDirectory() {
    std::string home = environment("HOME");
    if (!home.empty()) return home;
    // Without HOME the user database decides. Its entry lives in storage owned by the C library,
    // so the folder is copied into the returned string.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG asks that a relative $XDG_DATA_HOME be ignored.
std::string defaultWritablePath(const std::string& folderName) {
    std::string xdg = environment("XDG_DATA_HOME");
    // With folder name "game", XDG_DATA_HOME "/data" gives "/data/game/"; when it is unset, HOME
    // "/home/u" gives "/home/u/.local/share/game/".
    if (!xdg.empty() && xdg.front() == '/') return withTrailingSlash(xdg) + folderName + "/";
    return withTrailingSlash(homeDirectory()) + ".local/share/" + folderName + "/";
}

// Sized first and read in one go: pictures are megabytes, and a byte at a time through a
// growing vector cost more than decoding them.
bool readWhole(const std::string& path, std::vector<uint8_t>* bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    bytes->clear();
    bool ok = true;
    struct stat info {};
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        bytes->resize(static_cast<size_t>(info.st_size));
        const size_t read = std::fread(bytes->data(), 1, bytes->size(), file);
        ok = !std::ferror(file);
        // Fewer bytes than expected arrive when the file shrank after fstat; the unread tail must
        // not stay behind as zeros.
        bytes->resize(read);
    }
    // Whatever follows (a file that grew, or one stat cannot size) in pieces.
    uint8_t chunk[16384];
    // Reading exactly the expected size does not yet set end-of-file, so a 20000-byte file takes
    // one more pass here, which reads nothing and ends the loop.
    while (ok && !std::feof(file)) {
        const size_t read = std::fread(chunk, 1, sizeof chunk, file);
        bytes->insert(bytes->end(), chunk, chunk + read);
        if (std::ferror(file)) ok = false;
    }
    std::fclose(file);
    return ok;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    FileUtils*& instance = instanceSlot();
    if (!instance) instance = new FileUtils();
    return instance;
}

void FileUtils::destroyInstance() {
    FileUtils*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& roots) {
    m_roots.clear();
    for (const std::string& root : roots) addSearchPath(root);
}

void FileUtils::addSearchPath(const std::string& root) {
    // An empty root would make names resolve against the working directory.
    if (root.empty()) return;
    m_roots.push_back(withTrailingSlash(root));
}

// Compares whole components, so "a/../b" is refused at its second one while "a..b/c" passes. An
// embedded null is refused because fopen would see only the part before it.
bool FileUtils::isSafeResourceName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\0') != std::string::npos) return false;
    size_t start = 0;
    // For "a/" the last pass starts at 2, the length, and looks at an empty component. Going past
    // the length would make compare throw.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

std::string FileUtils::findInRoots(const std::string& name) const {
    // Earlier roots win, so a file in the first root hides one of the same name in a later root.
    for (const std::string& root : m_roots) {
        std::string candidate = root + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (!isSafeResourceName(name)) {
        log("FileUtils: refused resource name '%s'", name.c_str());
        return {};
    }
    return findInRoots(name);
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::vector<uint8_t> FileUtils::getFileData(const std::string& name, bool* ok) const {
    std::vector<uint8_t> bytes;
    const std::string path = fullPathForFilename(name);
    bool read = !path.empty() && readWhole(path, &bytes);
    // A read that failed halfway leaves bytes behind; callers get all of the file or nothing.
    if (!read) bytes.clear();
    if (ok) *ok = read;
    return bytes;
}

// A missing file and an empty one both give an empty string; use getFileData with `ok` to tell
// them apart.
std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::vector<uint8_t> bytes = getFileData(name);
    return std::string(bytes.begin(), bytes.end());
}

std::string FileUtils::getWritablePath() const {
    // The default is worked out once and kept, so a later setDataFolderName has no effect on this
    // instance until setWritablePath clears the path.
    if (m_writablePath.empty())
        m_writablePath = defaultWritablePath(dataFolderNameSlot().empty() ? program_invocation_short_name
                                                                          : dataFolderNameSlot());
    // Checked on every call: the folder may have been removed since (tests, the user).
    std::error_code error;
    fs::create_directories(m_writablePath, error);
    // The path is returned even when it cannot be created. Remembering the reported path keeps the
    // log to one line until a different path fails.
    if (error && m_unwritableReported != m_writablePath) {
        m_unwritableReported = m_writablePath;
        log("FileUtils: cannot create writable directory '%s': %s", m_writablePath.c_str(),
            error.message().c_str());
    }
    return m_writablePath;
}

// An empty name is accepted and brings back the program's file name as the default.
void FileUtils::setDataFolderName(const std::string& name) {
    // A name, not a path: it must not climb out of the data home.
    if (name.find('/') != std::string::npos || name == "." || name == "..") {
        log("FileUtils: '%s' is not a folder name", name.c_str());
        return;
    }
    dataFolderNameSlot() = name;
}

void FileUtils::setWritablePath(const std::string& directory) {
    m_writablePath = withTrailingSlash(directory);
}

// Property lists come from the resources or, by absolute path, from the writable directory.
std::string FileUtils::resolveForReading(const std::string& path) const {
    // An absolute path skips the roots and the resource name check, and only has to name an
    // existing regular file.
    if (!path.empty() && path.front() == '/') return isRegularFile(path) ? path : std::string();
    return fullPathForFilename(path);
}

Ref* FileUtils::readPropertyList(const std::string& path) const {
    const std::string fullPath = resolveForReading(path);
    std::vector<uint8_t> bytes;
    if (fullPath.empty() || !readWhole(fullPath, &bytes)) {
        log("FileUtils: property list not found '%s'", path.c_str());
        return nullptr;
    }
    std::string error;
    Ref* root = parsePropertyList(std::string(bytes.begin(), bytes.end()), &error);
    if (!root) log("FileUtils: cannot read property list '%s': %s", path.c_str(), error.c_str());
    return root;
}

Dictionary* FileUtils::createDictionaryFromFile(const std::string& path) const {
    Ref* root = readPropertyList(path);
    if (!root) return nullptr;
    // A root of another type gives null after a log line. It is autoreleased, so nothing has to be
    // released here.
    auto* dictionary = dynamic_cast<Dictionary*>(root);
    if (!dictionary) log("FileUtils: property list '%s' is not a dictionary", path.c_str());
    return dictionary;
}

Array* FileUtils::createArrayFromFile(const std::string& path) const {
    Ref* root = readPropertyList(path);
    if (!root) return nullptr;
    auto* array = dynamic_cast<Array*>(root);
    if (!array) log("FileUtils: property list '%s' is not an array", path.c_str());
    return array;
}

}  // namespace engine
