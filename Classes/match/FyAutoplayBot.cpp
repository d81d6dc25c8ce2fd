#include "match/FyAutoplayBot.h"

#include <cmath>

#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"

using gbox2d::PTM_RATIO;

bool FyAutoplayBot::s_bPlaysEveryMatch = false;
std::function<void(FyAutoplayBot*)> FyAutoplayBot::s_createdHook;

namespace {
// The gravity of the court, in pixels per second squared, and the frame.
constexpr float kGravity = FyCourt::kGravity * PTM_RATIO;
constexpr float kFrame = 1.0f / 60.0f;
}  // namespace

FyAutoplayBot* FyAutoplayBot::create(std::unique_ptr<FyBotView> view, Side side) {
    auto* bot = new FyAutoplayBot();
    if (FyBotSkill::forEveryBot()) bot->setSkill(std::make_unique<FyBotSkill>(*FyBotSkill::forEveryBot()));
    if (bot->initBot(std::move(view), side)) {
        bot->autorelease();
        if (s_createdHook) s_createdHook(bot);
        return bot;
    }
    delete bot;
    return nullptr;
}

bool FyAutoplayBot::initBot(std::unique_ptr<FyBotView> view, Side side) {
    if (!view || !Node::init()) return false;
    m_pView = std::move(view);
    m_side = side;
    return true;
}

void FyAutoplayBot::onEnter() {
    Node::onEnter();
    m_pView->addInputSource(m_side, this);
}

void FyAutoplayBot::onExit() {
    m_pView->removeInputSource(m_side, this);
    Node::onExit();
}

bool FyAutoplayBot::press(FyMatchControl control) {
    // Side 2's presses count only while its person's would (as player 1's door says itself).
    if (m_side == Side::Player2 && !m_pView->sideTwoPlays()) return false;
    if (m_pressListener) m_pressListener(control, true);
    if (m_pressRoute) return m_pressRoute(control, true);
    return pressDoor(control);
}

bool FyAutoplayBot::pressDoor(FyMatchControl control) {
    if (m_side == Side::Player1) return m_pView->pressControl(control);
    if (!m_pWriting) return false;
    m_pWriting->press(control);
    return true;
}

void FyAutoplayBot::releaseDoor(FyMatchControl control) {
    if (m_side == Side::Player1) {
        m_pView->releaseControl(control);
    } else if (m_pWriting) {
        m_pWriting->release(control);
    }
}

void FyAutoplayBot::release(FyMatchControl control) {
    if (m_pressListener) m_pressListener(control, false);
    if (m_pressRoute) {
        m_pressRoute(control, false);
        return;
    }
    releaseDoor(control);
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
    if (m_nHeldDirection != 0) release(directionControl(m_nHeldDirection));
    m_nHeldDirection = 0;
    if (direction != 0 && press(directionControl(direction))) m_nHeldDirection = direction;
}

FyMatchControl FyAutoplayBot::directionControl(int direction) const {
    const bool awayFromNet = direction < 0;
    return awayFromNet == (m_side == Side::Player1) ? FyMatchControl::Left : FyMatchControl::Right;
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
    FyGameBall* ball = m_pView->ball();
    if (!ball) return view;
    view.x = seenX(ball->getLocationX());
    view.y = ball->getLocationY();
    const b2Body* head = ball->getHeadBody();
    if (!head) return view;
    view.known = true;
    view.vx = head->GetLinearVelocity().x * PTM_RATIO;
    if (m_side == Side::Player2) view.vx = -view.vx;
    view.vy = head->GetLinearVelocity().y * PTM_RATIO;
    return view;
}

// Where the shuttlecock will come down to the height of the racket, by stepping a simple
// flight with gravity and drag; the shuttlecock's own x when it is not coming down.
float FyAutoplayBot::courtWidth() {
    return engine::Director::getInstance()->getWinSize().width;
}

float FyAutoplayBot::predictedReachX(float playerY) const {
    const FyBotSkill::BallView view = m_pSkill ? m_pSkill->seen() : ballView();
    float x = view.x;
    float y = view.y;
    if (!view.known) return x;
    float vx = view.vx;
    float vy = view.vy;
    const float reachY = playerY + FyCourt::swing(m_side).highSwingAbove;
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

// The gift box is opened and closed; the rate prompt is closed and the result screen's play
// button taken when the bot plays the whole game. The task list, the turntable and the pause
// menu are a person's: the bot waits while they are open. Side 2 waits while any is open: the
// dialogs are player 1's.
bool FyAutoplayBot::handleDialogs() {
    const FyBotView::Dialog dialog = m_pView->dialog();
    if (dialog != FyBotView::Dialog::None && m_side == Side::Player2) return true;
    switch (dialog) {
        case FyBotView::Dialog::GiftBox:
            if (waitedFor(&m_nDialogWait)) m_pView->openGiftBox();
            return true;
        case FyBotView::Dialog::Person:
            return true;
        case FyBotView::Dialog::Rate:
            if (s_bPlaysEveryMatch && waitedFor(&m_nDialogWait)) m_pView->closeRate();
            return true;
        case FyBotView::Dialog::Result:
            // Once: the screen goes 0.05 s later.
            if (s_bPlaysEveryMatch && !m_bLeftMatch && m_pView->resultShowsMenu() &&
                waitedFor(&m_nDialogWait)) {
                m_bLeftMatch = true;
                m_pView->playNextMatch();
            }
            return true;
        case FyBotView::Dialog::None:
            break;
    }
    m_nDialogWait = 0;
    return false;
}

// The tutorial asks for one button at a time; the bot presses the one it points at once the
// step is shown, and nothing while the overlay is hidden.
void FyAutoplayBot::playTutorialStep() {
    hold(0);
    if (!m_pView->isTutorialStepShown()) {
        m_nStepWait = 0;
        return;
    }
    if (!waitedFor(&m_nStepWait)) return;
    switch (m_pView->tutorialStep()) {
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
            if (m_pView->ballPhase() == 0 && !m_pView->isPointOver()) tap(FyMatchControl::Swing);
            break;
        default:
            break;
    }
}

void FyAutoplayBot::writeInput(FyMatchInput& input) {
    m_pWriting = &input;
    if (!m_script) {
        decide();
        m_pWriting = nullptr;
        return;
    }
    // Dialogs are not pad buttons, so a recording holds no presses for them: a replayed bot
    // handles them as the recorded one did, on the same frames, since the game is the same.
    handleDialogs();
    for (const auto& [control, pressed] : m_script()) {
        if (pressed) {
            pressDoor(control);
        } else {
            releaseDoor(control);
        }
    }
    m_pWriting = nullptr;
}

void FyAutoplayBot::decide() {
    FyGamePlayer* player = m_pView->player(m_side);
    if (m_pSkill) m_pSkill->observe(ballView(), m_pView->hits(), player && player->getHandReverse());
    releaseTaps();
    if (handleDialogs()) {
        hold(0);
        return;
    }
    if (m_side == Side::Player1 && m_pView->isTutorial()) {
        playTutorialStep();
        return;
    }
    playRally();
}

void FyAutoplayBot::playRally() {
    FyGamePlayer* player = m_pView->player(m_side);
    FyGameBall* ball = m_pView->ball();
    if (!player || !ball || !player->getVisualNode() || m_pView->isMatchOver()) {
        hold(0);
        return;
    }
    if (m_pView->mayArmSkill(m_side)) tap(FyMatchControl::Skill);

    const engine::Vec2 at = player->getVisualNode()->getPosition();
    const engine::Vec2 p(seenX(at.x), at.y);
    const float half = courtWidth() / 2;
    const int ownServe = m_side == Side::Player1 ? 0 : 1;
    if (m_pView->ballPhase() == ownServe) {
        hold(0);
        if (m_pView->isPointOver() || m_pView->isRallyStopped()) return;
        if (++m_nServeWait >= kServeDelay) {
            tap(FyMatchControl::Swing);
            m_nServeWait = 0;
        }
        return;
    }
    m_nServeWait = 0;
    if (m_pView->ballPhase() != 2 || m_pView->isPointOver() || !ball->active()) {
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
