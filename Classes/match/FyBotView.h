#pragma once

#include "data/FyMatchControl.h"
#include "match/FyCourt.h"
#include "match/FyMatchInput.h"

class FyGameBall;
class FyGamePlayer;

// What the autoplay bot may see of a match and the doors it presses through: what a player
// sees on the court (the actors, the rally's phase, the score so far) and the buttons a player
// could reach. The screen answers for itself (FyBotScreen); the bot never sees the screen.
class FyBotView {
public:
    virtual ~FyBotView() = default;

    virtual FyGamePlayer* player(Side side) const = 0;
    virtual FyGameBall* ball() const = 0;
    // The shuttlecock's phase (FyBallPhase): held by player 1, by player 2, in play.
    virtual int ballPhase() const = 0;
    virtual bool isPointOver() const = 0;
    virtual bool isRallyStopped() const = 0;
    virtual bool isMatchOver() const = 0;
    // Hits made so far by both sides.
    virtual int hits() const = 0;
    // The tutorial (player 1's only): whether it runs, its step and whether the step is shown.
    virtual bool isTutorial() const = 0;
    virtual int tutorialStep() const = 0;
    virtual bool isTutorialStepShown() const = 0;
    // The side's super hit may be armed now: player 1's skill button shows, player 2's meter
    // is full and not yet armed.
    virtual bool mayArmSkill(Side side) const = 0;
    // Side 2's controls act now (its person's pad is on); player 1's door says so itself.
    virtual bool sideTwoPlays() const = 0;

    // Player 1's door: the same button a finger would press. True when it reached one.
    virtual bool pressControl(FyMatchControl control) = 0;
    virtual void releaseControl(FyMatchControl control) = 0;
    // Polled at every read point of the match while added.
    virtual void addInputSource(Side side, FyMatchInputSource* source) = 0;
    virtual void removeInputSource(Side side, FyMatchInputSource* source) = 0;

    // The dialog over the match that comes first, if any.
    enum class Dialog { None, GiftBox, Person, Rate, Result };
    virtual Dialog dialog() = 0;
    // On through it as a player would: the gift box's open, then its play button; the rate
    // prompt's close; the result screen's play (only once it shows its menu).
    virtual void openGiftBox() = 0;
    virtual void closeRate() = 0;
    virtual bool resultShowsMenu() = 0;
    virtual void playNextMatch() = 0;
};
