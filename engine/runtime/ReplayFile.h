#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/InputObserver.h"
#include "engine/runtime/KeyCode.h"

namespace engine {

// A file of the data folder as it was when a recording started.
struct ReplayDataFile {
    std::string name;   // a plain file name, no folders
    std::string bytes;  // its contents
};

// What a run needs besides its inputs to be played again.
struct ReplayHeader {
    std::string programVersion;
    long seed = 0;
    TimeOfDay clockStart;
    std::string language;  // "en" or "zh"
    Size design;
    // The program's options that chose what it runs (its first screen, the bot).
    std::vector<std::string> start;
    bool dataFresh = true;  // the data folder was missing or empty
    std::vector<ReplayDataFile> dataFiles;
};

struct ReplayTouch {
    int id = 0;
    Vec2 location;  // design units
    Vec2 previous;
};

// One line of a recording. Touches, keys and controls of frame F reached the game before (or,
// for controls, during) frame F, counting frames from 0; a check of frame F was taken after F
// frames had run.
struct ReplayEvent {
    enum class Kind { Touches, Key, Control, Check, Controller };
    unsigned long frame = 0;
    Kind kind = Kind::Touches;
    TouchPhase phase = TouchPhase::Began;
    std::vector<ReplayTouch> touches;
    KeyCode key = KeyCode::Unknown;
    bool pressed = false;   // Key and Control; Controller: plugged in
    int controller = -1;    // Key: the controller whose button it is, -1 the keyboard; Controller
    std::string control;    // Control: the name of a button the game pressed for a bot
    uint64_t checksum = 0;  // Check
};

// The text format of recordings, version kFormatVersion (the program's REPLAY_FORMAT.md); the
// versions from kOldestFormatVersion on are read too. A file is written line by line while the
// program runs and read back line by line as it is parsed.
class ReplayFile {
public:
    static constexpr int kFormatVersion = 2;
    static constexpr int kOldestFormatVersion = 1;
    // A longer file is refused before it is read: an hour of touches takes a few megabytes.
    static constexpr size_t kMaxBytes = 64u << 20;
    // A recording checks the game's state every 60 frames and at its end; a stretch longer
    // than this without a check is a forgery or a damage.
    static constexpr unsigned long kMaxUncheckedFrames = 60;

    ReplayHeader header;
    std::vector<ReplayEvent> events;  // frames never go backwards
    unsigned long endFrame = 0;       // frames the recorded run lasted

    // Reads a whole recording. False with a message naming the line for anything that is not
    // one: another format version, a damaged or cut-off file.
    static bool parse(const std::string& text, ReplayFile* file, std::string* error);
    static bool parse(std::istream& in, ReplayFile* file, std::string* error);
    static bool load(const std::string& path, ReplayFile* file, std::string* error);

    // The header's lines, up to and with "frames".
    static std::string headerText(const ReplayHeader& header);
    static std::string eventLine(const ReplayEvent& event);
    static std::string endLine(unsigned long frame);
};

}  // namespace engine
