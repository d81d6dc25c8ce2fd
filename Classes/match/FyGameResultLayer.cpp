/*
 * Shows how a match ended, pays its coins and leads to the next scene. Everything is built once,
 * when the entering transition ends; rewards left waiting in the preferences are then added to the
 * coin counter. m_coinNumber is shared by the match's payment and both rewards, and the scheduled
 * updates bring the coin label up to it. Either button sets m_bLeaving and schedules the change of
 * scene.
 */
#include "FyGameResultLayer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "FyAudioManager.h"
#include "FyGameUtils.h"
#include "FyInterNational.h"
#include "data/FyEquipType.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadresScene.h"

namespace {

constexpr float kLeaveDelay = 0.05f;
constexpr float kGrowSeconds = 0.25f;
constexpr float kButtonMargin = 20.0f;

std::string localised(const char* base, bool chinese) {
    // For example, "resultwin" gives "resultwin_cn.png" in Chinese and "resultwin.png" otherwise.
    return std::string(base) + (chinese ? "_cn.png" : ".png");
}

std::string decimal(int value) {
    return std::to_string(value);
}

engine::LabelAtlas* digitLabel(const std::string& text, const char* atlas, unsigned width, unsigned height) {
    // Cells are counted from '+' by character code, so '-' is the third cell in the atlas, '0' the
    // sixth and '9' the fifteenth. A picture that began at '0' would show the wrong digits.
    return engine::LabelAtlas::create(text, atlas, width, height, '+');
}

}  // namespace

FyGameResultLayer* FyGameResultLayer::create(const ResultData& data) {
    auto* layer = new FyGameResultLayer();
    if (layer->initWithData(data)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyGameResultLayer::initWithData(const ResultData& data) {
    if (!initDimmed()) return false;
    // A copy is kept because the building waits for the end of the transition, when the caller's
    // data may be gone.
    m_data = data;
    return true;
}

void FyGameResultLayer::onEnterTransitionDidFinish() {
    FyModalLayer::onEnterTransitionDidFinish();
    if (m_bBuilt) return;
    // Guards more than the drawing: a second pass would pay the match's coins again.
    m_bBuilt = true;
    // Has to come before the rewards: payMatchCoins() resets m_coinNumber and would wipe out
    // anything added earlier.
    initLayer();

    const int rateCoins = FyPrefs::read(FyPrefs::kRateGameRewardCoin);
    engine::log("nRateRewardGolds=%d", rateCoins);
    if (rateCoins > 0) {
        // Cleared as soon as it is read, so that a later result screen does not count the same
        // reward again.
        FyPrefs::write(FyPrefs::kRateGameRewardCoin, 0);
        collectWaitingReward(rateCoins, schedule_selector(FyGameResultLayer::updateRateReward));
    }
    const int videoCoins = FyPrefs::read(FyPrefs::kWatchVideoRewardCoin);
    if (videoCoins > 0) {
        FyPrefs::write(FyPrefs::kWatchVideoRewardCoin, 0);
        collectWaitingReward(videoCoins, schedule_selector(FyGameResultLayer::updateVideoAdReward));
    }
}

// These coins were paid where they were earned; the label only counts up to show them.
void FyGameResultLayer::collectWaitingReward(int coins, engine::SEL_SCHEDULE update) {
    // Added on top of the match's coins. Each reward brings its own update, so with both waiting
    // two updates run on this one counter and each is stopped by its own selector.
    m_coinNumber.add(coins);
    schedule(update);
}

void FyGameResultLayer::onExit() {
    // Either update may still be counting when the screen is left.
    unschedule(schedule_selector(FyGameResultLayer::updateRateReward));
    unschedule(schedule_selector(FyGameResultLayer::updateVideoAdReward));
    setParentKeypadEnabled(true);
    FyModalLayer::onExit();
}

void FyGameResultLayer::setParentKeypadEnabled(bool enabled) {
    if (auto* parent = dynamic_cast<engine::Layer*>(getParent())) parent->setKeypadEnabled(enabled);
}

void FyGameResultLayer::initLayer() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const bool chinese = FyInterNational::instance()->getFileHead() == "cn_";
    const bool won = isWon();

    m_pBackground =
        FyGameUtils::createSprite(won ? "gamelayer/resultwinbg.png" : "gamelayer/resultlosebg.png");
    // A missing picture leaves a gap and nothing worse; the same test guards the other pictures
    // here.
    if (m_pBackground) {
        m_pBackground->setPosition(win.width / 2, win.height / 2);
        addChild(m_pBackground);
    }
    m_pTitle = FyGameUtils::createSprite(localised(won ? "resultwin" : "resultlose", chinese));
    if (m_pTitle) {
        m_pTitle->setPosition(win.width / 2, win.height * 0.75f);
        addChild(m_pTitle);
    }
    // Hero 7 gives "profile0007.png". Even the longest int needs only 22 characters and the
    // terminator, so 32 is enough.
    char profile[32];
    std::snprintf(profile, sizeof profile, "profile%04d.png",
                  FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHero));
    m_pProfile = FyGameUtils::createSprite(profile);
    if (m_pProfile) {
        m_pProfile->setPosition(win.width / 2, win.height * 0.58625f);
        addChild(m_pProfile);
    }
    addRoundsBoard(win, chinese);
    createLabel();
    createMenu();
    // The next opponent is dressed for the next match.
    if (won) FyPublicData::getInstance()->randomEquip();
}

void FyGameResultLayer::addRoundsBoard(const engine::Size& win, bool chinese) {
    m_pVersus = FyGameUtils::createSprite("resultvsbg.png");
    // The round counts and the "vs" picture are children of the board, so without it none of them
    // is shown.
    if (!m_pVersus) return;
    m_pVersus->setScale(0.9f);
    m_pVersus->setPosition(win.width / 2, win.height * 0.4375f);
    addChild(m_pVersus);
    // The unscaled size is the right one for placing children: the board's 0.9 scale is applied to
    // them along with it.
    const engine::Size board = m_pVersus->getContentSize();
    const struct {
        int rounds;
        float x;
    } sides[] = {{m_data.rounds1, 0.3f}, {m_data.rounds2, 0.7f}};
    for (const auto& side : sides) {
        if (auto* label = digitLabel(decimal(side.rounds), "gamelayer/resultvsnum.png", 37, 44)) {
            label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            label->setPosition(board.width * side.x, board.height / 2);
            m_pVersus->addChild(label);
        }
    }
    if (engine::Sprite* vs = FyGameUtils::createSprite(localised("resultvs", chinese))) {
        vs->setPosition(board.width / 2, board.height / 2);
        m_pVersus->addChild(vs);
    }
}

void FyGameResultLayer::createLabel() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The screen takes the score from m_data, so the shared score can be cleared on the next line
    // without changing what is shown.
    m_scoreNumber.reset(m_data.score);
    FyPublicData::getInstance()->setScore(0);

    if (engine::Sprite* caption = FyGameUtils::createSprite("resultscore.png")) {
        // The caption ends at 0.4 of the width and the number starts at 0.41, so a longer number
        // grows to the right and never runs into the caption. The coins below are laid out the
        // same way, at 0.6 and 0.61.
        caption->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        caption->setPosition(win.width * 0.4f, win.height * 0.34f);
        addChild(caption);
    }
    m_pScoreLabel = digitLabel(decimal(m_data.score), "gamelayer/resultnum.png", 17, 24);
    if (m_pScoreLabel) {
        m_pScoreLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        m_pScoreLabel->setPosition(win.width * 0.41f, win.height * 0.34f);
        addChild(m_pScoreLabel);
    }

    // Must precede the coin label, which is made from the m_nMatchCoins set here. The amount
    // offered is kMinCoins plus a remainder from 0 to kCoinSpread - 1, so kMinCoins + kCoinSpread
    // itself is never reached.
    payMatchCoins();

    if (engine::Sprite* caption = FyGameUtils::createSprite("resultgold.png")) {
        caption->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        caption->setPosition(win.width * 0.6f, win.height * 0.34f);
        addChild(caption);
    }
    m_pCoinLabel = digitLabel(decimal(m_nMatchCoins), "gamelayer/resultnum.png", 17, 24);
    if (m_pCoinLabel) {
        m_pCoinLabel->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
        m_pCoinLabel->setPosition(win.width * 0.61f, win.height * 0.34f);
        addChild(m_pCoinLabel);
    }
}

// Every finished match pays, won or lost; flushed so a crash right after keeps the coins.
void FyGameResultLayer::payMatchCoins() {
    // Shown only as far as it was stored.
    m_nMatchCoins = FyLedger::payCoins(kMinCoins + static_cast<int>(lrand48() % kCoinSpread)).coins;
    // Starts the counter at the amount stored, not at zero: the match's coins stand there at once
    // and only waiting rewards are counted up.
    m_coinNumber.reset(m_nMatchCoins);
}

void FyGameResultLayer::createMenu() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_pMenu = engine::Menu::create();
    m_pMenu->setPosition(0, 0);
    m_pMenu->setTouchPriority(getModalPriority());
    addChild(m_pMenu);

    if (auto* back =
            FyGameUtils::createMenuItemSprite("btn_resultreturn.png", "btn_resultreturn_clicked.png", this,
                                              menu_selector(FyGameResultLayer::onClickBack), m_pMenu, 1.0f)) {
        const engine::Size size = back->getContentSize();
        // Worked out for the full-grown button, though it starts at scale 0: one 100 wide is
        // centred at x 70, which leaves the 20 margin to its left.
        back->setPosition(size.width / 2 + kButtonMargin, size.height / 2 + kButtonMargin);
        back->setScale(0.0f);
        back->runAction(engine::ScaleTo::create(kGrowSeconds, 1.0f));
    }
    const bool won = isWon();
    if (auto* play = FyGameUtils::createMenuItemSprite(
            won ? "btn_resultresume.png" : "btn_resultreplay.png",
            won ? "btn_resultresume_clicked.png" : "btn_resultreplay_clicked.png", this,
            menu_selector(FyGameResultLayer::onClickPlay), m_pMenu, 1.0f)) {
        play->setFocusOrder(-1);  // keys start on the next match
        const engine::Size size = play->getContentSize();
        // The same margin from the right edge: in a window 960 wide, a button 100 wide is centred
        // at 960 - 20 - 50 = 890.
        play->setPosition(win.width - kButtonMargin - size.width / 2, size.height / 2 + kButtonMargin);
        play->setScale(0.0f);
        // Waits until the back button has finished growing, so this one is full size after 0.5 s.
        play->runAction(engine::Sequence::create(engine::DelayTime::create(kGrowSeconds),
                                                 engine::ScaleTo::create(kGrowSeconds, 1.0f), nullptr));
    }
}

void FyGameResultLayer::tickCoins(engine::SEL_SCHEDULE update) {
    const int shown = m_coinNumber.getTickValue();
    // Stops the update once the counter has reached its target; the label is still set below, so
    // the final amount is shown. The selector must be the one that was scheduled, or the update
    // would go on running.
    if (shown == m_coinNumber.getCurrentValue()) unschedule(update);
    if (m_pCoinLabel) m_pCoinLabel->setString(decimal(shown));
}

void FyGameResultLayer::updateRateReward(float) {
    tickCoins(schedule_selector(FyGameResultLayer::updateRateReward));
}

void FyGameResultLayer::updateVideoAdReward(float) {
    tickCoins(schedule_selector(FyGameResultLayer::updateVideoAdReward));
}

// The first choice is the one: a second tap in the 0.05 s before leaving (on either button)
// would replace the screen a second time.
void FyGameResultLayer::onClickPlay(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    FyAudioManager::getInstance()->playGameEffect("sound/next.ogg");
    scheduleOnce(schedule_selector(FyGameResultLayer::gotoLoadingScene), kLeaveDelay);
}

void FyGameResultLayer::onClickBack(engine::Ref*) {
    if (m_bLeaving) return;
    m_bLeaving = true;
    FyAudioManager::getInstance()->playGameEffect("sound/normalClick.ogg");
    scheduleOnce(schedule_selector(FyGameResultLayer::gotoLoadresScene), kLeaveDelay);
}

// Serves both a win and a loss: the play button differs only in its pictures, and any change of
// opponent was already made in initLayer().
void FyGameResultLayer::gotoLoadingScene(float) {
    if (engine::Scene* next = FyLoadingScene::createScene())
        engine::Director::getInstance()->replaceScene(next);
}

void FyGameResultLayer::gotoLoadresScene(float) {
    if (engine::Scene* next = FyLoadresScene::createScene(FyLoadingRoleSelect))
        engine::Director::getInstance()->replaceScene(next);
}
