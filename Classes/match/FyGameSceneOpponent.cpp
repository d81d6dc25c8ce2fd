// The computer's rules for a side (the opponent's, player 1's auto mode) are an input source
// (FyOpponentRules) chosen when the match is set up; the match reads it where the frame's rules
// run, after the hit tests and the rackets, and puts its decisions into effect at once.
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/FyOpponentRules.h"
#include "match/actors/FyGamePlayer.h"

void FyGameScene::setRulesSource(Side side, FyMatchInputSource* source) {
    m_pModel->setRulesSource(side, source, &m_input[sideIndex(side)]);
}

void FyGameScene::applyRulesInput(Side side, float dt) {
    m_pModel->applyRulesInput(side, m_input[sideIndex(side)], dt);
}

void FyGameScene::updatePlayer2AutoHit() {
    if (!m_pGamePlayer2 || !m_pGameBall) return;
    m_pRules[sideIndex(Side::Player2)]->writeHit(m_input[sideIndex(Side::Player2)]);
    applyRulesInput(Side::Player2, 0.0f);
}

void FyGameScene::updatePlayer2AutoMove(float dt) {
    if (!m_pGamePlayer2 || !m_pGameBall) return;
    m_pRules[sideIndex(Side::Player2)]->writeWalk(m_input[sideIndex(Side::Player2)]);
    applyRulesInput(Side::Player2, dt);
}

void FyGameScene::updatePlayer1AutoMove(float dt) {
    if (!m_pGamePlayer1 || !m_pGameBall || !m_bAutoMode) return;
    m_pRules[sideIndex(Side::Player1)]->writeWalk(m_input[sideIndex(Side::Player1)]);
    applyRulesInput(Side::Player1, dt);
}
