/*
 * Plays side 1 by simple thresholds: each call counts a frame, compares the shuttlecock's position
 * with the player's, taps controls on chosen frame counts and updates the held direction. That
 * direction is remembered between calls, so an instance should keep writing to the same input.
 */
#include "match/FyPlainPlayer.h"

#include "engine/scene/Sprite.h"
#include "match/FyMatch.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"

namespace {
void tap(FyMatchInput& input, FyMatchControl control) {
    input.press(control);
    input.release(control);
}
}  // namespace

void FyPlainPlayer::writeInput(FyMatchInput& input) {
    ++m_nFrame;
    const FyGamePlayer* player = m_match.player(Side::Player1);
    const FyGameBall* ball = m_match.ball();
    if (!player || !ball || !player->getVisualNode()) return;
    const engine::Vec2 at = player->getVisualNode()->getPosition();
    const engine::Vec2 shuttle(ball->getLocationX(), ball->getLocationY());
    // Stays 0 during the serve and while the shuttlecock is over the other half, which lets go of
    // a held direction below.
    int want = 0;
    if (m_match.phase() == FyBallHeldBy1) {
        if (m_nFrame % 20 == 0) tap(input, FyMatchControl::Swing);
    } else if (shuttle.x < m_match.halfWidth()) {
        // With the player at x 200, a shuttlecock at 231 asks for right, 149 for left, and 220 for
        // standing.
        if (shuttle.x - at.x > 30.0f) want = 1;
        if (shuttle.x - at.x < -50.0f) want = -1;
        // A high one coming near is met in the air now and then.
        if (shuttle.distance(at) < 260.0f && shuttle.y > at.y + 150.0f && m_nFrame % 7 == 0)
            tap(input, FyMatchControl::Jump);
        if (shuttle.distance(at) < 150.0f && m_nFrame % 3 == 0) tap(input, FyMatchControl::Swing);
    }
    // Edges are written only on a change, the old direction released before the new one is
    // pressed.
    if (want != m_nDirection) {
        if (m_nDirection != 0) input.release(m_nDirection < 0 ? FyMatchControl::Left : FyMatchControl::Right);
        if (want != 0) input.press(want < 0 ? FyMatchControl::Left : FyMatchControl::Right);
        m_nDirection = want;
    }
}
