/*
 * Lets the autoplay bot play on a match screen: it puts bots onto screens and answers the bot's
 * questions from the screen's getters, passing its presses back. Dialogs go through a cache:
 * dialog() searches the screen's children again when their list version has changed, then names
 * the dialog to deal with first. The calls that press through a dialog use the pointers of that
 * last search and look nothing up themselves, so dialog() has to come before them.
 */
#include "match/FyBotScreen.h"

#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemSprite.h"
#include "match/FyAutoplayBot.h"
#include "match/FyCourt.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameResultLayer.h"
#include "match/FyGameScene.h"
#include "match/FyMaskLayer.h"
#include "match/FyMatch.h"
#include "match/FyRateLayer.h"
#include "match/actors/FyGamePlayer.h"
#include "rewards/FyGiftBoxLayer.h"

// The bot's ways onto a screen live here, beside the screen's view of it, so that the bot's own
// files never see the screen.
FyAutoplayBot* FyAutoplayBot::create(FyGameScene* match, Side side) {
    if (!match) return nullptr;
    return create(std::make_unique<FyBotScreen>(match), side);
}

// Only the hook changes here: a bot already added to a match stays when this is switched off.
void FyAutoplayBot::setPlaysEveryMatch(bool plays) {
    s_bPlaysEveryMatch = plays;
    if (!plays) {
        FyGameScene::setMadeHook({});
        return;
    }
    FyGameScene::setMadeHook([](FyGameScene* match) {
        if (FyAutoplayBot* bot = FyAutoplayBot::create(match)) match->addChild(bot);
    });
}

FyGamePlayer* FyBotScreen::player(Side side) const {
    return side == Side::Player1 ? m_pMatch->getPlayer1() : m_pMatch->getPlayer2();
}

FyGameBall* FyBotScreen::ball() const {
    return m_pMatch->getBall();
}

int FyBotScreen::ballPhase() const {
    return m_pMatch->getBallStatus();
}

bool FyBotScreen::isPointOver() const {
    return m_pMatch->isPointOver();
}

bool FyBotScreen::isRallyStopped() const {
    return m_pMatch->isRallyStopped();
}

bool FyBotScreen::isMatchOver() const {
    return m_pMatch->isMatchOver();
}

int FyBotScreen::hits() const {
    const FyMatchSummary& summary = m_pMatch->getSummary();
    // Both sides count together, so 3 and 4 hits give 7; FyBotSkill::observe takes a change in
    // such a total as a new shot.
    return summary.hits[0] + summary.hits[1];
}

bool FyBotScreen::isTutorial() const {
    return m_pMatch->isTutorial();
}

int FyBotScreen::tutorialStep() const {
    return m_pMatch->getTutorialStep();
}

bool FyBotScreen::isTutorialStepShown() const {
    FyMaskLayer* mask = m_pMatch->getMaskLayer();
    return mask && mask->isDimmed();
}

bool FyBotScreen::mayArmSkill(Side side) const {
    if (side == Side::Player1) return m_pMatch->getSkillButton() && m_pMatch->getSkillButton()->isVisible();
    // As side 2's person arms it (FyVersusPlayer2).
    return m_pMatch->getModel() && m_pMatch->getModel()->mayArmSuperHit(side);
}

bool FyBotScreen::sideTwoPlays() const {
    // What side 2's person's presses need to act (FyVersusPlayer2::applyInput).
    FyGameButtonPad* pad = m_pMatch->getButtonPad();
    return m_pMatch->getPlayer2() && pad && pad->getEnabled() && !m_pMatch->isMatchOver();
}

bool FyBotScreen::pressControl(FyMatchControl control) {
    return m_pMatch->pressControl(control);
}

void FyBotScreen::releaseControl(FyMatchControl control) {
    m_pMatch->releaseControl(control);
}

void FyBotScreen::addInputSource(Side side, FyMatchInputSource* source) {
    m_pMatch->addInputSource(side, source);
}

void FyBotScreen::removeInputSource(Side side, FyMatchInputSource* source) {
    m_pMatch->removeInputSource(side, source);
}

void FyBotScreen::findDialogs() {
    // Stored with the pointers, which are not retained: once the list's version moves on they must
    // not be used before a new search.
    m_dialogs.version = m_pMatch->childListVersion();
    m_dialogs.gift = dynamic_cast<FyGiftBoxLayer*>(m_pMatch->getChildByTag(FyGameScene::kTagGiftBoxLayer));
    m_dialogs.waitsForPerson = false;
    for (int tag : {FyGameScene::kTagPauseLayer, FyGameScene::kTagTaskLayer, FyGameScene::kTagTurntableLayer,
                    FyGameScene::kTagUnlockLayer}) {
        // One layer out of the four is enough, whichever it is.
        if (m_pMatch->getChildByTag(tag)) m_dialogs.waitsForPerson = true;
    }
    m_dialogs.rate = dynamic_cast<FyRateLayer*>(m_pMatch->getChildByTag(FyGameScene::kTagRateLayer));
    m_dialogs.result =
        dynamic_cast<FyGameResultLayer*>(m_pMatch->getChildByTag(FyGameScene::kTagResultLayer));
}

FyBotView::Dialog FyBotScreen::dialog() {
    // The stored version starts at ~0ul, so that the first call searches too.
    if (m_dialogs.version != m_pMatch->childListVersion()) findDialogs();
    // The order is the rule: with the pause menu and the result both up the answer is Person, and
    // the result is left alone until the menu has gone.
    if (m_dialogs.gift) return Dialog::GiftBox;
    if (m_dialogs.waitsForPerson) return Dialog::Person;
    if (m_dialogs.rate) return Dialog::Rate;
    if (m_dialogs.result) return Dialog::Result;
    return Dialog::None;
}

namespace {
// A node can be visible itself under a hidden parent, so every ancestor up to the root must be
// visible too. A null item skips the loop and gives false.
bool shown(const engine::MenuItem* item) {
    for (const engine::Node* node = item; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return item && item->isEnabled();
}
}  // namespace

void FyBotScreen::openGiftBox() {
    FyGiftBoxLayer* gift = m_dialogs.gift;
    if (!gift) return;
    // At most one button is pressed per call, the open button first, so getting through the box
    // takes a call for each; with neither shown nothing happens.
    if (shown(gift->getOpenButton())) {
        gift->getOpenButton()->activate();
    } else if (shown(gift->getPlayButton())) {
        gift->getPlayButton()->activate();
    }
}

void FyBotScreen::closeRate() {
    if (m_dialogs.rate) m_dialogs.rate->onClickClose(nullptr);
}

bool FyBotScreen::resultShowsMenu() {
    return m_dialogs.result && m_dialogs.result->getMenu();
}

void FyBotScreen::playNextMatch() {
    if (m_dialogs.result) m_dialogs.result->onClickPlay(nullptr);
}
