// Where the match meets the screens laid over it: the tutorial overlay and the first-play tip,
// the task, turntable and gift-box rewards with their advertisements, the pause menu and the
// screens after the match.
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FyTaskInfo.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGamePauseLayer.h"
#include "match/FyGameResultLayer.h"
#include "match/FyGameScene.h"
#include "match/FyMaskLayer.h"
#include "match/FyMatch.h"
#include "match/FyRateLayer.h"
#include "match/FyUnlockLayer.h"
#include "match/actors/FyGamePlayer.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyGameTurntableLayer.h"
#include "rewards/FyGiftBoxLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/AdsManager.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadresScene.h"

using engine::Vec2;

// Counts the power steps shown since the program started. Being static and not stored, it outlives
// a scene but not the process, and tutorial5 uses it to show that step once.
int FyGameScene::s_tutorialPowerShown = 0;

namespace {
constexpr float kTutorialRadius = 70.0f;
constexpr int kTutorialZ = 10000;
constexpr float kLeaveDelay = 0.05f;
constexpr float kHostAdDelay = 0.15f;
constexpr int kRateRewardCoins = 1000;

bool chinese() {
    return engine::getCurrentLanguage() == engine::LanguageType::Chinese;
}

// Shows a full-screen advertisement when the host has one for the placement.
void showInterstitialAt(int placement, const char* event) {
    // Without an advertisement for the placement nothing is shown and no event is uploaded, so the
    // events count actual requests to show one.
    if (!AdsManager::isExistInterstitial(placement)) return;
    AdsManager::showInterstitial();
    AdsManager::uploadEvent(event);
}

// Pays through the ledger: "CoinsCount" and the coin tasks follow what it stored. The coins
// stored (0 when the write was refused).
int payGoldHere(int coins) {
    return FyLedger::payCoins(coins).coins;
}
}  // namespace

// --- pausing ---------------------------------------------------------------------------------

void FyGameScene::pauseMatch() {
    // The physics world and this scene's own timers and actions are stopped separately, and both
    // are needed for the match to stand still. Whoever calls this must see to a resumeMatch later,
    // also when the dialog it paused for cannot be created.
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->pause();
    pauseSchedulerAndActions();
}

void FyGameScene::resumeMatch() {
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->resume();
    resumeSchedulerAndActions();
}

// --- tutorial --------------------------------------------------------------------------------

bool FyGameScene::readTutorialPending() {
    // Two people start at the real match; the tutorial waits for a match against the computer.
    if (m_pVersus) return false;
    return FyPrefs::read(FyPrefs::kIsNewerTutorial);
}

namespace {
// A pad button's place on the screen: its place on the pad plus the pad's offset.
Vec2 padButtonPlace(FyGameButtonPad* pad, int tag) {
    engine::Node* button = pad ? pad->getChildByTag(tag) : nullptr;
    // A missing pad or button gives the point (0, 0). Otherwise the two positions are added: a
    // button at (80, 70) on a pad at (20, 10) is at (100, 80).
    if (!button) return Vec2();
    return button->getPosition() + (pad ? pad->getPosition() : Vec2());
}

void enableButton(FyGameButtonPad* pad, int tag, bool enabled) {
    // A missing pad, a missing child or a child of another class is passed over without effect.
    if (auto* button = pad ? dynamic_cast<FyGameButton*>(pad->getChildByTag(tag)) : nullptr)
        button->setEnabled(enabled);
}
}  // namespace

void FyGameScene::showNewerTutorial1() {
    FyGameButtonPad* pad = getButtonPad();
    enableButton(pad, kTagLeftButton, true);
    for (int tag : {kTagRightButton, kTagJumpButton, kTagSwingButton}) enableButton(pad, tag, false);
    const Vec2 at = padButtonPlace(pad, kTagLeftButton);
    if (!m_pMaskLayer) {
        m_pMaskLayer = FyMaskLayer::create();
        if (!m_pMaskLayer) return;
        addChild(m_pMaskLayer, kTutorialZ);
    }
    if (!m_pTouchHint) {
        m_pTouchHint = FyGameUtils::createSprite("touch0000.png");
        if (m_pTouchHint) {
            if (engine::Animate* press = FyGameUtils::createAnimate("touch00", 0, 2, 0.8f))
                m_pTouchHint->runAction(engine::RepeatForever::create(press));
            addChild(m_pTouchHint, kTutorialZ);
        }
    }
    m_pModel->advanceTutorial(FyTutorialCue::RoundStart);
    pointTutorialAt(at, "t_left");
}

void FyGameScene::pointTutorialAt(const Vec2& at, const char* textKey) {
    if (!m_pMaskLayer) return;
    // Player 1 stands over the move buttons: the hint rises over its head, not across it.
    m_pMaskLayer->setLabelClearOf(m_pGamePlayer1 ? m_pGamePlayer1->getPartsBox() : engine::Rect());
    m_pMaskLayer->drawCircle(kTutorialRadius, at);
    m_pMaskLayer->setString(FyInterNational::getControlsString(textKey));
    if (m_pTouchHint) {
        // The finger shows where to touch; a player on keys or a controller reads the step.
        m_pTouchHint->setPosition(at);
        m_pTouchHint->setVisible(touchUsedLast());
    }
    m_pMaskLayer->setVisible(true);
}

void FyGameScene::tutorial2() {
    if (m_pModel->advanceTutorial(FyTutorialCue::LeftReleased) < 0) return;
    FyGameButtonPad* pad = getButtonPad();
    enableButton(pad, kTagRightButton, true);
    pointTutorialAt(padButtonPlace(pad, kTagRightButton), "t_right");
}

void FyGameScene::tutorial3() {
    if (m_pModel->advanceTutorial(FyTutorialCue::RightReleased) < 0) return;
    FyGameButtonPad* pad = getButtonPad();
    enableButton(pad, kTagJumpButton, true);
    if (engine::Node* jump = pad ? pad->getChildByTag(kTagJumpButton) : nullptr) jump->setVisible(true);
    pointTutorialAt(padButtonPlace(pad, kTagJumpButton), "t_jump");
}

void FyGameScene::tutorial4() {
    // The model fills player 1's meter here, so that the skill button can be offered after the
    // first point.
    if (m_pModel->advanceTutorial(FyTutorialCue::JumpReleased) < 0) return;
    FyGameButtonPad* pad = getButtonPad();
    enableButton(pad, kTagSwingButton, true);
    pointTutorialAt(padButtonPlace(pad, kTagSwingButton), "t_swing");
}

void FyGameScene::tutorial5() {
    const int step =
        m_pModel->advanceTutorial(FyTutorialCue::Point, s_tutorialPowerShown == 0 && m_pSkillButton);
    if (step < 0) return;
    if (m_pTouchHint) m_pTouchHint->setVisible(touchUsedLast());
    if (step == 5) {
        m_pSkillButton->setVisible(true);
        const Vec2 at = m_pSkillButton->getPosition();
        engine::logDebug("power btn position %.2f,%.2f", at.x, at.y);
        pointTutorialAt(at, "t_power");
        s_tutorialPowerShown += 1;
        return;
    }
    // A later point: the overlay has done its work.
    removeTutorialOverlay();
}

void FyGameScene::removeTutorialOverlay() {
    if (m_pMaskLayer) m_pMaskLayer->removeFromParentAndCleanup(true);
    m_pMaskLayer = nullptr;
    if (m_pTouchHint) m_pTouchHint->removeFromParentAndCleanup(true);
    m_pTouchHint = nullptr;
    m_pModel->tutorial().step = 0;
}

void FyGameScene::tutorial6() {
    if (m_pModel->advanceTutorial(FyTutorialCue::SkillPressed) < 0) return;
    pointTutorialAt(padButtonPlace(getButtonPad(), kTagSwingButton), "t_superhit");
}

void FyGameScene::showTips() {
    // The first-play tip is for one player against the computer; it waits for that match.
    if (m_pVersus || !FyPrefs::read(FyPrefs::kFirstStartGame)) return;
    FyPrefs::write(FyPrefs::kFirstStartGame, false);
    FyPrefs::flush();
    engine::Sprite* tip = FyGameUtils::createSprite("tipA.png");
    if (!tip) return;
    tip->setPosition(Vec2(m_winSize.width - 160.0f - 70.0f, m_winSize.height - 220.0f - 30.0f));
    addChild(tip);
    const engine::Size size = tip->getContentSize();
    // The bubble's body lies below its tail (a fifth of its height); the text keeps an eighth of
    // the width clear on each side, clear of the rounded corners, and may take three lines, set
    // smaller if it needs more.
    const float bodyHeight = size.height * 0.8f - 2.0f;
    const float textWidth = size.width * 0.75f;
    if (engine::LabelTTF* text =
            engine::LabelTTF::create(FyInterNational::getControlsString("first_play_tips"), "", 22.0f,
                                     engine::Size(textWidth, 0.0f), engine::TextHAlignment::Center)) {
        float fontSize = 22.0f;
        while (text->getContentSize().height > bodyHeight - 10.0f && fontSize > 15.0f)
            text->setFontSize(--fontSize);
        text->setPosition(Vec2(size.width / 2, 2.0f + bodyHeight / 2));
        tip->addChild(text);
    }
    tip->runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), engine::FadeOut::create(0.5f),
                                            engine::RemoveSelf::create()));
}

// --- task button -----------------------------------------------------------------------------

void FyGameScene::initRewardButtons(engine::Menu* topMenu) {
    // Two people play for their record alone: no tasks, no turntable.
    if (m_pVersus) return;
    auto* task = FyGameUtils::createMenuItemSprite("btn_taskicon.png", "btn_taskicon.png", this,
                                                   menu_selector(FyGameScene::onClickTask), topMenu, 0.8f);
    engine::Size taskSize;
    if (task) {
        taskSize = task->getContentSize();
        task->setPosition(Vec2(taskSize.width * 0.5f * 0.8f + 20.0f, m_winSize.height * 0.91f));
        m_pTaskButton = task;
        const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
        // Without a completed task now, no badge for the whole match.
        if (completed > 0) {
            m_pTaskTips = FyGameUtils::createSprite("task_tips.png");
            if (m_pTaskTips) {
                m_pTaskTips->setPosition(Vec2(taskSize.width * 0.75f, taskSize.height * 0.25f));
                task->addChild(m_pTaskTips);
                m_pTaskNum =
                    engine::LabelAtlas::create(std::to_string(completed), "common/tasknum.png", 18, 21, '+');
                if (m_pTaskNum) {
                    const engine::Size badge = m_pTaskTips->getContentSize();
                    m_pTaskNum->setAnchorPoint(Vec2(0.5f, 0.5f));
                    m_pTaskNum->setPosition(Vec2(badge.width / 2, badge.height / 2));
                    m_pTaskTips->addChild(m_pTaskNum);
                }
            }
        }
    }

    auto* turntable = FyGameUtils::createMenuItemSprite(
        "btn_turntable.png", "btn_turntable.png", "btn_turntable_disable.png", this,
        menu_selector(FyGameScene::onClickTurntable), topMenu, 0.8f);
    if (!turntable) return;
    m_pTurntableButton = turntable;
    const engine::Size size = turntable->getContentSize();
    turntable->setPosition(
        Vec2(size.width * 0.5f * 0.8f + 20.0f,
             m_winSize.height * 0.91f - taskSize.height * 0.5f * 0.8f - 20.0f - size.height * 0.5f * 0.8f));
    turntable->setEnabled(false);
    m_pTurntableTime = engine::LabelTTF::create(formatCountdown(m_nTurntableSeconds), "", 22.0f);
    if (m_pTurntableTime) {
        // It changes every second: drawn from glyphs rendered once, not through the font each time.
        m_pTurntableTime->setGlyphCharacters("0123456789:");
        m_pTurntableTime->setHorizontalAlignment(engine::TextHAlignment::Center);
        m_pTurntableTime->setColor(engine::Color3B(255, 0, 0));
        m_pTurntableTime->setAnchorPoint(Vec2(0.5f, 1.0f));
        m_pTurntableTime->setPosition(Vec2(size.width / 2, 0.0f));
        turntable->addChild(m_pTurntableTime);
    }
    m_pTurntableNew = FyGameUtils::createSprite(chinese() ? "turntable_new_cn.png" : "turntable_new.png");
    if (m_pTurntableNew) {
        m_pTurntableNew->setAnchorPoint(Vec2(0.5f, 0.5f));
        m_pTurntableNew->setPosition(Vec2(size.width * 0.75f, size.height * 0.1f));
        m_pTurntableNew->setVisible(false);
        turntable->addChild(m_pTurntableNew);
    }
}

void FyGameScene::onClickTask(engine::Ref* /*sender*/) {
    playEffect("sound/normalClick.ogg");
    showInterstitialAt(10, "ClickTaskButtonAd");
    // Paused before the layer is made, so the failing path has to resume, or the match would stand
    // still with no dialog to close.
    pauseMatch();
    AdsManager::uploadEvent("ClickButtonTask");
    FyTaskLayer* layer = FyTaskLayer::create();
    if (!layer) {
        resumeMatch();
        return;
    }
    // The task list resumes the match itself when it closes.
    layer->setCallBack(this, callfuncO_selector(FyGameScene::callbackGetTaskRewards));
    // keyBackClicked finds the open list by this tag, so the tag has to be given when the layer is
    // added.
    addChild(layer, kDialogZ, kTagTaskLayer);
}

// Besides being the task list's callback, this is the general refresh of the badge, called
// wherever a total or the gold has changed; the sender is not used. It hides or updates the badge
// but does not create one, so both pointers may be null.
void FyGameScene::callbackGetTaskRewards(engine::Ref* /*sender*/) {
    const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
    if (completed < 1) {
        if (m_pTaskTips) m_pTaskTips->setVisible(false);
        if (m_pTaskNum) m_pTaskNum->setVisible(false);
        return;
    }
    if (m_pTaskTips) m_pTaskTips->setVisible(true);
    if (m_pTaskNum) {
        m_pTaskNum->setString(std::to_string(completed));
        m_pTaskNum->setVisible(true);
    }
}

// --- turntable -------------------------------------------------------------------------------

int FyGameScene::turntableWaitSeconds(int prizesToday) {
    // The wait grows with the prizes taken today: 180 seconds for none, 480 after two, 1200 from
    // the fifth on. Both ends are clamped, so a negative or large stored count cannot index
    // outside the table.
    static constexpr int kWaits[] = {180, 300, 480, 600, 900, 1200};
    if (prizesToday < 0) return kWaits[0];
    return prizesToday >= 5 ? kWaits[5] : kWaits[prizesToday];
}

// Minutes and seconds without hours: 125 gives "02:05" and 3600 gives "60:00". A negative number
// is shown as "00:00".
std::string FyGameScene::formatCountdown(int seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
    return text;
}

void FyGameScene::initTurntableTime() {
    if (!FyLedger::isTurntableDay()) FyLedger::startTurntableDay();
    m_nTurntableCount = FyPrefs::read(FyPrefs::kOpenTurntableCount);
    m_nTurntableSeconds =
        FyPrefs::read(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, turntableWaitSeconds(m_nTurntableCount)});
    m_bTurntableTimeRead = true;
}

void FyGameScene::storeTurntableTime() {
    // Before initTurntableTime has run the field does not hold the player's wait, and storing it
    // would overwrite the saved one.
    if (!m_bTurntableTimeRead) return;
    FyPrefs::write(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}, m_nTurntableSeconds);
    FyPrefs::flush();
}

void FyGameScene::updateTurnTableTime(float /*dt*/) {
    if (m_pModel->tutorial().on) return;
    if (m_nTurntableSeconds > 0) {
        m_nTurntableSeconds -= 1;
        if (m_nTurntableSeconds != 0) {
            if (m_pTurntableTime) {
                m_pTurntableTime->setString(formatCountdown(m_nTurntableSeconds));
                m_pTurntableTime->setVisible(true);
            }
            if (m_pTurntableNew) {
                m_pTurntableNew->stopAllActions();
                m_pTurntableNew->setVisible(false);
            }
            return;
        }
    }
    unschedule(schedule_selector(FyGameScene::updateTurnTableTime));
    if (m_pTurntableButton) m_pTurntableButton->setEnabled(true);
    if (m_pTurntableTime) m_pTurntableTime->setVisible(false);
    if (m_pTurntableNew) {
        m_pTurntableNew->stopAllActions();
        m_pTurntableNew->setVisible(true);
        m_pTurntableNew->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::Blink::create(0.2f, 1), engine::DelayTime::create(0.3f))));
    }
}

// Pauses the match behind the turntable; the callback resumes it. If the layer cannot be made, the
// match is resumed here instead.
void FyGameScene::onClickTurntable(engine::Ref* /*sender*/) {
    playEffect("sound/normalClick.ogg");
    pauseMatch();
    AdsManager::uploadEvent("ClickButtonTurntable");
    FyGameTurntableLayer* layer = FyGameTurntableLayer::create();
    if (!layer) {
        resumeMatch();
        return;
    }
    layer->setCallBack(this, callfuncO_selector(FyGameScene::callbackGetTurntableRewards));
    addChild(layer, kDialogZ, kTagTurntableLayer);
}

void FyGameScene::callbackGetTurntableRewards(engine::Ref* layer) {
    resumeMatch();
    auto* turntable = dynamic_cast<FyGameTurntableLayer*>(layer);
    const bool spun = turntable && turntable->m_bSpun;
    if (spun) {
        // The layer stored the spin when it paid the prize (a wheel closed before it stopped
        // paid nothing); the countdown follows that record.
        const FyLedger::SpinRecord record =
            turntable->m_bSpinRecorded ? turntable->m_spinRecord : FyLedger::recordSpin(false);
        m_nTurntableCount = record.prizesToday;
        if (!record.newDay) m_nTurntableSeconds = record.waitSeconds;
        unschedule(schedule_selector(FyGameScene::updateTurnTableTime));
        schedule(schedule_selector(FyGameScene::updateTurnTableTime), 1.0f);
    }
    if (m_pTurntableButton) m_pTurntableButton->setEnabled(!spun);
    callbackGetTaskRewards(this);
}

// --- gift box --------------------------------------------------------------------------------

void FyGameScene::showGiftBoxLayer(float /*dt*/) {
    if (m_pModel->tutorial().on) return;
    // The engine's clock, so that a deterministic run still repeats.
    const engine::TimeOfDay now = engine::Director::getInstance()->getClock().now();
    srand48(static_cast<long>(now.seconds * 1000 + now.microseconds / 1000));
    if (lrand48() % 100 >= FyCourt::kGiftBoxChance) return;
    FyGiftBoxLayer* layer = FyGiftBoxLayer::create();
    if (!layer) return;
    pauseMatch();
    layer->setCallBack(this, callfuncO_selector(FyGameScene::callbackClickOpenGiftBox));
    addChild(layer, kDialogZ, kTagGiftBoxLayer);
}

void FyGameScene::callbackClickOpenGiftBox(engine::Ref* layer) {
    resumeMatch();
    auto* box = dynamic_cast<FyGiftBoxLayer*>(layer);
    if (!box || box->m_nGiftKind < FyGiftBoxLayer::kGiftWinBall ||
        box->m_nGiftKind > FyGiftBoxLayer::kGiftRacket)
        return;
    const int kind = box->m_nGiftKind;
    if (kind == FyGiftBoxLayer::kGiftWinBall) {
        // Before the first serve: not checked against the end of a round.
        if (m_pModel) m_pModel->addPoint(Side::Player1);
        if (m_pPointsLabel1) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d", getPoints1());
            m_pPointsLabel1->setString(text);
            m_pPointsLabel1->setVisible(true);
        }
        return;
    }
    // Coins and items were paid by the layer when it drew them; only what it stored is celebrated.
    if (!box->m_bPrizeStored) return;
    playEffect(FyGiftBoxLayer::itemTypeOfKind(kind) < 0 ? "sound/coin_update1.ogg"
                                                        : "sound/turntablerewards.ogg");
}

// --- full-screen advertisements --------------------------------------------------------------

void FyGameScene::onShowSwitchInAd(engine::Ref* /*obj*/) {
    // Out of the host's callback into the match's own timers.
    scheduleOnce(schedule_selector(FyGameScene::showSwitchInAd), kHostAdDelay);
}

void FyGameScene::showSwitchInAd(float /*dt*/) {
    showInterstitialAt(1, "SwitchInAd");
}

void FyGameScene::onShowUnlockScreenAd(engine::Ref* /*obj*/) {
    scheduleOnce(schedule_selector(FyGameScene::showUnlockScreenAd), kHostAdDelay);
}

void FyGameScene::showUnlockScreenAd(float /*dt*/) {
    showInterstitialAt(2, "UnlockScreenAd");
}

void FyGameScene::showNullOperationAd(float /*dt*/) {
    if (m_pModel->tutorial().on || !m_bNoOperation) return;
    showInterstitialAt(3, "NullOperation");
}

void FyGameScene::onNotifyAdClicked(engine::Ref* /*obj*/) {
    FyAdTaskLayer::countAdClick();
}

// --- pause -----------------------------------------------------------------------------------

void FyGameScene::keyBackClicked() {
    if (m_pModel->tutorial().on) return;
    // Held back (an online match has no pause): the back key, Escape, the pause button.
    if (m_controlHold && m_controlHold(FyMatchControl::Pause)) return;
    if (auto* turntable = dynamic_cast<FyGameTurntableLayer*>(getChildByTag(kTagTurntableLayer))) {
        if (turntable->isSpinning()) return;
        turntable->retain();
        callbackGetTurntableRewards(turntable);
        turntable->removeFromParentAndCleanup(true);
        turntable->release();
        return;
    }
    if (engine::Node* tasks = getChildByTag(kTagTaskLayer)) {
        tasks->removeFromParentAndCleanup(true);
        resumeMatch();
        return;
    }
    if (getChildByTag(kTagResultLayer) || getChildByTag(kTagPauseLayer)) return;
    // Keys reach the match past these dialogs too; a pause menu over them would resume the
    // match under a dialog that is still open.
    for (int tag : {kTagGiftBoxLayer, kTagRateLayer, kTagUnlockLayer}) {
        if (getChildByTag(tag)) return;
    }
    showPauseMenu();
}

void FyGameScene::showPauseMenu() {
    showInterstitialAt(5, "ClickPauseButtonAd");
    pauseMatch();
    AdsManager::uploadEvent("ClickButtonPause");
    FyGamePauseLayer* layer = FyGamePauseLayer::create();
    // The match is already paused at this point, so a menu that cannot be made must be followed by
    // a resume.
    if (!layer) {
        resumeMatch();
        return;
    }
    // The order of the three callbacks matters: return, resume, replay. They share one type, so
    // the compiler would not notice a swap.
    layer->setCallBack(this, callfuncO_selector(FyGameScene::callbackClickPauseReturn),
                       callfuncO_selector(FyGameScene::callbackClickPauseResume),
                       callfuncO_selector(FyGameScene::callbackClickPauseReplay));
    addChild(layer, kDialogZ, kTagPauseLayer);
}

void FyGameScene::callbackClickPauseResume(engine::Ref* /*obj*/) {
    resumeMatch();
}

void FyGameScene::callbackClickPauseReplay(engine::Ref* /*obj*/) {
    // Resumed first, because the timer that leaves the match belongs to this scene, whose
    // scheduler pauseMatch has stopped.
    resumeMatch();
    scheduleOnce(schedule_selector(FyGameScene::gotoLoadingScene), kLeaveDelay);
}

// Same steps as replay, but the way leads to gotoLoadresScene and from there to the role
// selection.
void FyGameScene::callbackClickPauseReturn(engine::Ref* /*obj*/) {
    resumeMatch();
    scheduleOnce(schedule_selector(FyGameScene::gotoLoadresScene), kLeaveDelay);
}

void FyGameScene::gotoLoadingScene(float /*dt*/) {
    // When the next scene cannot be made nothing is replaced, and the match, already resumed, goes
    // on.
    if (engine::Scene* next = FyLoadingScene::createScene())
        engine::Director::getInstance()->replaceScene(next);
}

void FyGameScene::gotoLoadresScene(float /*dt*/) {
    if (engine::Scene* next = FyLoadresScene::createScene(FyLoadingRoleSelect))
        engine::Director::getInstance()->replaceScene(next);
}

// --- the match's end -------------------------------------------------------------------------

void FyGameScene::showUnlockLayer(int character) {
    FyUnlockLayer* layer = FyUnlockLayer::create();
    if (!layer) return;
    addChild(layer, kDialogZ, kTagUnlockLayer);
    // character is the index runUnlockLadder reported, not the number of roles, which is one
    // higher.
    layer->unlockAnimate(character);
}

void FyGameScene::showRateGuideLayer() {
    engine::logDebug("%s", "FyGameScene::showRateGuideLayer");
    FyRateLayer* layer = FyRateLayer::create();
    if (!layer) {
        showGameResultLayer(true);
        return;
    }
    layer->setCallBack(this, callfuncO_selector(FyGameScene::cbShowRateGuideLayer));
    addChild(layer, kDialogZ, kTagRateLayer);
}

void FyGameScene::cbShowRateGuideLayer(engine::Ref* layer) {
    if (auto* rate = dynamic_cast<FyRateLayer*>(layer)) {
        const bool rated = rate->isRated();
        rate->removeFromParentAndCleanup(true);
        if (rated) {
            // The result screen counts up only what was stored.
            FyPrefs::write(FyPrefs::kRateGameRewardCoin, payGoldHere(kRateRewardCoins));
            FyPrefs::flush();
            callbackGetTaskRewards(this);
        }
    }
    addResultLayer();
}

void FyGameScene::showGameResultLayer(bool /*won*/) {
    engine::logDebug("%s", "FyGameScene::showGameResultLayer");
    addResultLayer();
}

void FyGameScene::addResultLayer() {
    ResultData data;
    data.score = m_score1.getCurrentValue();
    data.rounds1 = getRoundsWon1();
    data.rounds2 = getRoundsWon2();
    if (FyGameResultLayer* layer = FyGameResultLayer::create(data))
        addChild(layer, kDialogZ, kTagResultLayer);
}
