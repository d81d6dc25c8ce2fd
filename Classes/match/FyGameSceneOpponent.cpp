// The opponent's few per-frame rules (walk under the shuttlecock, jump when it comes near,
// swing within reach) and the simpler walking rule of player 1's auto mode.
#include "match/FyCourt.h"
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"

using engine::Vec2;

void FyGameScene::updatePlayer2AutoHit() {
    FyGamePlayer* player = m_pGamePlayer2;
    if (!player || !m_pGameBall) return;
    if (playerPosition(player).distance(ballPosition()) < FyCourt::kOpponentJumpReach && !player->m_bInAir &&
        !player->m_bHitDone && !m_pModel->rally().serving) {
        player->jump();
    }
    if (playerPosition(player).distance(ballPosition()) < FyCourt::kOpponentSwingReach &&
        !player->m_bHitDone && !player->m_bSwinging) {
        swing(false);
    }
}

void FyGameScene::updatePlayer2AutoMove(float dt) {
    FyGamePlayer* player = m_pGamePlayer2;
    if (!player || !m_pGameBall || player->m_bHitDone) return;
    const float px = playerPosition(player).x;
    const float bx = m_pGameBall->getLocationX();
    // The standing zone is [bx - T + 10, bx + T]: a stronger character waits a little wider.
    const float tolerance = FyCourt::kOpponentZonePerSkill *
                            (static_cast<float>(player->getFySkillType()) + FyCourt::kOpponentZoneBase);
    const float speed = m_pGameBall->getBody() ? m_pGameBall->linearVelocity().x : 0.0f;
    const bool reversed = player->getHandReverse();
    if (px - bx > tolerance) {
        reversed ? player->moveRight(dt, speed, true) : player->moveLeft(dt, speed, true);
    } else if ((px - FyCourt::kOpponentZoneRightShort) - bx < -tolerance) {
        reversed ? player->moveLeft(dt, speed, true) : player->moveRight(dt, speed, true);
    } else {
        // Waiting in its zone it stands; a swing under way keeps its pose until it ends.
        player->setType(PlayerStand);
    }
}

void FyGameScene::updatePlayer1AutoMove(float dt) {
    FyGamePlayer* player = m_pGamePlayer1;
    if (!player || !m_pGameBall || player->m_bHitDone || !m_bAutoMode) return;
    const float px = playerPosition(player).x;
    const float bx = m_pGameBall->getLocationX();
    const float speed = m_pGameBall->getBody() ? m_pGameBall->linearVelocity().x : 0.0f;
    if (bx - px > FyCourt::kAutoMoveDeadZone) {
        player->moveRight(dt, speed, true);
    } else if (bx - px < -FyCourt::kAutoMoveDeadZone) {
        player->moveLeft(dt, speed, true);
    }
}
