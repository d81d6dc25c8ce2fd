/*
 * Reads and writes recordings of a game's input as lines of words: a header with the starting
 * conditions, then events in frame order, then an "end" line. load checks the file on disk and
 * hands its stream to parse, which takes the header first and then turns each line into a
 * ReplayEvent, stopping at the first error with a message. headerText, eventLine and endLine write
 * the same format, so a change to one side needs the same change on the other. A Reader carries
 * the line number and the byte count through the whole parse.
 */
#include "engine/runtime/ReplayFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/Base64.h"
#include "engine/runtime/KeyNames.h"

namespace engine {

namespace {

// Indexed by TouchPhase when writing and searched when reading, so the order must stay that of the
// enum.
const char* const kPhaseNames[] = {"began", "moved", "ended", "cancelled"};

std::string number(float value) {
    // Nine significant digits bring every float back exactly.
    char text[32];
    // For example 0.1f is written as 0.100000001, which parseFloat turns back into the same float.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

bool parseLong(const std::string& text, long* value) {
    // Without this test an empty text would pass as 0, since strtol stops at once on the closing
    // null.
    if (text.empty()) return false;
    char* end = nullptr;
    // strtol sets errno when a number is out of range but does not clear it on success, so an
    // older error would be taken for this one's.
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The whole word has to be a number: "12x" stops at the x and is refused. *value is written
    // only on success.
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

bool parseFrame(const std::string& text, unsigned long* value) {
    long parsed = 0;
    // The sign is tested before the cast, which would turn -1 into a huge frame number. Frames
    // therefore reach only as far as a long does, which leaves room for the frame + 1 in parse.
    if (!parseLong(text, &parsed) || parsed < 0) return false;
    *value = static_cast<unsigned long>(parsed);
    return true;
}

bool parseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // Cleared for the same reason as in parseLong.
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

// Splits at any run of white space, so a carriage return at the end of a line vanishes and a blank
// line gives no words. There is no quoting: a value with a space in it reads back as two.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// Accepts a single name only: "save.dat" passes, "a/save.dat" and ".." do not. Both kinds of slash
// are refused on every platform.
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// FNV-1a, 64 bits: a data file's checksum in the header.
uint64_t fnv1a(const std::string& bytes) {
    uint64_t hash = 14695981039346656037ull;
    // Taken as unsigned: a negative char would be sign-extended and flip the upper bits of the
    // hash too.
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Padded to 16 lower-case digits, so 255 becomes 00000000000000ff; parseHeader compares checksums
// as text and relies on this one form.
std::string hex64(uint64_t value) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, value);
    return hex;
}

// Reads the lines one by one as the file is parsed and remembers where it is, for the
// messages; it stops at the size cap, whatever the file said its size was.
class Reader {
public:
    explicit Reader(std::istream& in) : m_in(in) {}
    // False means either the end of the input or the size cap; tooLong() tells which. The fields
    // are left as they were in both cases.
    bool next(std::vector<std::string>* fields) {
        std::string line;
        if (m_tooLong || !std::getline(m_in, line)) return false;
        ++m_line;
        // getline drops the line break, so it is added back to the count.
        m_bytes += line.size() + 1;
        if (m_bytes > ReplayFile::kMaxBytes) {
            m_tooLong = true;
            return false;
        }
        *fields = words(line);
        return true;
    }
    // The number of the line last read, counted from 1, as a prefix for messages.
    std::string where() const { return "line " + std::to_string(m_line) + ": "; }
    bool tooLong() const { return m_tooLong; }

private:
    std::istream& m_in;
    int m_line = 0;
    size_t m_bytes = 0;
    bool m_tooLong = false;
};

std::string tooLongMessage() {
    return "the file is longer than a recording may be (" + std::to_string(ReplayFile::kMaxBytes) + " bytes)";
}

// Returns false so that a caller can report and leave in one statement. The error pointer must not
// be null.
bool fail(std::string* error, const std::string& message) {
    *error = message;
    return false;
}

// "<key> <values...>", the key checked; `count` values, or at least one when 0.
bool headerLine(Reader& reader, const char* key, size_t count, std::vector<std::string>* fields,
                std::string* error) {
    if (!reader.next(fields)) return fail(error, reader.where() + "the file ends in its header");
    if (fields->empty() || (*fields)[0] != key) {
        return fail(error, reader.where() + "expected \"" + key + "\" in the header");
    }
    // The key is itself a field: "design" with a count of 2 needs three words.
    if ((count > 0 && fields->size() != count + 1) || (count == 0 && fields->size() < 2)) {
        return fail(error, reader.where() + "\"" + key + "\" has the wrong number of values");
    }
    return true;
}

// The lines come in one fixed order, the one headerText writes, and a blank line among them is an
// error. On failure the header keeps what was read so far.
bool parseHeader(Reader& reader, ReplayHeader* header, std::string* error) {
    std::vector<std::string> f;
    if (!reader.next(&f) || f.size() != 2 || f[0] != "replay") {
        return fail(error, "not a replay file (it does not begin with \"replay " +
                               std::to_string(ReplayFile::kFormatVersion) + "\")");
    }
    long format = 0;
    if (!parseLong(f[1], &format)) return fail(error, reader.where() + "the format version is not a number");
    // Tested before the rest is read, because the version decides the layout of the "file" lines
    // below.
    if (format < ReplayFile::kOldestFormatVersion || format > ReplayFile::kFormatVersion) {
        return fail(error, "the replay has format version " + f[1] + "; this program reads versions " +
                               std::to_string(ReplayFile::kOldestFormatVersion) + " to " +
                               std::to_string(ReplayFile::kFormatVersion));
    }
    // Version 2 gives each data file a checksum.
    const bool checksums = format >= 2;
    if (!headerLine(reader, "version", 1, &f, error)) return false;
    header->programVersion = f[1];
    if (!headerLine(reader, "seed", 1, &f, error)) return false;
    if (!parseLong(f[1], &header->seed)) return fail(error, reader.where() + "the seed is not a number");
    if (!headerLine(reader, "clock", 2, &f, error)) return false;
    long seconds = 0;
    long micros = 0;
    // The microseconds are the part within a second, so 999999 is the largest allowed.
    if (!parseLong(f[1], &seconds) || !parseLong(f[2], &micros) || micros < 0 || micros > 999999) {
        return fail(error, reader.where() + "the clock's start is not a time");
    }
    header->clockStart = {seconds, micros};
    if (!headerLine(reader, "language", 1, &f, error)) return false;
    header->language = f[1];
    if (header->language != "en" && header->language != "zh")
        return fail(error, reader.where() + "the language is \"" + f[1] + "\"; the game has en and zh");
    if (!headerLine(reader, "design", 2, &f, error)) return false;
    if (!parseFloat(f[1], &header->design.width) || !parseFloat(f[2], &header->design.height) ||
        header->design.width <= 0 || header->design.height <= 0) {
        return fail(error, reader.where() + "the design resolution is not a size");
    }
    // Not read with headerLine, which would demand a value: a start without options is the word
    // alone.
    if (!reader.next(&f) || f.empty() || f[0] != "start") {
        return fail(error, reader.where() + "expected \"start\" in the header");
    }
    header->start.assign(f.begin() + 1, f.end());
    if (!headerLine(reader, "data", 1, &f, error)) return false;
    // "fresh" leaves the file count at 0, so the loop below does not run. "data 0" reads no files
    // either but leaves dataFresh false, so the two stay distinct.
    header->dataFresh = f[1] == "fresh";
    long files = 0;
    if (!header->dataFresh && (!parseLong(f[1], &files) || files < 0 || files > 1000)) {
        return fail(error, reader.where() + "\"data\" is \"fresh\" or a number of files");
    }
    // The words before the contents: "file", name and size, then the checksum where the version
    // has one. The Base64 text is one word more and is left out for an empty file, so a line with
    // checksums has 4 or 5 words.
    const size_t fixedFields = checksums ? 4 : 3;
    for (long i = 0; i < files; ++i) {
        if (!reader.next(&f) || f.size() < fixedFields || f.size() > fixedFields + 1 || f[0] != "file") {
            return fail(error, reader.where() + "expected a \"file\" of the data folder");
        }
        ReplayDataFile file;
        file.name = f[1];
        long size = 0;
        if (!plainFileName(file.name))
            return fail(error, reader.where() + "a data file's name has a folder in it");
        if (!parseLong(f[2], &size) || size < 0)
            return fail(error, reader.where() + "a data file's size is not a number");
        const std::string encoded = f.size() == fixedFields + 1 ? f[fixedFields] : "";
        // The size in the line is that of the decoded bytes, not of the Base64 text, so contents
        // cut short show up here.
        if (!base64Decode(encoded, &file.bytes) || file.bytes.size() != static_cast<size_t>(size)) {
            return fail(error, reader.where() + "the data file " + file.name + " is damaged");
        }
        if (checksums && f[3] != hex64(fnv1a(file.bytes))) {
            return fail(error,
                        reader.where() + "the data file " + file.name + " does not match its checksum");
        }
        header->dataFiles.push_back(std::move(file));
    }
    if (!reader.next(&f) || f.size() != 1 || f[0] != "frames") {
        return fail(error, reader.where() + "expected \"frames\" after the header");
    }
    return true;
}

// Needs at least three words, which parseEvent has checked.
bool parseTouches(const std::vector<std::string>& f, ReplayEvent* event) {
    int phase = -1;
    for (int i = 0; i < 4; ++i) {
        if (f[2] == kPhaseNames[i]) phase = i;
    }
    // Three words come first, then five for each touch: id, location x and y, previous x and y.
    // One touch makes 8 words and two make 13; a line with no touch or with part of one is
    // refused.
    if (phase < 0 || f.size() < 8 || (f.size() - 3) % 5 != 0) return false;
    event->phase = static_cast<TouchPhase>(phase);
    for (size_t i = 3; i < f.size(); i += 5) {
        ReplayTouch touch;
        long id = 0;
        if (!parseLong(f[i], &id) || id < 0 || id > 1000) return false;
        touch.id = static_cast<int>(id);
        if (!parseFloat(f[i + 1], &touch.location.x) || !parseFloat(f[i + 2], &touch.location.y) ||
            !parseFloat(f[i + 3], &touch.previous.x) || !parseFloat(f[i + 4], &touch.previous.y)) {
            return false;
        }
        event->touches.push_back(touch);
    }
    return true;
}

// A controller's number: 0 to 15 (the platform numbers them from 0, reusing freed numbers).
bool parseController(const std::string& text, int* controller) {
    // At most two digits get past this, so stoi can neither throw nor overflow; "16" gets through
    // and is refused by the range test below.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *controller = std::stoi(text);
    return *controller < 16;
}

bool parseEvent(const std::vector<std::string>& f, ReplayEvent* event) {
    // From here on the frame, the kind and one more word are known to exist.
    if (f.size() < 3 || !parseFrame(f[0], &event->frame)) return false;
    const std::string& kind = f[1];
    if (kind == "touch") {
        event->kind = ReplayEvent::Kind::Touches;
        return parseTouches(f, event);
    }
    if (kind == "key" && f.size() == 6 && f[4] == "pad") {
        // A controller's button: "F key down|up NAME pad N".
        if (!parseController(f[5], &event->controller)) return false;
        // The first four words form an ordinary key line, which the branch further down reads; it
        // does not touch the controller stored just above.
        return parseEvent({f[0], f[1], f[2], f[3]}, event);
    }
    if (kind == "pad") {
        if (f.size() != 4 || (f[3] != "plugged" && f[3] != "unplugged")) return false;
        event->kind = ReplayEvent::Kind::Controller;
        event->pressed = f[3] == "plugged";
        return parseController(f[2], &event->controller);
    }
    if (kind == "key" || kind == "control") {
        if (f.size() != 4 || (f[2] != "down" && f[2] != "up")) return false;
        event->pressed = f[2] == "down";
        if (kind == "control") {
            event->kind = ReplayEvent::Kind::Control;
            // Any single word is accepted as a control; its name is not checked here.
            event->control = f[3];
            return true;
        }
        event->kind = ReplayEvent::Kind::Key;
        return keyFromName(f[3], &event->key);
    }
    if (kind == "check") {
        event->kind = ReplayEvent::Kind::Check;
        // Exactly 16 characters, as eventLine writes them. Sixteen hex digits fill 64 bits, so the
        // number can't overflow and errno needs no look.
        if (f.size() != 3 || f[2].size() != 16) return false;
        char* end = nullptr;
        event->checksum = std::strtoull(f[2].c_str(), &end, 16);
        return *end == '\0';
    }
    // An unknown kind is an error, not skipped, and makes parse refuse the whole file.
    return false;
}

}  // namespace

bool ReplayFile::parse(std::istream& in, ReplayFile* file, std::string* error) {
    *file = ReplayFile();
    Reader reader(in);
    if (!parseHeader(reader, &file->header, error)) {
        // Reaching the cap looks like a missing line to parseHeader, so its message is replaced by
        // the real cause.
        if (reader.tooLong()) *error = tooLongMessage();
        return false;
    }
    std::vector<std::string> f;
    unsigned long lastFrame = 0;
    unsigned long lastCheck = 0;  // the start counts as one: the first check is due at 60
    // An input more than kMaxUncheckedFrames past the last check, or an end as far past it,
    // would play unchecked: whatever it did would pass.
    auto unchecked = [&](unsigned long frame) { return frame > lastCheck + kMaxUncheckedFrames; };
    const std::string uncheckedMessage =
        "more than " + std::to_string(kMaxUncheckedFrames) + " frames without a check of the game's state";
    while (reader.next(&f)) {
        // Blank lines are allowed among the events, unlike in the header.
        if (f.empty()) continue;
        // Handled before parseEvent, which would refuse a line of two words.
        if (f[0] == "end") {
            // The end may fall on the frame of the last event but not before it.
            if (f.size() != 2 || !parseFrame(f[1], &file->endFrame) || file->endFrame < lastFrame) {
                return fail(error, reader.where() + "a damaged \"end\" line");
            }
            if (unchecked(file->endFrame)) {
                return fail(error, reader.where() + "the end lies more than " +
                                       std::to_string(kMaxUncheckedFrames) +
                                       " frames past the last check of the game's state (at frame " +
                                       std::to_string(lastCheck) + ")");
            }
            // Reads on to the end of the input, so that only blank lines can follow. next() also
            // returns false at the cap, hence the test after the loop.
            while (reader.next(&f)) {
                if (!f.empty()) return fail(error, reader.where() + "lines after \"end\"");
            }
            if (reader.tooLong()) return fail(error, tooLongMessage());
            return true;
        }
        ReplayEvent event;
        if (!parseEvent(f, &event)) return fail(error, reader.where() + "a damaged input line");
        // Equal frames are fine, since one frame can hold several inputs and its check.
        if (event.frame < lastFrame) return fail(error, reader.where() + "a frame before the one above it");
        // A check of frame F comes after frame F's inputs; an input of a later frame must lie
        // within reach of the last check.
        const unsigned long reach = event.kind == ReplayEvent::Kind::Check ? event.frame : event.frame + 1;
        // If kMaxUncheckedFrames is 60 and there was no check yet, a check at frame 60 has a reach
        // of 60 and passes; a touch at 59 also reaches 60 and passes, but one at 60 reaches 61 and
        // is refused.
        if (unchecked(reach)) {
            return fail(error, reader.where() + uncheckedMessage + " (the last at frame " +
                                   std::to_string(lastCheck) + ")");
        }
        // Moved on only after the test above; done earlier, a late check would be measured against
        // itself and pass.
        if (event.kind == ReplayEvent::Kind::Check) lastCheck = event.frame;
        lastFrame = event.frame;
        file->events.push_back(std::move(event));
    }
    // Asked first, because a file stopped at the cap also has no "end" line that was read.
    if (reader.tooLong()) return fail(error, tooLongMessage());
    return fail(error, "the file is cut off: it has no \"end\" line");
}

bool ReplayFile::parse(const std::string& text, ReplayFile* file, std::string* error) {
    std::istringstream in(text);
    return parse(in, file, error);
}

bool ReplayFile::load(const std::string& path, ReplayFile* file, std::string* error) {
    // Looked at before a byte is read: no device, no pipe, nothing past the cap.
    std::error_code failure;
    // Follows symbolic links, so a link to a plain file is accepted. The error_code overloads
    // report failures through it instead of throwing.
    const std::filesystem::file_status status = std::filesystem::status(path, failure);
    if (failure || !std::filesystem::exists(status)) return fail(error, "can't open " + path);
    if (!std::filesystem::is_regular_file(status)) return fail(error, path + ": not a plain file");
    const uintmax_t size = std::filesystem::file_size(path, failure);
    if (failure) return fail(error, "can't open " + path);
    if (size > kMaxBytes) return fail(error, path + ": " + tooLongMessage());
    // Binary, so that no line breaks are translated and Reader counts the bytes as they are on
    // disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "can't open " + path);
    if (!parse(in, file, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Writes the lines in the order parseHeader expects them, and in the newest format, so the data
// files carry their checksums.
std::string ReplayFile::headerText(const ReplayHeader& header) {
    std::string text = "replay " + std::to_string(kFormatVersion) + "\n";
    text += "version " + header.programVersion + "\n";
    text += "seed " + std::to_string(header.seed) + "\n";
    text += "clock " + std::to_string(header.clockStart.seconds) + " " +
            std::to_string(header.clockStart.microseconds) + "\n";
    text += "language " + header.language + "\n";
    text += "design " + number(header.design.width) + " " + number(header.design.height) + "\n";
    text += "start";
    // The options are separated by spaces alone, so one containing a space would come back as two.
    for (const std::string& option : header.start) text += " " + option;
    text += "\n";
    // When dataFresh is set, whatever dataFiles holds is not written.
    if (header.dataFresh) {
        text += "data fresh\n";
    } else {
        text += "data " + std::to_string(header.dataFiles.size()) + "\n";
        for (const ReplayDataFile& file : header.dataFiles) {
            text += "file " + file.name + " " + std::to_string(file.bytes.size()) + " " +
                    hex64(fnv1a(file.bytes));
            // An empty file gets no contents word, which parseHeader reads as empty contents.
            if (!file.bytes.empty()) text += " " + base64Encode(file.bytes);
            text += "\n";
        }
    }
    text += "frames\n";
    return text;
}

// The counterpart of parseEvent. One touch with id 0 that began at (1.5, 2) in frame 12 gives "12
// touch began 0 1.5 2 1.5 2" if its previous place is the same.
std::string ReplayFile::eventLine(const ReplayEvent& event) {
    std::string line = std::to_string(event.frame);
    switch (event.kind) {
        case ReplayEvent::Kind::Touches:
            line += " touch ";
            line += kPhaseNames[static_cast<int>(event.phase)];
            for (const ReplayTouch& t : event.touches) {
                line += " " + std::to_string(t.id) + " " + number(t.location.x) + " " + number(t.location.y) +
                        " " + number(t.previous.x) + " " + number(t.previous.y);
            }
            break;
        case ReplayEvent::Kind::Key:
            line += std::string(" key ") + (event.pressed ? "down " : "up ") + keyName(event.key);
            // A negative controller means the key came from no controller, and the line stays at
            // four words. A button reads, for example, "30 key down GamepadA pad 0".
            if (event.controller >= 0) line += " pad " + std::to_string(event.controller);
            break;
        case ReplayEvent::Kind::Controller:
            line += " pad " + std::to_string(event.controller) + (event.pressed ? " plugged" : " unplugged");
            break;
        case ReplayEvent::Kind::Control:
            line += std::string(" control ") + (event.pressed ? "down " : "up ") + event.control;
            break;
        case ReplayEvent::Kind::Check: {
            char hex[17];
            // The leading zeros matter: parseEvent refuses a checksum that is not 16 characters
            // long.
            std::snprintf(hex, sizeof hex, "%016" PRIx64, event.checksum);
            line += std::string(" check ") + hex;
            break;
        }
    }
    return line + "\n";
}

// parse accepts the frame only if it is not before the last event's and lies at most
// kMaxUncheckedFrames past the last check.
std::string ReplayFile::endLine(unsigned long frame) {
    return "end " + std::to_string(frame) + "\n";
}

}  // namespace engine
