#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/Clock.h"
#include "engine/runtime/ReplayFile.h"

namespace engine {
struct ApplicationConfig;
class ReplayPlayer;
class ReplayRecorder;
}  // namespace engine
class FyAutoplayBot;

// --record and --replay around one run of the program. Recording: every touch and key the
// dispatchers hand out, the bot's presses, and every 60 frames (and at the end) a check of
// the game's state, after a header with what the run started from. Replaying: the same inputs
// into the same path, nothing from the devices, the data folder rebuilt in a fresh temporary
// folder, and the checks compared; the first that differs stops the run.
class ReplaySession {
public:
    ReplaySession();
    ~ReplaySession();
    ReplaySession(const ReplaySession&) = delete;
    ReplaySession& operator=(const ReplaySession&) = delete;

    // Takes the data folder's state now, before the run touches it, and opens the file.
    bool startRecording(const std::string& path, engine::ReplayHeader header, const std::string& dataFolder,
                        std::string* error);
    // Reads the recording and refuses another program version or a damaged file; then builds
    // the temporary data folder (dataFolder()).
    bool startReplay(const std::string& path, const std::string& programVersion, std::string* error);

    bool isReplaying() const { return m_player != nullptr; }
    const engine::ReplayHeader& header() const { return m_header; }
    const std::string& dataFolder() const { return m_dataFolder; }

    // The frame hooks, the clock and (replaying) the devices shut out.
    void install(engine::ApplicationConfig* config);
    // Hooks the bot: its presses are recorded, or come from the recording.
    void attachBot(FyAutoplayBot* bot);
    // An online match's inputs of this frame, both sides as the lockstep confirmed them: the
    // recording holds them where they change ("control down net:AA:BB", the sides' bits in hex),
    // so that a replay plays the online match here, both sides from the file.
    void recordNetInputs(uint8_t side1, uint8_t side2);
    // Replaying: the inputs recorded for the frame being run; false when they did not change.
    bool netInputsNow(uint8_t* side1, uint8_t* side2);
    // "net:AA:BB" read strictly; false for anything else.
    static bool parseNetInputs(const std::string& name, uint8_t* side1, uint8_t* side2);
    // After the run: writes the end (recording) or gives the verdict (replay) on standard
    // error. The program's exit code: `runCode` unless the replay failed.
    int finish(int runCode);

    // The files at the top of `folder` (none when it is missing or empty).
    static std::vector<engine::ReplayDataFile> readDataFolder(const std::string& folder);

private:
    void beforeFrame();
    void afterFrame();
    void stop(const std::string& message);

    engine::ReplayHeader m_header;
    std::unique_ptr<engine::ReplayRecorder> m_recorder;
    std::unique_ptr<engine::ReplayPlayer> m_player;
    engine::ManualClock m_clock;
    std::string m_dataFolder;  // replaying: the temporary folder, removed at the end
    std::string m_failure;
    unsigned long m_framesRun = 0;
    uint64_t m_lastChecksum = 0;
};
