#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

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
// The gift box's draw 2 s in is made as on the screen (it reseeds the random source); the box
// is offered only where something can answer it (setGiftBoxOffer), and then the match waits
// for it as the screen does.
class FyHeadlessMatch {
public:
    FyHeadlessMatch();
    ~FyHeadlessMatch();
    FyHeadlessMatch(const FyHeadlessMatch&) = delete;
    FyHeadlessMatch& operator=(const FyHeadlessMatch&) = delete;

    // Builds the court and announces the first round; false (and a log line) when an actor
    // cannot be made. `side1` (may be null) is not retained.
    bool start(FyMatchInputSource* side1, float width, float height);
    // More sources of side 1's input, polled at the read point after `side1` in the order
    // added (the bot adds itself while it is on the stage). Not retained. Side 2 is the
    // computer's: nothing else writes it here.
    void addInputSource(Side side, FyMatchInputSource* source);
    void removeInputSource(Side side, FyMatchInputSource* source);
    // The node the match's actors run under, on no screen: a bot or a dialog is added here.
    engine::Node* root() const { return m_pRoot; }

    // Player 1's door, the pad's and the skill button's rules for a finger: a direction, jump
    // or swing is taken while the pad would be on (from a round's start to its end, but while
    // player 1's super hit is launched; jump not while player 1 holds its serve), the skill while its button
    // would show (player 1's meter full and no super hit armed, until the next kick-off). A taken pad press
    // goes into side 1's input and acts at the read point; the skill button acts at once, as the screen's
    // does for the finger or the bot that presses it (which sees it go in the same poll). True
    // when taken; a pad release not taken forgets the control.
    bool pressControl(FyMatchControl control);
    bool releaseControl(FyMatchControl control);
    bool controlsOn() const { return m_bControlsOn; }
    bool skillOffered() const { return m_bSkillOffered; }

    // The gift box, when its draw 2 s in says it comes: `offer` shows it and returns true when
    // it did; the match is then paused as the screen pauses it (the physics, the rules' frame and
    // the rules' clock) until giftBoxClosed. Unset: the box never comes.
    using GiftBoxOffer = std::function<bool()>;
    void setGiftBoxOffer(GiftBoxOffer offer) { m_giftBoxOffer = std::move(offer); }
    // The box closed: the match goes on, player 1 a point richer for the win ball.
    void giftBoxClosed(bool winBall);
    bool giftBoxOpen() const { return m_bGiftBoxOpen; }
    bool isOver() const { return m_summary.winner != 0; }
    // The screen's summary of the match, complete once it is over.
    const FyMatchSummary& summary() const { return m_summary; }
    FyMatch& model() { return *m_pModel; }
    const FyMatch& model() const { return *m_pModel; }
    // Player 1's walk as the pad sets it: 0 none, 1 left, 2 right, 3 locked by a super hit.
    int moveDir() const { return m_pModel->moveDir(); }
    // The state digest of the screen's checks (FyStateChecksum), from the model.
    uint64_t checksum() const;

    // The frame's two points and the gift box's draw (called by the match's own nodes).
    void readInput();
    void rulesFrame(float dt);
    void giftBoxDue();

private:
    bool padTakes(FyMatchControl control) const;
    bool skillPressed();
    bool skillReleased();
    void onEvent(const FyMatchEvent& event);

    std::unique_ptr<FyMatch> m_pModel;
    FyOpponentRules m_opponent;
    std::vector<FyMatchInputSource*> m_side1;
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
    bool m_bJumpShown = true;
    // The skill button's: shown, and pressed (it acts when let go while it still shows).
    bool m_bSkillOffered = false;
    bool m_bSkillSelected = false;
    GiftBoxOffer m_giftBoxOffer;
    bool m_bGiftBoxOpen = false;
    FyMatchSummary m_summary;
};
