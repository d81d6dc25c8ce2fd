#include "match/FyOpponentRules.h"

#include "engine/scene/Sprite.h"
#include "match/FyMatch.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"

namespace {
engine::Vec2 visualPosition(const FyGamePlayer* player) {
    return player->getVisualNode() ? player->getVisualNode()->getPosition() : engine::Vec2();
}
}  // namespace

void FyOpponentRules::writeInput(FyMatchInput& input) {
    writeHit(input);
    writeWalk(input);
}

void FyOpponentRules::writeHit(FyMatchInput& input) const {
    const FyGamePlayer* player = m_match.player(m_side);
    const FyGameBall* ball = m_match.ball();
    if (m_side != Side::Player2 || !player || !ball) return;
    const engine::Vec2 at(ball->getLocationX(), ball->getLocationY());
    const float distance = visualPosition(player).distance(at);
    if (distance < FyCourt::kOpponentJumpReach && !player->m_bInAir && !player->m_bHitDone &&
        !m_match.rally().serving) {
        input.press(FyMatchControl::Jump);
        input.release(FyMatchControl::Jump);
    }
    // A jump moves nobody before the physics: the distance is the same.
    if (distance < FyCourt::kOpponentSwingReach && !player->m_bHitDone && !player->m_bSwinging) {
        input.press(FyMatchControl::Swing);
        input.release(FyMatchControl::Swing);
    }
}

void FyOpponentRules::writeWalk(FyMatchInput& input) const {
    const FyGamePlayer* player = m_match.player(m_side);
    const FyGameBall* ball = m_match.ball();
    // After its own hit the side waits for the other's return where it is.
    if (!player || !ball || player->m_bHitDone) {
        input.steer(FySteer{});
        return;
    }
    const float px = visualPosition(player).x;
    const float bx = ball->getLocationX();
    FySteer steer;
    // Its steps are held to the shuttlecock's own speed across.
    steer.speedLimit = ball->getBody() ? ball->linearVelocity().x : 0.0f;
    if (m_side == Side::Player2) {
        // The standing zone is [bx - T + 10, bx + T]: a stronger character waits a little wider.
        const float tolerance = FyCourt::kOpponentZonePerSkill *
                                (static_cast<float>(player->getFySkillType()) + FyCourt::kOpponentZoneBase);
        if (px - bx > tolerance) {
            steer.walk = FyWalk::Left;
        } else if ((px - FyCourt::kOpponentZoneRightShort) - bx < -tolerance) {
            steer.walk = FyWalk::Right;
        } else {
            steer.walk = FyWalk::Stand;
        }
    } else {
        // Auto mode walks the player, not its controls: a reversal does not turn it round, and
        // near the shuttlecock it leaves the pose as it is.
        steer.reversible = false;
        if (bx - px > FyCourt::kAutoMoveDeadZone) {
            steer.walk = FyWalk::Right;
        } else if (bx - px < -FyCourt::kAutoMoveDeadZone) {
            steer.walk = FyWalk::Left;
        }
    }
    input.steer(steer);
}
