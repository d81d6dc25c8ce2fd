#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "FyNetSession.h"
#include "engine/runtime/Clock.h"
#include "match/FyMatchInput.h"

class FyGameScene;
namespace engine {
class LabelTTF;
}

// An online versus match between two programs: connects, takes the match's start from the
// host, and stands between each side's devices and the match. Every frame the local side's
// controls go to the lockstep, and both sides' inputs are written from what it confirmed, so
// both programs run the same frames from the same inputs. A frame runs only when both inputs
// for it are known (frameReady, asked by the program's loop). The host plays side 1.
class OnlineMatch : public FyMatchInputSource {
public:
    struct Options {
        bool host = false;
        uint16_t port = 0;
        std::string address;  // the joiner's "HOST[:PORT]"
        int inputDelay = 0;   // 0: from the round trip
    };

    OnlineMatch();
    ~OnlineMatch() override;

    // Connects and shakes hands, waiting (at most `waitSeconds`); false with `*error` set.
    // The host's start carries `seed`, `clockStart` and both loadouts (the joiner's from it).
    bool connect(const Options& options, long seed, engine::TimeOfDay clockStart, int waitSeconds,
                 std::string* error);
    const FyNetMatchStart& start() const { return m_session.matchStart(); }
    bool isHost() const { return m_session.isHost(); }

    // Puts both loadouts of the start into the match's set-up (hero and equipment per side).
    // The players' own choices are put back by restoreLoadouts.
    void applyLoadouts();
    void restoreLoadouts() const;
    // Hooks the match's read point and its skill press.
    void attach(FyGameScene* match);
    void detach();

    // Before a frame: the connection's work, then whether the frame may run. An ended
    // connection ends the program (after its line).
    bool frameReady();
    // After a frame: the state's checksum every 60 frames.
    void afterFrame();
    // The read point (registered on side 2, so polled after everything that writes side 1).
    void writeInput(FyMatchInput& input) override;

    // After the run (the match is gone): lets the peer finish its frames, then says goodbye;
    // the end line on standard output.
    void finish(bool matchOver);

    int frame() const;
    const std::string& endMessage() const { return m_endMessage; }

    // --- from the menus (OnlineMenuStart): the same connection, never blocking -------------
    // Opens the host or the join; the handshake goes on in pollConnect, once a frame.
    bool open(const Options& options, long seed, engine::TimeOfDay clockStart, std::string* error);
    // Running once the match can start; Ended with `*error`; else still waiting.
    FyNetSession::State pollConnect(std::string* error);
    // An ended connection calls this instead of ending the program.
    void setEndHandler(std::function<void(const std::string&)> handler) { m_endHandler = std::move(handler); }

private:
    void rewrite(FyMatchInput& input, uint8_t before, uint8_t now);
    void showPauseRefused();

    FyNetSession m_session;
    FyGameScene* m_pMatch = nullptr;
    uint8_t m_applied[2] = {0, 0};  // the bits each side's input was last written with
    bool m_bApplyingSkill = false;
    bool m_bLocalSkill = false;
    uint64_t m_nLastState = 0;
    int m_saved[2][kFyNetItemKinds + 1] = {};
    bool m_bSaved = false;
    bool m_bEnded = false;
    int m_nCheckedFrame = 0;
    std::string m_endMessage;
    engine::LabelTTF* m_pCorner = nullptr;  // children of the match; not retained
    engine::LabelTTF* m_pNotice = nullptr;
    int m_nNoticeFrames = 0;
    std::function<void(const std::string&)> m_endHandler;
};
