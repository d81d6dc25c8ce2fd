#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/ReplayFile.h"

namespace engine {

class Touch;

// Plays a recording back through the director's dispatchers, the path every input takes, and
// compares the state checks. It only reads what it is given: the program decides what
// other input to shut out.
class ReplayPlayer {
public:
    explicit ReplayPlayer(ReplayFile file);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    const ReplayHeader& header() const { return m_file.header; }
    unsigned long endFrame() const { return m_file.endFrame; }

    // Hands the touches and keys recorded before `frame` to the dispatchers.
    void deliverInput(unsigned long frame);
    // The buttons a bot pressed during `frame`, in their order (name, pressed).
    std::vector<std::pair<std::string, bool>> controlsOf(unsigned long frame);
    // Whether the recording checked the state after `frame` frames.
    bool hasCheck(unsigned long frame);
    // Compares the state after `frame` frames; false with a message naming the frame when it
    // differs from the recording.
    bool check(unsigned long frame, uint64_t checksum, std::string* message);
    int checksPassed() const { return m_checksPassed; }

private:
    const ReplayEvent* nextOf(ReplayEvent::Kind kind, size_t* cursor, unsigned long frame) const;
    void deliver(const ReplayEvent& event);

    ReplayFile m_file;
    size_t m_inputCursor = 0;
    size_t m_controlCursor = 0;
    size_t m_checkCursor = 0;
    unsigned long m_lastGoodCheck = 0;
    int m_checksPassed = 0;
    std::map<int, Touch*> m_touches;  // retained while down
};

}  // namespace engine
