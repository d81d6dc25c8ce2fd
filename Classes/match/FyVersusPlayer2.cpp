// Side 2 played by a person: its controls through the input router, its walking, jumping,
// swinging, serving and super hit by its own presses, and the versus match's end.
#include "match/FyVersusPlayer2.h"

#include "data/FyControlBindings.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/KeypadDispatcher.h"
#include "match/FyCourt.h"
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
