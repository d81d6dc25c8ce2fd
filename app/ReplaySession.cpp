/*
 * Makes a run of the game repeatable: it writes down the starting state and the inputs by frame
 * number, or feeds such a file back and compares state checksums. startRecording or startReplay
 * comes first and creates m_recorder or m_player; the later steps act by which of the two exists.
 * Both ways the game's time comes from m_clock, stepped once a frame, so real time has no say. A
 * replay that parts from its file goes through stop, which keeps the reason for finish to report.
 */
#include "ReplaySession.h"

#include <stdlib.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FyNetInput.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/runtime/ReplayPlayer.h"
#include "engine/runtime/ReplayRecorder.h"
#include "engine/runtime/TouchDispatcher.h"
#include "match/FyAutoplayBot.h"
#include "match/FyStateChecksum.h"

namespace fs = std::filesystem;

namespace {
// A check of the state every this many frames.
constexpr unsigned long kCheckEvery = 60;

uint64_t stateNow() {
    return FyStateChecksum::of(engine::Director::getInstance()->getRunningScene());
}
}  // namespace

ReplaySession::ReplaySession() = default;

// The created hook captures this, so it is cleared before the object goes. Only startReplay fills
// m_dataFolder, with the folder it made, so a recording's own data folder is not removed here.
ReplaySession::~ReplaySession() {
    FyAutoplayBot::setCreatedHook({});
    if (!m_dataFolder.empty()) {
        std::error_code ignored;
        fs::remove_all(m_dataFolder, ignored);
    }
}

std::vector<engine::ReplayDataFile> ReplaySession::readDataFolder(const std::string& folder) {
    std::vector<engine::ReplayDataFile> files;
    std::error_code error;
    // The database keeps recent commits in its -wal file: fold them in, so that the file alone
    // is whole and the recording carries no log (nor its index) beside it.
    const fs::path database = fs::path(folder) / "badminton.db";
    if (fs::exists(database, error)) FyPublicData::checkpointFile(database.string());
    // With the error code, a missing folder gives an empty list instead of an exception.
    // Subfolders are logged and left out.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
        if (!entry.is_regular_file(error)) {
            engine::log("Replay: %s is not a plain file; it is not kept", entry.path().c_str());
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files.push_back({entry.path().filename().string(), bytes.str()});
    }
    // The same folder gives the same header whatever order the system lists it in.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

bool ReplaySession::startRecording(const std::string& path, engine::ReplayHeader header,
                                   const std::string& dataFolder, std::string* error) {
    m_header = std::move(header);
    // Read before the run changes anything, so the header holds the data as the run found it; no
    // files at all marks it as fresh.
    m_header.dataFiles = readDataFolder(dataFolder);
    m_header.dataFresh = m_header.dataFiles.empty();
    m_recorder = std::make_unique<engine::ReplayRecorder>();
    if (!m_recorder->open(path, error)) {
        // Nothing recorded: the run may go on without (an online match's own recording).
        m_recorder.reset();
        return false;
    }
    m_clock.set(m_header.clockStart);
    return true;
}

bool ReplaySession::startReplay(const std::string& path, const std::string& programVersion,
                                std::string* error) {
    engine::ReplayFile file;
    if (!engine::ReplayFile::load(path, &file, error)) return false;
    if (file.header.programVersion != programVersion) {
        *error = path + ": recorded by version " + file.header.programVersion +
                 " of the game; this is version " + programVersion + ", which may play it differently";
        return false;
    }
    // Each control event must be a button name or a pair of online inputs. Because all are checked
    // here, attachBot and netInputsNow can later pass over names that aren't theirs without hiding
    // a bad one.
    for (const engine::ReplayEvent& event : file.events) {
        FyMatchControl control;
        uint8_t side1 = 0, side2 = 0;
        if (event.kind == engine::ReplayEvent::Kind::Control &&
            !matchControlFromName(event.control.c_str(), &control) &&
            !parseNetInputs(event.control, &side1, &side2)) {
            *error = path + ": the recording presses '" + event.control + "', which is no button of the game";
            return false;
        }
    }
    char pattern[] = "/tmp/badminton-replay-XXXXXX";
    if (!mkdtemp(pattern)) {
        *error = "can't make a temporary data folder for the replay";
        return false;
    }
    // Stored before the files are written, so that the destructor removes the folder even when a
    // write fails.
    m_dataFolder = pattern;
    for (const engine::ReplayDataFile& data : file.header.dataFiles) {
        std::ofstream out(fs::path(m_dataFolder) / data.name, std::ios::binary);
        out.write(data.bytes.data(), static_cast<std::streamsize>(data.bytes.size()));
        if (!out) {
            *error = "can't write the replay's data file " + data.name + " into " + m_dataFolder;
            return false;
        }
    }
    // The header is copied before file is moved into the player. m_player is set last, so
    // isReplaying is true only when everything before it worked.
    m_header = file.header;
    m_clock.set(m_header.clockStart);
    m_player = std::make_unique<engine::ReplayPlayer>(std::move(file));
    return true;
}

// Must follow startRecording or startReplay. It assigns the two frame hooks outright, replacing
// those in config, so code that wraps them, as OnlineMenuStart::install does, has to come later.
// The director and the hooks point into this object, which must outlive the run.
void ReplaySession::install(engine::ApplicationConfig* config) {
    engine::Director* director = engine::Director::getInstance();
    director->setClock(&m_clock);
    if (m_recorder) {
        director->getTouchDispatcher()->setObserver(m_recorder.get());
        director->getKeypadDispatcher()->setObserver(m_recorder.get());
    }
    if (m_player) {
        config->deviceInput = false;
        // The window the recording had, so that the game picks the same design resolution.
        config->windowSize = m_header.design;
    }
    // Wherever the game makes a bot (a match of its own, --match), its presses are this run's.
    FyAutoplayBot::setCreatedHook([this](FyAutoplayBot* bot) { attachBot(bot); });
    config->beforeFrame = [this] { beforeFrame(); };
    config->afterFrame = [this] { afterFrame(); };
}

// The director's total frame count is the key both ways: a press recorded at count 120 is given to
// the bot when the replay's script is asked at count 120.
void ReplaySession::attachBot(FyAutoplayBot* bot) {
    if (m_recorder) {
        engine::ReplayRecorder* recorder = m_recorder.get();
        bot->setPressListener([recorder](FyMatchControl control, bool pressed) {
            recorder->recordControl(engine::Director::getInstance()->getTotalFrames(),
                                    matchControlName(control), pressed);
        });
    }
    if (m_player) {
        engine::ReplayPlayer* player = m_player.get();
        bot->setScript([player] {
            std::vector<std::pair<FyMatchControl, bool>> presses;
            for (const auto& [name, pressed] :
                 player->controlsOf(engine::Director::getInstance()->getTotalFrames())) {
                FyMatchControl control;
                if (matchControlFromName(name.c_str(), &control)) presses.emplace_back(control, pressed);
            }
            return presses;
        });
    }
}

// Inputs 5 and 16 become "net:05:10", the nine characters that parseNetInputs expects. No release
// follows, because a pair holds until the next one is recorded.
void ReplaySession::recordNetInputs(uint8_t side1, uint8_t side2) {
    if (!m_recorder) return;
    char name[16];
    std::snprintf(name, sizeof name, "net:%02x:%02x", side1, side2);
    m_recorder->recordControl(engine::Director::getInstance()->getTotalFrames(), name, true);
}

// The outputs are written only when the whole name is accepted, so a caller's values survive a
// false.
bool ReplaySession::parseNetInputs(const std::string& name, uint8_t* side1, uint8_t* side2) {
    // Exactly "net:", two hex digits, ":", two hex digits; only the bits of a peer's input.
    if (name.size() != 9 || name.compare(0, 4, "net:") != 0 || name[6] != ':') return false;
    // Tested digit by digit because stoul would also take a sign or leading spaces, and throws
    // when it finds no digit.
    for (size_t i : {4, 5, 7, 8}) {
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    }
    const unsigned long one = std::stoul(name.substr(4, 2), nullptr, 16);
    const unsigned long two = std::stoul(name.substr(7, 2), nullptr, 16);
    if ((one | two) & ~static_cast<unsigned long>(FyNetInput::kAllBits)) return false;
    *side1 = static_cast<uint8_t>(one);
    *side2 = static_cast<uint8_t>(two);
    return true;
}

// When the frame has no pair the outputs stay as they were; if it has several, the last one
// counts.
bool ReplaySession::netInputsNow(uint8_t* side1, uint8_t* side2) {
    if (!m_player) return false;
    bool found = false;
    for (const auto& [name, pressed] :
         m_player->controlsOf(engine::Director::getInstance()->getTotalFrames())) {
        if (pressed && parseNetInputs(name, side1, side2)) found = true;
    }
    return found;
}

// Only the first reason is kept. An empty message is the normal end of a replay: the program quits
// with m_failure still empty.
void ReplaySession::stop(const std::string& message) {
    if (m_failure.empty()) m_failure = message;
    if (engine::Application* application = engine::Application::getInstance()) application->quit();
}

void ReplaySession::beforeFrame() {
    engine::Director* director = engine::Director::getInstance();
    const unsigned long frame = director->getTotalFrames();
    // Known only once the program has launched and fixed its design resolution.
    if (m_recorder && !m_recorder->hasHeader()) {
        m_header.design = director->getDesignResolutionSize();
        m_recorder->writeHeader(m_header);
    }
    if (m_player && frame == 0) {
        const engine::Size design = director->getDesignResolutionSize();
        if (design.width != m_header.design.width || design.height != m_header.design.height) {
            char text[160];
            std::snprintf(
                text, sizeof text, "recorded at a design resolution of %gx%g, this program runs %gx%g",
                static_cast<double>(m_header.design.width), static_cast<double>(m_header.design.height),
                static_cast<double>(design.width), static_cast<double>(design.height));
            stop(text);
            return;
        }
    }
    // The clock moves before the recorded input is delivered, so code that reads the time while
    // handling a touch sees this frame's time.
    m_clock.advance(director->getAnimationInterval());
    if (m_player) m_player->deliverInput(frame);
}

void ReplaySession::afterFrame() {
    m_framesRun = engine::Director::getInstance()->getTotalFrames();
    // Taken after every frame, though only each 60th is recorded, because finish needs the state
    // of the last frame and nothing here knows beforehand which that will be.
    m_lastChecksum = stateNow();
    if (m_recorder && m_framesRun % kCheckEvery == 0) m_recorder->recordCheck(m_framesRun, m_lastChecksum);
    if (!m_player) return;
    std::string message;
    if (!m_player->check(m_framesRun, m_lastChecksum, &message)) {
        stop(message);
        return;
    }
    if (m_framesRun >= m_player->endFrame()) stop("");
}

int ReplaySession::finish(int runCode) {
    if (m_recorder) {
        // The last state too, unless it fell on a regular check.
        if (m_framesRun % kCheckEvery != 0) m_recorder->recordCheck(m_framesRun, m_lastChecksum);
        if (!m_recorder->finish(m_framesRun)) {
            std::fprintf(stderr, "record: the recording could not be written completely\n");
            // An incomplete recording turns success into 1, but a run that had already failed
            // keeps its own code.
            return runCode == 0 ? 1 : runCode;
        }
        return runCode;
    }
    if (!m_player) return runCode;
    // Catches a replay that stopped early with no check failing, such as a window closed halfway,
    // which would otherwise count as agreeing.
    if (m_failure.empty() && m_framesRun != m_player->endFrame()) {
        m_failure = "the game ended after " + std::to_string(m_framesRun) + " frames, the recording after " +
                    std::to_string(m_player->endFrame());
    }
    if (!m_failure.empty()) {
        std::fprintf(stderr, "replay: %s\n", m_failure.c_str());
        // A failed replay gives 3 whatever runCode was.
        return 3;
    }
    std::fprintf(stderr, "replay: %lu frames played as recorded; %d checks of the game's state agree\n",
                 m_framesRun, m_player->checksPassed());
    return runCode;
}
