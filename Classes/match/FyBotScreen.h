#pragma once

#include "match/FyBotView.h"

class FyGameScene;
class FyGiftBoxLayer;
class FyGameResultLayer;
class FyRateLayer;

// The match screen as the autoplay bot sees it (FyBotView): the screen's getters, its door for
// presses and the dialogs it raised over itself, looked up again only when its children change.
class FyBotScreen : public FyBotView {
public:
    explicit FyBotScreen(FyGameScene* match) : m_pMatch(match) {}

    FyGamePlayer* player(Side side) const override;
    FyGameBall* ball() const override;
    int ballPhase() const override;
    bool isPointOver() const override;
    bool isRallyStopped() const override;
    bool isMatchOver() const override;
    int hits() const override;
    bool isTutorial() const override;
    int tutorialStep() const override;
    bool isTutorialStepShown() const override;
    bool mayArmSkill(Side side) const override;
    bool sideTwoPlays() const override;
    bool pressControl(FyMatchControl control) override;
    void releaseControl(FyMatchControl control) override;
    void addInputSource(Side side, FyMatchInputSource* source) override;
    void removeInputSource(Side side, FyMatchInputSource* source) override;
    Dialog dialog() override;
    void openGiftBox() override;
    void closeRate() override;
    bool resultShowsMenu() override;
    void playNextMatch() override;

private:
    void findDialogs();

    FyGameScene* m_pMatch;  // the bot's parent; not retained
    // The dialogs as last found, valid while the match's child list keeps this version.
    struct Dialogs {
        unsigned long version = ~0ul;
        FyGiftBoxLayer* gift = nullptr;
        bool waitsForPerson = false;  // task list, turntable, pause menu or unlock
        FyRateLayer* rate = nullptr;
        FyGameResultLayer* result = nullptr;
    };
    Dialogs m_dialogs;
};
