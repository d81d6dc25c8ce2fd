/*
 * Reads and writes recorded input as lines of space-separated words: a header in fixed order, then
 * events by frame, then an "end" line. Parsing goes through one Reader, which splits each line and
 * counts it for error messages; the header is read first, and the rest is handed line by line to
 * the event parser. The writing functions only return text, so the caller must put the header
 * first, then events in frame order, then the end line. Reader and writer share the phase and key
 * names, and a change to the layout on one side needs the same change on the other.
 */
#include "engine/runtime/ReplayFile.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/base/Base64.h"
#include "engine/runtime/KeyNames.h"

namespace engine {

namespace {

// Indexed by the value of TouchPhase for both writing and reading, so the order must follow that
// enum.
const char* const kPhaseNames[] = {"began", "moved", "ended", "cancelled"};

std::string number(float value) {
    // Nine significant digits bring every float back exactly.
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// Takes the text only if all of it is a number: "12x" stops at the x and fails. `errno` is cleared
// first because strtol sets it on overflow but never resets it. `*value` is written only on
// success.
bool parseLong(const std::string& text, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

// Goes through a signed parse so that "-1" is refused; strtoul would accept it and wrap it to a
// huge frame number.
bool parseFrame(const std::string& text, unsigned long* value) {
    long parsed = 0;
    if (!parseLong(text, &parsed) || parsed < 0) return false;
    *value = static_cast<unsigned long>(parsed);
    return true;
}

bool parseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

// Splits at any whitespace, so repeated blanks make no empty fields and the carriage return of a
// Windows line ending disappears.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string word;
    while (in >> word) out.push_back(word);
    return out;
}

// Accepts a bare name only: "save.dat" passes, while "a/b", "a\b" and ".." do not.
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Reads the lines one by one and remembers where it is, for the messages.
class Reader {
public:
    explicit Reader(const std::string& text) : m_in(text) {}
    bool next(std::vector<std::string>* fields) {
        std::string line;
        if (!std::getline(m_in, line)) return false;
        // Counted only when a line was read, so at the end of the text `where` names the last line
        // there was.
        ++m_line;
        *fields = words(line);
        return true;
    }
    std::string where() const { return "line " + std::to_string(m_line) + ": "; }

private:
    std::istringstream m_in;
    int m_line = 0;
};

// Always false, so a parser can set the message and give up in one return statement.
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
    // The key itself is a field, hence the one extra: "clock 5 0" with a count of 2 has three
    // fields.
    if ((count > 0 && fields->size() != count + 1) || (count == 0 && fields->size() < 2)) {
        return fail(error, reader.where() + "\"" + key + "\" has the wrong number of values");
    }
    return true;
}

// Lines are taken strictly in the order headerText writes them, and a blank line here is an error.
// The header is filled along the way, so after a failure it may be partly set.
bool parseHeader(Reader& reader, ReplayHeader* header, std::string* error) {
    std::vector<std::string> f;
    if (!reader.next(&f) || f.size() != 2 || f[0] != "replay") {
        return fail(error, "not a replay file (it does not begin with \"replay " +
                               std::to_string(ReplayFile::kFormatVersion) + "\")");
    }
    long format = 0;
    if (!parseLong(f[1], &format)) return fail(error, reader.where() + "the format version is not a number");
    // Checked before anything else is read, so a file of another version is reported as that and
    // not as a damaged header.
    if (format != ReplayFile::kFormatVersion) {
        return fail(error, "the replay has format version " + f[1] + "; this program reads version " +
                               std::to_string(ReplayFile::kFormatVersion));
    }
    if (!headerLine(reader, "version", 1, &f, error)) return false;
    header->programVersion = f[1];
    if (!headerLine(reader, "seed", 1, &f, error)) return false;
    if (!parseLong(f[1], &header->seed)) return fail(error, reader.where() + "the seed is not a number");
    if (!headerLine(reader, "clock", 2, &f, error)) return false;
    long seconds = 0;
    long micros = 0;
    if (!parseLong(f[1], &seconds) || !parseLong(f[2], &micros) || micros < 0 || micros > 999999) {
        return fail(error, reader.where() + "the clock's start is not a time");
    }
    header->clockStart = {seconds, micros};
    if (!headerLine(reader, "language", 1, &f, error)) return false;
    header->language = f[1];
    if (!headerLine(reader, "design", 2, &f, error)) return false;
    if (!parseFloat(f[1], &header->design.width) || !parseFloat(f[2], &header->design.height) ||
        header->design.width <= 0 || header->design.height <= 0) {
        return fail(error, reader.where() + "the design resolution is not a size");
    }
    // Read without headerLine because "start" may stand alone, with no options, and headerLine
    // wants at least one value.
    if (!reader.next(&f) || f.empty() || f[0] != "start") {
        return fail(error, reader.where() + "expected \"start\" in the header");
    }
    header->start.assign(f.begin() + 1, f.end());
    if (!headerLine(reader, "data", 1, &f, error)) return false;
    // "fresh" leaves `files` at 0, so the loop below reads nothing. "data 0" reads no files either
    // but leaves `dataFresh` false, so the two stay distinct.
    header->dataFresh = f[1] == "fresh";
    long files = 0;
    if (!header->dataFresh && (!parseLong(f[1], &files) || files < 0 || files > 1000)) {
        return fail(error, reader.where() + "\"data\" is \"fresh\" or a number of files");
    }
    for (long i = 0; i < files; ++i) {
        // Three fields are an empty file: headerText leaves out the fourth, the encoded bytes,
        // when there are none.
        if (!reader.next(&f) || f.size() < 3 || f.size() > 4 || f[0] != "file") {
            return fail(error, reader.where() + "expected a \"file\" of the data folder");
        }
        ReplayDataFile file;
        file.name = f[1];
        long size = 0;
        if (!plainFileName(file.name))
            return fail(error, reader.where() + "a data file's name has a folder in it");
        if (!parseLong(f[2], &size) || size < 0)
            return fail(error, reader.where() + "a data file's size is not a number");
        const std::string encoded = f.size() == 4 ? f[3] : "";
        // The stated size is checked against the decoded bytes, so text that still decodes after
        // losing its tail is caught: 4 bytes under a size of 5 are refused.
        if (!base64Decode(encoded, &file.bytes) || file.bytes.size() != static_cast<size_t>(size)) {
            return fail(error, reader.where() + "the data file " + file.name + " is damaged");
        }
        header->dataFiles.push_back(std::move(file));
    }
    if (!reader.next(&f) || f.size() != 1 || f[0] != "frames") {
        return fail(error, reader.where() + "expected \"frames\" after the header");
    }
    return true;
}

// Expects at least three fields, which parseEvent has checked, since `f[2]` is read before the
// size test.
bool parseTouches(const std::vector<std::string>& f, ReplayEvent* event) {
    int phase = -1;
    for (int i = 0; i < 4; ++i) {
        if (f[2] == kPhaseNames[i]) phase = i;
    }
    // Three leading fields, then five per touch: 8 fields are one touch and 13 are two, while 10
    // leave a remainder of 2 and are refused. A line without touches is refused too.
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

// Each line begins with its frame and kind, and each kind has at least one more field. On failure
// the event may be half filled, so the caller must drop it.
bool parseEvent(const std::vector<std::string>& f, ReplayEvent* event) {
    if (f.size() < 3 || !parseFrame(f[0], &event->frame)) return false;
    const std::string& kind = f[1];
    if (kind == "touch") {
        event->kind = ReplayEvent::Kind::Touches;
        return parseTouches(f, event);
    }
    if (kind == "key" || kind == "control") {
        if (f.size() != 4 || (f[2] != "down" && f[2] != "up")) return false;
        event->pressed = f[2] == "down";
        // A control's name is kept as written, whereas a key's name must be in the key table.
        if (kind == "control") {
            event->kind = ReplayEvent::Kind::Control;
            event->control = f[3];
            return true;
        }
        event->kind = ReplayEvent::Kind::Key;
        return keyFromName(f[3], &event->key);
    }
    if (kind == "check") {
        event->kind = ReplayEvent::Kind::Check;
        // Sixteen hex digits are exactly 64 bits, so the conversion can't overflow and only stray
        // characters need checking.
        if (f.size() != 3 || f[2].size() != 16) return false;
        char* end = nullptr;
        event->checksum = std::strtoull(f[2].c_str(), &end, 16);
        return *end == '\0';
    }
    return false;
}

}  // namespace

// Starts from an empty ReplayFile, so nothing of an earlier one remains. On failure `file` keeps
// what was read up to the bad line; use it only when the result is true.
bool ReplayFile::parse(const std::string& text, ReplayFile* file, std::string* error) {
    *file = ReplayFile();
    Reader reader(text);
    if (!parseHeader(reader, &file->header, error)) return false;
    std::vector<std::string> f;
    unsigned long lastFrame = 0;
    while (reader.next(&f)) {
        if (f.empty()) continue;
        if (f[0] == "end") {
            // The end may share the last event's frame but not precede it: after an event at 120,
            // "end 120" passes and "end 119" fails.
            if (f.size() != 2 || !parseFrame(f[1], &file->endFrame) || file->endFrame < lastFrame) {
                return fail(error, reader.where() + "a damaged \"end\" line");
            }
            while (reader.next(&f)) {
                if (!f.empty()) return fail(error, reader.where() + "lines after \"end\"");
            }
            return true;
        }
        ReplayEvent event;
        if (!parseEvent(f, &event)) return fail(error, reader.where() + "a damaged input line");
        // Equal frames are allowed, and events of the same frame keep their order in the file.
        if (event.frame < lastFrame) return fail(error, reader.where() + "a frame before the one above it");
        lastFrame = event.frame;
        file->events.push_back(std::move(event));
    }
    // Reached when the lines run out first, so a recording that stopped midway is refused even if
    // each of its lines is sound.
    return fail(error, "the file is cut off: it has no \"end\" line");
}

bool ReplayFile::load(const std::string& path, ReplayFile* file, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "can't open " + path);
    std::ostringstream text;
    // An empty file puts no characters in, so parse gets an empty text and refuses it at the first
    // line.
    text << in.rdbuf();
    if (!parse(text.str(), file, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Words are written as they are, without quoting. The version, language and file names must each
// be one non-empty word, and a start option with a space in it would come back as two.
std::string ReplayFile::headerText(const ReplayHeader& header) {
    std::string text = "replay " + std::to_string(kFormatVersion) + "\n";
    text += "version " + header.programVersion + "\n";
    text += "seed " + std::to_string(header.seed) + "\n";
    text += "clock " + std::to_string(header.clockStart.seconds) + " " +
            std::to_string(header.clockStart.microseconds) + "\n";
    text += "language " + header.language + "\n";
    text += "design " + number(header.design.width) + " " + number(header.design.height) + "\n";
    text += "start";
    for (const std::string& option : header.start) text += " " + option;
    text += "\n";
    if (header.dataFresh) {
        text += "data fresh\n";
    } else {
        text += "data " + std::to_string(header.dataFiles.size()) + "\n";
        for (const ReplayDataFile& file : header.dataFiles) {
            text += "file " + file.name + " " + std::to_string(file.bytes.size());
            if (!file.bytes.empty()) text += " " + base64Encode(file.bytes);
            text += "\n";
        }
    }
    text += "frames\n";
    return text;
}

// Gives one line, such as "12 key down Left", which parseEvent reads back. A touch event needs at
// least one touch, or its line will be refused on reading.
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
            break;
        case ReplayEvent::Kind::Control:
            line += std::string(" control ") + (event.pressed ? "down " : "up ") + event.control;
            break;
        case ReplayEvent::Kind::Check: {
            // Sixteen digits and the closing null. Zero padding keeps the length parseEvent
            // insists on: 255 becomes "00000000000000ff".
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016" PRIx64, event.checksum);
            line += std::string(" check ") + hex;
            break;
        }
    }
    return line + "\n";
}

// `frame` must not be below that of the last event written, or parse rejects the whole file.
std::string ReplayFile::endLine(unsigned long frame) {
    return "end " + std::to_string(frame) + "\n";
}

}  // namespace engine
