#include "match/FyAutoplayBot.h"

#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameResultLayer.h"
#include "match/FyGameScene.h"
#include "match/FyMaskLayer.h"
#include "match/FyRateLayer.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "rewards/FyGiftBoxLayer.h"

using gbox2d::PTM_RATIO;

bool FyAutoplayBot::s_bPlaysEveryMatch = false;
std::function<void(FyAutoplayBot*)> FyAutoplayBot::s_createdHook;

namespace {
// The gravity of the court, in pixels per second squared, and the frame.
constexpr float kGravity = FyCourt::kGravity * PTM_RATIO;
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

FyAutoplayBot* FyAutoplayBot::create(FyGameScene* match) {
    auto* bot = new FyAutoplayBot();
    if (FyBotSkill::forEveryBot()) bot->setSkill(std::make_unique<FyBotSkill>(*FyBotSkill::forEveryBot()));
    if (bot->initBot(match)) {
        bot->autorelease();
        if (s_createdHook) s_createdHook(bot);
        return bot;
    }
    delete bot;
    return nullptr;
}

bool FyAutoplayBot::initBot(FyGameScene* match) {
    if (!match || !Node::init()) return false;
    m_pMatch = match;
    return true;
}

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

void FyAutoplayBot::onEnter() {
    Node::onEnter();
    m_pMatch->addInputSource(Side::Player1, this);
}

void FyAutoplayBot::onExit() {
    m_pMatch->removeInputSource(Side::Player1, this);
    Node::onExit();
}

bool FyAutoplayBot::press(FyMatchControl control) {
    if (m_pressListener) m_pressListener(control, true);
    if (m_pressRoute) return m_pressRoute(control, true);
    return m_pMatch->pressControl(control);
}

void FyAutoplayBot::release(FyMatchControl control) {
    if (m_pressListener) m_pressListener(control, false);
    if (m_pressRoute) {
        m_pressRoute(control, false);
        return;
    }
    m_pMatch->releaseControl(control);
}

void FyAutoplayBot::tap(FyMatchControl control) {
    const int index = static_cast<int>(control);
    if (m_bTapped[index]) return;
    m_bTapped[index] = press(control);
    m_nTapFrames[index] = m_pSkill ? m_pSkill->tapFrames() : 1;
}

void FyAutoplayBot::releaseTaps() {
    for (int i = 0; i < kMatchControlCount; ++i) {
        if (!m_bTapped[i] || --m_nTapFrames[i] > 0) continue;
        release(static_cast<FyMatchControl>(i));
        m_bTapped[i] = false;
    }
}

void FyAutoplayBot::hold(int direction) {
    if (m_pSkill) direction = m_pSkill->steer(direction, m_nHeldDirection);
    if (direction == m_nHeldDirection) return;
    if (m_nHeldDirection != 0) release(m_nHeldDirection < 0 ? FyMatchControl::Left : FyMatchControl::Right);
    m_nHeldDirection = 0;
    if (direction != 0 && press(direction < 0 ? FyMatchControl::Left : FyMatchControl::Right)) {
        m_nHeldDirection = direction;
    }
}

void FyAutoplayBot::walkTowards(float targetX, float playerX) {
    constexpr float kDeadZone = 8.0f;
    if (targetX < playerX - kDeadZone) {
        hold(-1);
    } else if (targetX > playerX + kDeadZone) {
        hold(1);
    } else {
        hold(0);
    }
}

FyBotSkill::BallView FyAutoplayBot::ballView() const {
    FyBotSkill::BallView view;
    FyGameBall* ball = m_pMatch->getBall();
    if (!ball) return view;
    view.x = ball->getLocationX();
    view.y = ball->getLocationY();
    const b2Body* head = ball->getHeadBody();
    if (!head) return view;
    view.known = true;
    view.vx = head->GetLinearVelocity().x * PTM_RATIO;
    view.vy = head->GetLinearVelocity().y * PTM_RATIO;
    return view;
}

// Where the shuttlecock will come down to the height of the racket, by stepping a simple
// flight with gravity and drag; the shuttlecock's own x when it is not coming down.
float FyAutoplayBot::predictedReachX(float playerY) const {
    const FyBotSkill::BallView view = m_pSkill ? m_pSkill->seen() : ballView();
    float x = view.x;
    float y = view.y;
    if (!view.known) return x;
    float vx = view.vx;
    float vy = view.vy;
    const float reachY = playerY + FyCourt::kHighSwingAbove1;
    for (int frame = 0; frame < 240; ++frame) {
        if (vy < 0.0f && y <= reachY) break;
        vy -= kGravity * kFrame;
        const float slow = 1.0f - FyCourt::kAirSlowingPerSecond * kFrame;
        vx *= slow;
        vy *= slow;
        x += vx * kFrame;
        y += vy * kFrame;
    }
    return x;
}

bool FyAutoplayBot::waitedFor(int* counter) {
    if (++*counter < kDialogDelay) return false;
    *counter = 0;
    return true;
}

namespace {
bool shown(const engine::MenuItem* item) {
    for (const engine::Node* node = item; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return item && item->isEnabled();
}
}  // namespace

void FyAutoplayBot::findDialogs() {
    m_dialogs.version = m_pMatch->childListVersion();
    m_dialogs.gift = dynamic_cast<FyGiftBoxLayer*>(m_pMatch->getChildByTag(FyGameScene::kTagGiftBoxLayer));
    m_dialogs.waitsForPerson = false;
    for (int tag : {FyGameScene::kTagPauseLayer, FyGameScene::kTagTaskLayer, FyGameScene::kTagTurntableLayer,
                    FyGameScene::kTagUnlockLayer}) {
        if (m_pMatch->getChildByTag(tag)) m_dialogs.waitsForPerson = true;
    }
    m_dialogs.rate = dynamic_cast<FyRateLayer*>(m_pMatch->getChildByTag(FyGameScene::kTagRateLayer));
    m_dialogs.result =
        dynamic_cast<FyGameResultLayer*>(m_pMatch->getChildByTag(FyGameScene::kTagResultLayer));
}

// The gift box is opened and closed; the rate prompt is closed and the result screen's play
// button taken when the bot plays the whole game. The task list, the turntable and the pause
// menu are a person's: the bot waits while they are open. The dialogs are children of the match,
// looked up again only when its child list changed.
bool FyAutoplayBot::handleDialogs() {
    if (m_dialogs.version != m_pMatch->childListVersion()) findDialogs();
    if (FyGiftBoxLayer* gift = m_dialogs.gift) {
        if (!waitedFor(&m_nDialogWait)) return true;
        if (shown(gift->getOpenButton())) {
            gift->getOpenButton()->activate();
        } else if (shown(gift->getPlayButton())) {
            gift->getPlayButton()->activate();
        }
        return true;
    }
    if (m_dialogs.waitsForPerson) return true;
    if (FyRateLayer* rate = m_dialogs.rate) {
        if (s_bPlaysEveryMatch && waitedFor(&m_nDialogWait)) rate->onClickClose(nullptr);
        return true;
    }
    if (FyGameResultLayer* result = m_dialogs.result) {
        // Once: the screen goes 0.05 s later.
        if (s_bPlaysEveryMatch && !m_bLeftMatch && result->getMenu() && waitedFor(&m_nDialogWait)) {
            m_bLeftMatch = true;
            result->onClickPlay(nullptr);
        }
        return true;
    }
    m_nDialogWait = 0;
    return false;
}

// The tutorial asks for one button at a time; the bot presses the one it points at once the
// step is shown, and nothing while the overlay is hidden.
void FyAutoplayBot::playTutorialStep() {
    hold(0);
    FyMaskLayer* mask = m_pMatch->getMaskLayer();
    if (!mask || !mask->isDimmed()) {
        m_nStepWait = 0;
        return;
    }
    if (!waitedFor(&m_nStepWait)) return;
    switch (m_pMatch->getTutorialStep()) {
        case 1:
            tap(FyMatchControl::Left);
            break;
        case 2:
            tap(FyMatchControl::Right);
            break;
        case 3:
            tap(FyMatchControl::Jump);
            break;
        case 5:
            tap(FyMatchControl::Skill);
            break;
        case 4:
        case 6:
            if (m_pMatch->getBallStatus() == 0 && !m_pMatch->isPointOver()) tap(FyMatchControl::Swing);
            break;
        default:
            break;
    }
}

void FyAutoplayBot::writeInput(FyMatchInput& /*input*/) {
    if (!m_script) {
        decide();
        return;
    }
    // Dialogs are not pad buttons, so a recording holds no presses for them: a replayed bot
    // handles them as the recorded one did, on the same frames, since the game is the same.
    handleDialogs();
    for (const auto& [control, pressed] : m_script()) {
        if (pressed) {
            m_pMatch->pressControl(control);
        } else {
            m_pMatch->releaseControl(control);
        }
    }
}

void FyAutoplayBot::decide() {
    if (m_pSkill) {
        const FyMatchSummary& summary = m_pMatch->getSummary();
        FyGamePlayer* player = m_pMatch->getPlayer1();
        m_pSkill->observe(ballView(), summary.hits[0] + summary.hits[1], player && player->getHandReverse());
    }
    releaseTaps();
    if (handleDialogs()) {
        hold(0);
        return;
    }
    if (m_pMatch->isTutorial()) {
        playTutorialStep();
        return;
    }
    playRally();
}

void FyAutoplayBot::playRally() {
    FyGamePlayer* player = m_pMatch->getPlayer1();
    FyGameBall* ball = m_pMatch->getBall();
    if (!player || !ball || !player->getVisualNode() || m_pMatch->isMatchOver()) {
        hold(0);
        return;
    }
    if (m_pMatch->getSkillButton() && m_pMatch->getSkillButton()->isVisible()) tap(FyMatchControl::Skill);

    const engine::Vec2 p = player->getVisualNode()->getPosition();
    const float half = engine::Director::getInstance()->getWinSize().width / 2;
    if (m_pMatch->getBallStatus() == 0) {
        hold(0);
        if (m_pMatch->isPointOver() || m_pMatch->isRallyStopped()) return;
        if (++m_nServeWait >= kServeDelay) {
            tap(FyMatchControl::Swing);
            m_nServeWait = 0;
        }
        return;
    }
    m_nServeWait = 0;
    if (m_pMatch->getBallStatus() != 2 || m_pMatch->isPointOver() || !ball->active()) {
        hold(0);
        return;
    }
    const FyBotSkill::BallView seen = m_pSkill ? m_pSkill->seen() : ballView();
    const float bx = seen.x;
    const float by = seen.y;
    const float landing = predictedReachX(p.y) + (m_pSkill ? m_pSkill->landingError() : 0.0f);
    if (player->m_bHitDone) {
        // Our shot is out: wait in the middle of our half for the return.
        walkTowards(landing < half ? landing - 30.0f : half - 260.0f, p.x);
        return;
    }
    // Stand a little behind where it comes down, so that it meets the racket in front.
    walkTowards(std::fmin(landing - 30.0f, half - 50.0f), p.x);
    const float dx = bx - p.x;
    const float distance = std::hypot(dx, by - p.y);
    const bool falling = seen.known && seen.vy < 0.0f;
    if (bx > half) return;
    if (!player->m_bInAir && falling && std::fabs(dx) < 120.0f && by > p.y + 170.0f && by < p.y + 280.0f) {
        tap(FyMatchControl::Jump);
    }
    if (!player->m_bSwinging && distance < 170.0f) tap(FyMatchControl::Swing);
}
