// Side 2 played by a person: its controls through the input router, its walking, jumping,
// swinging, serving and super hit by its own presses, and the versus match's end.
#include "match/FyVersusPlayer2.h"

#include "FyGameUtils.h"
#include "data/FyControlBindings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/FyVersusResultLayer.h"
#include "match/actors/FyGamePlayer.h"

FyVersusPlayer2::FyVersusPlayer2(FyGameScene* match)
    : m_pMatch(match), m_router(FyControlBindings::getInstance(), this) {}

FyVersusPlayer2::~FyVersusPlayer2() {
    stop();
}

void FyVersusPlayer2::start() {
    if (m_bStarted) return;
    engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher();
    if (!keys) return;
    keys->addDelegate(&m_router);
    m_bStarted = true;
}

void FyVersusPlayer2::stop() {
    if (!m_bStarted) return;
    if (engine::KeypadDispatcher* keys = engine::Director::getInstance()->getKeypadDispatcher())
        keys->removeDelegate(&m_router);
    m_bStarted = false;
}

void FyVersusPlayer2::routedControl(int side, FyMatchControl control, bool pressed) {
    if (side == 0) {
        // Player 1's keys held as against the computer: each acts once the pad's rules allow it.
        pressed ? m_pMatch->pressHeldControl(control) : m_pMatch->releaseHeldControl(control);
        return;
    }
    if (control == FyMatchControl::Pause || control == FyMatchControl::Back) {
        // One pause menu for both players.
        pressed ? m_pMatch->pressControl(control) : m_pMatch->releaseControl(control);
        return;
    }
    FyMatchInput& input = m_pMatch->getInput(Side::Player2);
    pressed ? input.press(control) : input.release(control);
}

namespace {
FyGameButton* padButton(const char* normal, const char* pressed, bool mirrored) {
    engine::Sprite* up = FyGameUtils::createSprite(normal);
    engine::Sprite* down = FyGameUtils::createSprite(pressed);
    if (!up) return nullptr;
    up->setFlipX(mirrored);
    if (down) down->setFlipX(mirrored);
    return FyGameButton::create(up, down);
}

FyMatchControl controlOf(ButtonType type) {
    switch (type) {
        case BTN_LEFT:
            return FyMatchControl::Left;
        case BTN_RIGHT:
            return FyMatchControl::Right;
        case BTN_A:
            return FyMatchControl::Jump;
        default:
            return FyMatchControl::Swing;
    }
}
// Two pads side by side: each button at this scale keeps clear of its neighbours at 960 wide.
constexpr float kHalfPadScale = 0.7f;
}  // namespace

void FyVersusPlayer2::addTouchPad() {
    FyGameButtonPad* pad = m_pMatch->getButtonPad();
    if (!pad) return;
    const float width = engine::Director::getInstance()->getWinSize().width;
    // Player 1's buttons into the left half, in the same order.
    for (engine::Node* child : pad->getChildren()) {
        child->setScale(kHalfPadScale);
        child->setPositionX(child->getPositionX() / 2.0f);
    }
    // Player 1's skill button over its own swing button (its usual place, halved, would still
    // reach over the net).
    if (engine::MenuItem* skill = m_pMatch->getSkillButton()) skill->setPositionX(width * 0.425f);
    FyGameButton* left = padButton("btn_move.png", "btn_move_clicked.png", false);
    FyGameButton* right = padButton("btn_move.png", "btn_move_clicked.png", true);
    FyGameButton* jump = padButton("btn_jump.png", "btn_jump_clicked.png", false);
    FyGameButton* hit = padButton("btn_hit.png", "btn_hit_clicked.png", false);
    // Mirrored: the swing button nearest the net, the move buttons at the right edge.
    struct Place {
        FyGameButton* button;
        float anchorY;
        float x;
    };
    for (const Place& place : {Place{hit, 0.5f, 0.575f}, Place{jump, 0.5f, 0.6625f},
                               Place{left, 0.21f, 0.825f}, Place{right, 0.21f, 0.925f}}) {
        if (!place.button) continue;
        place.button->setAnchorPoint(engine::Vec2(0.5f, place.anchorY));
        place.button->setPosition(engine::Vec2(width * place.x, 100.0f));
        place.button->setScale(kHalfPadScale);
    }
    pad->addSecondSide({left, right, jump, hit}, this);
}

void FyVersusPlayer2::onPressedLR(ButtonType type) {
    routedControl(1, controlOf(type), true);
}
void FyVersusPlayer2::onReleasedLR(ButtonType type) {
    routedControl(1, controlOf(type), false);
}
void FyVersusPlayer2::onPressedAB(ButtonType type) {
    routedControl(1, controlOf(type), true);
}
void FyVersusPlayer2::onReleasedAB(ButtonType type) {
    routedControl(1, controlOf(type), false);
}

void FyVersusPlayer2::applyInput(FyMatchInput& input) {
    FyGamePlayer* player = m_pMatch->getPlayer2();
    // While a dialog or the round's banner holds the match, side 2 is as still as player 1,
    // whose pad is off then.
    FyGameButtonPad* pad = m_pMatch->getButtonPad();
    const bool playing = player && pad && pad->getEnabled() && !m_pMatch->isMatchOver();
    for (int i = 0; i < input.edgeCount(); ++i) {
        const FyMatchInput::Edge& edge = input.edge(i);
        if (!edge.pressed || !playing) continue;
        switch (edge.control) {
            case FyMatchControl::Jump:
                // As player 1: no jump with the shuttlecock in hand.
                if (m_pMatch->getBallStatus() == FyBallInPlay) player->jump();
                break;
            case FyMatchControl::Swing:
                // Also its serve, when it holds the shuttlecock.
                m_pMatch->swing(false);
                break;
            case FyMatchControl::Skill:
                armSuperHit();
                break;
            default:
                break;
        }
    }
    input.clearEdges();
    m_nMoveDir = playing ? input.heldDirection() : 0;
}

void FyVersusPlayer2::armSuperHit() {
    FyGamePlayer* player = m_pMatch->getPlayer2();
    // As player 1's skill button: there only while the meter is full and not yet armed.
    if (!player || player->getSuperHit() || player->m_fPowerValue < FyCourt::kFullPower) return;
    if (m_pMatch->isPowerFrozen()) return;
    player->setHalo1();
    player->setSuperHit(true);
}

void FyVersusPlayer2::updateMove(float dt) {
    FyGamePlayer* player = m_pMatch->getPlayer2();
    if (!player) return;
    // Still while its super hit is launched, as player 1.
    if (!player->m_bUpdatePhysics) return;
    const bool reversed = player->getHandReverse();
    if (m_nMoveDir < 0) {
        reversed ? player->moveRight(dt, 0.0f, false) : player->moveLeft(dt, 0.0f, false);
    } else if (m_nMoveDir > 0) {
        reversed ? player->moveLeft(dt, 0.0f, false) : player->moveRight(dt, 0.0f, false);
    } else if (!player->m_bSwinging) {
        player->setType(PlayerStand);
    }
}

void FyVersusPlayer2::endMatch(bool player1Won, int z) {
    FyVersusResultLayer* layer = FyVersusResultLayer::endMatch(m_pMatch, player1Won ? 0 : 1, z);
    if (!layer) return;
    FyGameScene* match = m_pMatch;
    // The same two people again, as the pause menu's replay.
    layer->setRematchHandler(
        [match] { match->scheduleOnce(schedule_selector(FyGameScene::gotoLoadingScene), 0.0f); });
}
