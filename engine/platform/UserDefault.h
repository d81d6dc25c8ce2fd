#pragma once

#include <map>
#include <string>

namespace engine {

// The key-value settings store: one file ("UserDefault.xml") in the writable directory.
// Values are typed on read; a key that is absent reads as the caller's default.
// Setters change the values in memory; `flush()` writes them at once, and the store saves
// what changed at the end of every frame on its own. A save writes a temporary file, syncs it
// and renames it over the old one, so a crash never loses what was saved before. A file that
// was read and cannot be parsed is renamed aside (with a log line) and the store starts with the
// entries that parsed before the damage;
// one that cannot be opened at all is logged and left alone, and the store then keeps its
// values in memory only. Keys and values are any text without NUL bytes.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets the loaded values; the next use reads the file again (tests, --data-dir).
    static void destroyInstance();
    // Changes with every destroyInstance: what was read from the store before is stale.
    static unsigned long generation();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f);
    double getDoubleForKey(const std::string& key, double defaultValue = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    // True when a setter changed something that has not been flushed yet.
    bool isDirty() const { return m_dirty; }
    // Writes the store; false (and a log line) when the file could not be written.
    bool flush();
    // The store's own saving, run by the director at the end of every frame: writes what
    // changed since the last save. After a failed write it waits for the next change instead
    // of retrying (and logging) every frame. Does nothing when the store was never used.
    static void saveIfChanged();
    std::string filePath() const;

    // What saving has cost this process so far: whole-file writes, the wall time they took
    // (write, fsync, rename) and the thread's CPU time in them. For the benchmarks.
    struct SaveStats {
        unsigned long writes = 0;
        double seconds = 0.0;
        double cpuSeconds = 0.0;
    };
    static SaveStats saveStats();

private:
    UserDefault() = default;
    void load();
    bool readFile(const std::string& path);
    void setAside(const std::string& path, const std::string& reason);
    void setValue(const std::string& key, std::string text);
    const std::string* find(const std::string& key);
    std::string serialize() const;
    bool m_loaded = false;
    bool m_dirty = false;
    bool m_fileUnreadable = false;  // the file is there but could not be read: never saved over
    unsigned long m_changeCount = 0;
    unsigned long m_failedSaveAt = 0;
    std::map<std::string, std::string> m_values;
};

}  // namespace engine
