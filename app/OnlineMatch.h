#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "FyNetSession.h"
#include "engine/runtime/Clock.h"
#include "match/FyInputRouter.h"
#include "match/FyMatchInput.h"

class FyAutoplayBot;
class FyGameScene;
namespace engine {
class LabelTTF;
class MenuItem;
}  // namespace engine

// An online versus match between two programs: connects, takes the match's start from the
// host, and stands between each side's devices and the match. Every frame the local side's
// controls go to the lockstep, and both sides' inputs are written from what it confirmed, so
// both programs run the same frames from the same inputs. A frame runs only when both inputs
// for it are known (frameReady, asked by the program's loop). The host plays side 1.
//
// This program's player (its keys and controllers, whichever side's bindings they have, its
// touches on its own side's buttons, its bot) plays this program's side only: what it presses
// is gathered here and sent, and acts on both programs D frames later. Nothing local acts on
// the match directly, or the two programs would part.
//
// Used by the program's --host/--join (main.cpp): connect, applyLoadouts, attach (the match's
// matchMade), adoptBot, then frameReady/afterFrame around every frame, finish and
// restoreLoadouts after the run.
class OnlineMatch : public FyMatchInputSource, public FyRoutedInputSink {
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
    // The same without waiting, for a screen that keeps drawing: begin, then poll once a frame
    // until it is no longer Waiting (Failed sets `*error`; leave() gives up).
    enum class Handshake { Waiting, Ready, Failed };
    bool begin(const Options& options, long seed, engine::TimeOfDay clockStart, std::string* error);
    Handshake poll(std::string* error);
    void leave() { m_session.leave(); }
    const FyNetMatchStart& start() const { return m_session.matchStart(); }
    bool isHost() const { return m_session.isHost(); }

    // Puts both loadouts of the start into the match's set-up (hero and equipment per side).
    // The players' own choices are put back by restoreLoadouts.
    void applyLoadouts();
    void restoreLoadouts() const;
    // Both loadouts as one word for a recording's start ("H.I.I.I.I.I/H.I.I.I.I.I", side 1
    // first), and back: false for anything else. Applied as applyLoadouts does.
    std::string loadoutsText() const;
    bool applyLoadoutsText(const std::string& text);
    // Hooks the match's read point, its skill press, pause and back, and takes every key and
    // controller button from the versus router.
    void attach(FyGameScene* match);
    void detach();
    // This program's bot: the joiner's (side 2) presses are gathered here like its keys.
    void adoptBot(FyAutoplayBot* bot);
    // The versus router's keys, either side's: this program's player's controls.
    void routedControl(int side, FyMatchControl control, bool pressed) override;

    // Before a frame: the connection's work, then whether the frame may run. An ended
    // connection ends the program (after its line).
    bool frameReady();
    // After a frame: the state's checksum every 60 frames.
    void afterFrame();
    // The read point (registered on side 2, so polled after everything that writes side 1).
    void writeInput(FyMatchInput& input) override;

    // Told of both sides' inputs of every frame run whose inputs differ from the frame before's
    // (the first frame's always): a recording keeps them.
    using InputsListener = std::function<void(uint8_t side1, uint8_t side2)>;
    void setInputsListener(InputsListener listener) { m_inputsListener = std::move(listener); }
    // Plays a recorded online match with no connection: each frame's inputs of both sides from
    // `recorded` (false: as the frame before), applied as the lockstep's would be. Before attach.
    using RecordedInputs = std::function<bool(uint8_t* side1, uint8_t* side2)>;
    void replayFrom(RecordedInputs recorded) { m_recorded = std::move(recorded); }

    // After the run (the match is gone): lets the peer finish its frames, then says goodbye;
    // the end line on standard output.
    void finish(bool matchOver);
    // The match screen went (with the director): forgets it and its labels, touching nothing.
    void matchGone();

    int frame() const;
    const std::string& endMessage() const { return m_endMessage; }
    // Frames the match ran before both inputs for them were known (never, if all is well).
    int framesRunEarly() const { return m_nFramesRunEarly; }
    // The waiting mark shows once the peer's input has been late this long.
    static constexpr int kLateMs = 100;
    bool isWaitingShown() const;
    const FyNetSession& session() const { return m_session; }

    // From the menus (OnlineMenuStart, which connects with begin and poll): an ended connection
    // calls this instead of ending the program.
    void setEndHandler(std::function<void(const std::string&)> handler) { m_endHandler = std::move(handler); }

private:
    void rewrite(FyMatchInput& input, uint8_t before, uint8_t now);
    void applyLoadouts(const FyNetLoadout& side1, const FyNetLoadout& side2);
    // Both sides' inputs of the frame being run, into the match as both programs write them.
    void apply(uint8_t side1, uint8_t side2);
    InputsListener m_inputsListener;
    RecordedInputs m_recorded;
    uint8_t m_replayed[2] = {0, 0};
    bool m_bAppliedAny = false;
    void showPauseRefused();
    void showWaiting(bool waiting);
    void printCounters() const;
    std::chrono::steady_clock::time_point m_lastFrameAt = std::chrono::steady_clock::now();

    // This program's player's controls since the last frame, and what it holds.
    FyMatchInput m_local;
    // What this program's side's match input held right after it was last rewritten: a
    // control let go by its device without a release (FyMatchInput::forget) shows against it.
    bool m_heldAfterRewrite[kMatchControlCount] = {};
    int m_nFramesRunEarly = 0;
    bool m_bWaiting = false;
    std::chrono::steady_clock::time_point m_waitingSince;
    engine::LabelTTF* m_pWaiting = nullptr;

    FyNetSession m_session;
    FyGameScene* m_pMatch = nullptr;
    uint8_t m_applied[2] = {0, 0};  // the bits each side's input was last written with
    bool m_bApplyingSkill = false;
    bool m_bLocalSkill = false;
    uint64_t m_nLastState = 0;
    int m_nStateFrame = 0;  // the frame m_nLastState was taken after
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
