/*
 * Settings live as text in a sorted map that mirrors one XML file. Getters and setters reach the
 * map through load(), which reads the file on the first access and never again for that instance.
 * Typed getters parse the text at each read; typed setters format their value and end in
 * setValue(), which raises the dirty flag and the change counter. flush() turns the whole map into
 * a document and swaps it in for the old file, and saveIfChanged() calls it when those two fields
 * show something new to save. The save statistics and the generation counter sit outside the
 * instance and survive destroyInstance().
 */
#include "engine/platform/UserDefault.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <system_error>

#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "UserDefault.xml";
constexpr const char* kRootName = "userDefaultRoot";
constexpr const char* kEntryName = "entry";

// Added up by flush() over every store instance of the process.
UserDefault::SaveStats g_saveStats;

// Counts the calling thread only and leaves out time spent waiting for the disk, so both readings
// of a difference must come from the same thread.
double threadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Hands out the pointer by reference, so that getInstance() can fill it, destroyInstance() can
// clear it and saveIfChanged() can look at it without creating a store.
UserDefault*& instanceSlot() {
    static UserDefault* instance = nullptr;
    return instance;
}

// Does not follow links, so a dangling link counts as existing and its name as taken. A failed
// lookup counts as absent.
bool pathExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// True only when the whole text is one number: "12px" stops at the 'p' and fails. from_chars takes
// no leading '+', so one is skipped here. After a failure *value may already hold the 12, so
// callers must use it only when the result is true.
template <typename Number>
bool parseWhole(const std::string& text, Number* value) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (begin != end && *begin == '+') ++begin;
    auto [stop, status] = std::from_chars(begin, end, *value);
    return status == std::errc() && stop == end && begin != end;
}

// Without a precision, to_chars writes the shortest text that reads back as the same value,
// whatever the locale: 0.1f becomes "0.1". The longest double takes 24 characters, well inside the
// buffer.
template <typename Number>
std::string formatNumber(Number value) {
    char buffer[64];
    auto [end, status] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return status == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool writeAll(int fd, const std::string& text) {
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        // A signal arriving before anything was written is no error; the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too, since retrying a write that makes no progress could loop for
        // ever.
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Appends to *text, which may hold part of the file when the result is false; *reason is set only
// then.
bool readWhole(const std::string& path, std::string* text, std::string* reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return false;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *reason = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        text->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// The rename is only durable once the directory entry itself is on disk.
void syncDirectoryOf(const std::string& path) {
    std::string directory = fs::path(path).parent_path().string();
    // A bare file name has no parent path, which means the current directory.
    int fd = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failure here is not reported: the rename has already happened, and replaceFile() still
    // counts the save as done.
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Write a sibling, sync it, then rename: readers see the old file or the new one, never half.
bool replaceFile(const std::string& path, const std::string& text) {
    // Being in the same directory keeps the rename within one file system. load() looks for
    // leftovers under this very suffix, so the two must change together.
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("UserDefault: cannot write %s: %s", temporary.c_str(), std::strerror(errno));
        return false;
    }
    // The sync has to come before the rename; otherwise the new name could reach the disk ahead of
    // its contents.
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    // Taken now because close() may overwrite errno.
    int savedErrno = errno;
    // close() stands on the left so that it runs even after a failed write.
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        log("UserDefault: cannot write %s: %s", temporary.c_str(),
            std::strerror(savedErrno ? savedErrno : errno));
        ::unlink(temporary.c_str());
        return false;
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        log("UserDefault: cannot replace %s: %s", path.c_str(), std::strerror(errno));
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectoryOf(path);
    return true;
}

}  // namespace

namespace {
unsigned long s_generation = 1;
}  // namespace

// Creating the store reads nothing; the file is opened at the first access to a value.
UserDefault* UserDefault::getInstance() {
    UserDefault*& instance = instanceSlot();
    if (!instance) instance = new UserDefault();
    return instance;
}

// Does not flush: changes not yet saved are dropped, and pointers from getInstance() become
// invalid. Call flush() first to keep them.
void UserDefault::destroyInstance() {
    UserDefault*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
    ++s_generation;
}

unsigned long UserDefault::generation() {
    return s_generation;
}

// The name is appended without a separator, so the writable path has to end with one.
std::string UserDefault::filePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void UserDefault::load() {
    if (m_loaded) return;
    // Set before reading, so a file that fails to load is tried once and not again at every
    // access.
    m_loaded = true;
    m_values.clear();
    m_dirty = false;
    m_fileUnreadable = false;
    const std::string path = filePath();

    // A temporary file is only left behind by a flush that never reached its rename; the
    // file it was meant to replace is still whole, so the leftover is dropped.
    const std::string temporary = path + ".tmp";
    if (pathExists(temporary)) {
        std::error_code error;
        fs::remove(temporary, error);
        log("UserDefault: removed unfinished %s%s", temporary.c_str(), error ? " (failed)" : "");
    }
    // A missing file is no error: the store starts empty and clean.
    if (pathExists(path)) readFile(path);
}

// Fills m_values directly, not through setValue(), so a clean read leaves the store unchanged and
// nothing is written back. load() ignores the result; what matters later is carried by
// m_fileUnreadable and m_dirty.
bool UserDefault::readFile(const std::string& path) {
    std::string text;
    std::string reason;
    if (!readWhole(path, &text, &reason)) {
        // Not corrupt, only out of reach (its mode, another owner, no file handle left): it
        // still holds the player's settings, so it is neither set aside nor saved over.
        m_fileUnreadable = true;
        log("UserDefault: cannot open %s (%s); left as it is, settings live in memory only", path.c_str(),
            reason.c_str());
        return false;
    }
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    if (!parsed) {
        // A file cut short (a full disk, a copy that stopped) still holds every entry before
        // the damage: those are kept, the file itself is set aside as before.
        size_t kept = 0;
        pugi::xml_node root = document.document_element();
        // A text without any element gives a null root, whose name() is "", so nothing is kept
        // from it.
        if (std::strcmp(root.name(), kRootName) == 0) {
            const size_t damage = static_cast<size_t>(parsed.offset);
            for (pugi::xml_node entry = root.child(kEntryName); entry;
                 entry = entry.next_sibling(kEntryName)) {
                // Only an entry whose tag closed before the damage: a value cut in half ("3" of
                // "35") is no value.
                const size_t start = static_cast<size_t>(entry.offset_debug());
                const size_t close = text.find('>', start);
                pugi::xml_attribute key = entry.attribute("key");
                // Stops at the first doubtful entry, so what is kept is an unbroken run from the
                // start. With damage at offset 120, a complete entry whose '>' is at 110 is kept,
                // and one whose '>' is at 131 ends the loop.
                if (close == std::string::npos || close > damage || !key || !entry.attribute("value")) break;
                m_values[key.value()] = entry.attribute("value").value();
                ++kept;
            }
        }
        setAside(path,
                 std::string(parsed.description()) + ", " + std::to_string(kept) + " entries before it kept");
        // What was kept is saved as a whole file again.
        if (kept > 0) {
            // Marked by hand, as setValue() was bypassed. The counter must move as well: it starts
            // at 0 like m_failedSaveAt, and saveIfChanged() skips the store while the two are
            // equal.
            m_dirty = true;
            ++m_changeCount;
        }
        return false;
    }
    pugi::xml_node root = document.document_element();
    if (std::strcmp(root.name(), kRootName) != 0) {
        setAside(path, std::string("unexpected root <") + root.name() + ">");
        return false;
    }
    for (pugi::xml_node entry = root.child(kEntryName); entry; entry = entry.next_sibling(kEntryName)) {
        pugi::xml_attribute key = entry.attribute("key");
        // A key that occurs twice keeps its last value, and a missing "value" attribute reads as
        // empty text.
        if (key) m_values[key.value()] = entry.attribute("value").value();
    }
    return true;
}

// The unreadable file is kept for inspection, under a name no later start will reuse.
void UserDefault::setAside(const std::string& path, const std::string& reason) {
    std::string aside;
    // Takes the first free number: with .corrupt-1 and .corrupt-2 present, the file becomes
    // .corrupt-3.
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside)) break;
    }
    std::error_code error;
    fs::rename(path, aside, error);
    if (error) {
        log("UserDefault: cannot read %s (%s); could not set it aside: %s", path.c_str(), reason.c_str(),
            error.message().c_str());
    } else {
        log("UserDefault: cannot read %s (%s); set aside as %s", path.c_str(), reason.c_str(), aside.c_str());
    }
}

// The pointer leads into m_values. Adding other keys does not move it, but setting this key
// changes the text behind it, and destroyInstance() ends it.
const std::string* UserDefault::find(const std::string& key) {
    load();
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
}

void UserDefault::setValue(const std::string& key, std::string text) {
    // XML cannot carry a NUL byte; storing one would come back as a different key or value.
    if (key.find('\0') != std::string::npos || text.find('\0') != std::string::npos) {
        log("UserDefault: refused a key or value with a NUL byte");
        return;
    }
    load();
    auto it = m_values.find(key);
    // Setting the same value every frame therefore costs no save. The texts are compared, not
    // their meaning: setting true over a stored "1" is a change to "true".
    if (it != m_values.end() && it->second == text) return;
    m_values[key] = std::move(text);
    m_dirty = true;
    ++m_changeCount;
}

bool UserDefault::hasKey(const std::string& key) {
    return find(key) != nullptr;
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    const std::string* text = find(key);
    if (!text) return defaultValue;
    if (*text == "true" || *text == "1") return true;
    if (*text == "false" || *text == "0") return false;
    // Other spellings, such as "TRUE" or "yes", count as no value.
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    const std::string* text = find(key);
    if (!text) return defaultValue;
    int value = 0;
    if (parseWhole(*text, &value)) return value;
    // A number stored by the float setter still reads, truncated.
    double real = 0.0;
    // The range is tested first because converting a double outside it to int is undefined; the
    // upper bound is exclusive, being one past the largest int. A float of 1000000 is stored as
    // "1e+06", fails as an int and arrives here; "3.7" gives 3, "3000000000" the default.
    if (parseWhole(*text, &real) && std::isfinite(real) && real >= -2147483648.0 && real < 2147483648.0) {
        return static_cast<int>(real);
    }
    return defaultValue;
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) {
    const std::string* text = find(key);
    float value = 0.0f;
    // A number too large for a float, such as "1e300", fails to parse and gives the default.
    return text && parseWhole(*text, &value) ? value : defaultValue;
}

// Reads the decimal text, not the float's bits: 0.1f stored by the float setter comes back as the
// double 0.1.
double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) {
    const std::string* text = find(key);
    double value = 0.0;
    return text && parseWhole(*text, &value) ? value : defaultValue;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    const std::string* text = find(key);
    return text ? *text : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    setValue(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    setValue(key, formatNumber(value));
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
    setValue(key, formatNumber(value));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    setValue(key, formatNumber(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    setValue(key, value);
}

// The map is sorted by key, so equal values always give the same text.
std::string UserDefault::serialize() const {
    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "utf-8";
    pugi::xml_node root = document.append_child(kRootName);
    // Attributes, not element names, so any key text survives (pugixml escapes what XML needs).
    for (const auto& [key, value] : m_values) {
        pugi::xml_node entry = root.append_child(kEntryName);
        // c_str() ends at the first NUL, which is why setValue() refuses such text.
        entry.append_attribute("key") = key.c_str();
        entry.append_attribute("value") = value.c_str();
    }
    std::ostringstream out;
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// True also when there was nothing to write. After a failure m_dirty stays set, so a direct call
// tries again at once, while saveIfChanged() waits for another change.
bool UserDefault::flush() {
    load();
    if (!m_dirty) return true;
    // Holds for the life of this instance, since load() does not run twice; only a new instance
    // tries the file again.
    if (m_fileUnreadable) {
        log("UserDefault: not saving over %s, which could not be read", filePath().c_str());
        m_failedSaveAt = m_changeCount;
        return false;
    }
    const auto started = std::chrono::steady_clock::now();
    const double cpuStarted = threadCpuSeconds();
    // serialize() runs between the clock readings, so building the text is part of the measured
    // cost. Failed writes are counted too.
    const bool written = replaceFile(filePath(), serialize());
    g_saveStats.writes += 1;
    g_saveStats.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    g_saveStats.cpuSeconds += threadCpuSeconds() - cpuStarted;
    if (!written) {
        m_failedSaveAt = m_changeCount;
        return false;
    }
    m_dirty = false;
    return true;
}

UserDefault::SaveStats UserDefault::saveStats() {
    return g_saveStats;
}

void UserDefault::saveIfChanged() {
    UserDefault* store = instanceSlot();
    // If the write at change 5 fails, m_failedSaveAt is 5 and every frame is skipped until a
    // setter makes the count 6.
    if (!store || !store->m_dirty || store->m_failedSaveAt == store->m_changeCount) return;
    store->flush();
}

}  // namespace engine
