#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/runtime/InputObserver.h"
#include "engine/runtime/ReplayFile.h"

namespace engine {

// Writes a recording (see ReplayFile) while the program runs: set as the dispatchers'
// observer it hears every touch and key; the program adds the controls its bot pressed and
// the state checks. Lines heard before the header is known wait for it.
class ReplayRecorder : public InputObserver {
public:
    ReplayRecorder() = default;
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Opens (truncates) the file at once, so a bad path is known before the run starts.
    bool open(const std::string& path, std::string* error);
    void writeHeader(const ReplayHeader& header);
    bool hasHeader() const { return m_headerWritten; }

    void touchesDispatched(TouchPhase phase, const std::vector<Touch*>& touches) override;
    void keyDispatched(KeyCode key, bool pressed) override;
    void controllerConnected(int controller, bool connected) override;
    // A button the program pressed for a bot during `frame`.
    void recordControl(unsigned long frame, const std::string& name, bool pressed);
    void recordCheck(unsigned long frame, uint64_t checksum);
    // Writes the end line and closes; false when anything could not be written.
    bool finish(unsigned long endFrame);

private:
    void write(const std::string& line);

    std::FILE* m_file = nullptr;
    std::string m_path;
    std::string m_pending;
    bool m_headerWritten = false;
    bool m_failed = false;
};

}  // namespace engine
