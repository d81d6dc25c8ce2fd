#pragma once

#include <map>
#include <string>

namespace engine {

// The key-value settings store: one file ("UserDefault.xml") in the writable directory.
// Values are typed on read; a key that is absent reads as the caller's default.
// `flush()` writes a temporary file and renames it over the old one, so a crash never loses
// what was flushed before. A file that cannot be parsed is renamed aside (with a log line)
// and the store starts empty.
class UserDefault {
public:
    static UserDefault* getInstance();
    // Forgets the loaded values; the next use reads the file again (tests, --data-dir).
    static void destroyInstance();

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
    // Writes the store; false (and a log line) when the file could not be written.
    bool flush();
    std::string filePath() const;

private:
    UserDefault() = default;
    void load();
    bool m_loaded = false;
    std::map<std::string, std::string> m_values;
};

}  // namespace engine
