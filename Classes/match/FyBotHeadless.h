#pragma once

#include "match/FyBotView.h"

class FyHeadlessMatch;

// A match with no screen as the autoplay bot sees it (FyBotView): the model's state, the
// headless match's door for player 1 (the pad's and the skill button's rules) and the one
// dialog such a match raises, the gift box, which this view offers on the match's root node
// (FyGiftBoxLayer, as the screen shows it) so that the bot opens and closes it on the screen's
// frames. A match with no bot offers none.
class FyBotHeadless : public FyBotView {
public:
    explicit FyBotHeadless(FyHeadlessMatch* match);

    FyGamePlayer* player(Side side) const override;
    FyGameBall* ball() const override;
    int ballPhase() const override;
    bool isPointOver() const override;
    bool isRallyStopped() const override;
    bool isMatchOver() const override;
    int hits() const override;
    bool isTutorial() const override;
    int tutorialStep() const override;
    bool isTutorialStepShown() const override { return false; }
    bool mayArmSkill(Side side) const override;
    bool sideTwoPlays() const override { return false; }
    bool pressControl(FyMatchControl control) override;
    void releaseControl(FyMatchControl control) override;
    void addInputSource(Side side, FyMatchInputSource* source) override;
    void removeInputSource(Side side, FyMatchInputSource* source) override;
    Dialog dialog() override;
    void openGiftBox() override;
    void closeRate() override {}
    bool resultShowsMenu() override { return false; }
    void playNextMatch() override {}

    // The gift box's tag on the match's root.
    static constexpr int kTagGiftBox = 7301;

private:
    FyHeadlessMatch* m_pMatch;  // outlives the bot; not owned
};
