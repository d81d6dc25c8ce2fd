#pragma once

#include <cstdint>
#include <memory>

#include "match/FyMatch.h"
#include "match/FyMatchInput.h"
#include "match/FyMatchSummary.h"
#include "match/FyOpponentRules.h"

namespace engine {
class Node;
}  // namespace engine
class FyGameBall;
class FyGamePlayer;
class FyGameRacket;

// A whole match with no screen: the court and both players made as the screen makes them (the
// same bodies in the same order, the same draws from the random source), the computer's rules
// on side 2, and side 1's input from a source the caller chooses, read at the frame's read
// point (before the physics) and put into effect as the screen's pad puts its presses. The
// rules' frame runs after the physics from each round's start. It plays on the engine's frames
// (the caller steps the director) to the match's end and reports what the screen reports.
// There is no dialog: the gift box's draw 2 s in is made (it reseeds the random source, as on
// the screen) but the box is never offered.
class FyHeadlessMatch {
public:
    FyHeadlessMatch();
    ~FyHeadlessMatch();
    FyHeadlessMatch(const FyHeadlessMatch&) = delete;
    FyHeadlessMatch& operator=(const FyHeadlessMatch&) = delete;

    // Builds the court and announces the first round; false (and a log line) when an actor
    // cannot be made. `side1` is not retained.
    bool start(FyMatchInputSource* side1, float width, float height);
    bool isOver() const { return m_summary.winner != 0; }
    // The screen's summary of the match, complete once it is over.
    const FyMatchSummary& summary() const { return m_summary; }
    FyMatch& model() { return *m_pModel; }
    const FyMatch& model() const { return *m_pModel; }
    // Player 1's walk as the pad sets it: 0 none, 1 left, 2 right, 3 locked by a super hit.
    int moveDir() const { return m_pModel->moveDir(); }
    // The state digest of the screen's checks (FyStateChecksum), from the model.
    uint64_t checksum() const;

    // The frame's two points (called by the match's own nodes).
    void readInput();
    void rulesFrame(float dt);

private:
    void onEvent(const FyMatchEvent& event);

    std::unique_ptr<FyMatch> m_pModel;
    FyOpponentRules m_opponent;
    FyMatchInputSource* m_pSide1 = nullptr;
    FyMatchInput m_input[kSideCount];
    engine::Node* m_pRoot = nullptr;        // the actors' parent, running on no screen
    engine::Node* m_pInputPoint = nullptr;  // reads the input before the physics
    engine::Node* m_pRulesPoint = nullptr;  // the rules' frame after it
    FyGamePlayer* m_pPlayers[kSideCount] = {nullptr, nullptr};
    FyGameRacket* m_pRackets[kSideCount] = {nullptr, nullptr};
    FyGameBall* m_pBall = nullptr;
    unsigned long m_nStartFrame = 0;
    // Side 1's controls act only while the screen's pad would be on: from a round's start to its
    // end, but while player 1's super hit is launched.
    bool m_bControlsOn = false;
    FyMatchSummary m_summary;
};
