#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Dictionary;
class Array;
class Ref;

// Finds resources on an ordered list of roots and owns the writable directory. A resource
// name never leaves the roots: a name that is absolute or has a ".." component is refused
// and logged.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Drops the roots and the writable directory; the next getInstance() starts afresh (tests).
    static void destroyInstance();

    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    const std::vector<std::string>& getSearchPaths() const { return m_roots; }

    // Full path of the first root that holds `name`; the empty string when none does
    // (or the name is refused).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // Where the resource `name` (or an absolute path) is read from; empty when missing.
    std::string pathForReading(const std::string& name) const { return resolveForReading(name); }
    // The whole resource; empty when missing. `ok` reports whether it was found and read.
    std::vector<uint8_t> getFileData(const std::string& name, bool* ok = nullptr) const;
    std::string getStringFromFile(const std::string& name) const;

    // The program's data folder, ending in '/': the one set, else $XDG_DATA_HOME/<name>/, else
    // ~/.local/share/<name>/, where <name> is the data folder name (default: the program's file
    // name). Created on first use.
    std::string getWritablePath() const;
    // An empty directory goes back to the default.
    void setWritablePath(const std::string& directory);
    // The folder name of the default data folder; the program passes its own. A setting of
    // the program: it outlives the instance.
    static void setDataFolderName(const std::string& name);

    // XML property lists: dict, array, string, integer, real, true, false (autoreleased;
    // null with a log line when missing or malformed). `path` is a resource name or an
    // absolute path to an existing file.
    Dictionary* createDictionaryFromFile(const std::string& path) const;
    Array* createArrayFromFile(const std::string& path) const;

    // True when the name is acceptable as a resource name (no "..", not absolute).
    static bool isSafeResourceName(const std::string& name);

private:
    FileUtils() = default;
    std::string findInRoots(const std::string& name) const;
    std::string resolveForReading(const std::string& path) const;
    Ref* readPropertyList(const std::string& path) const;
    std::vector<std::string> m_roots;
    mutable std::string m_writablePath;
    mutable std::string m_unwritableReported;  // logged once, not on every use
};

}  // namespace engine
