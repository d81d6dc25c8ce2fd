// The computer's rules for a side (the opponent's, player 1's auto mode) are an input source
// (FyOpponentRules) chosen when the match is set up; the match reads it where the frame's rules
// run, after the hit tests and the rackets, and puts its decisions into effect at once.
#include "match/FyGameScene.h"
#include "match/FyMatch.h"
#include "match/FyOpponentRules.h"
#include "match/actors/FyGamePlayer.h"

void FyGameScene::setRulesSource(Side side, FyMatchInputSource* source) {
    m_pRulesSource[sideIndex(side)] = source;
}

void FyGameScene::readRules(Side side, float dt) {
    FyMatchInputSource* source = m_pRulesSource[sideIndex(side)];
    if (!source) return;
    source->writeInput(m_input[sideIndex(side)]);
    applyRulesInput(side, dt);
}

// The rules' taps (player 2's only: player 1's presses are the user's, read at the read point),
// then the steered walk.
void FyGameScene::applyRulesInput(Side side, float dt) {
    FyMatchInput& input = m_input[sideIndex(side)];
    if (side == Side::Player2) {
        for (int i = 0; i < input.edgeCount(); ++i) {
            const FyMatchInput::Edge& edge = input.edge(i);
            if (!edge.pressed) continue;
            if (edge.control == FyMatchControl::Jump && m_pGamePlayer2) m_pGamePlayer2->jump();
            if (edge.control == FyMatchControl::Swing) swing(false);
        }
        input.clearEdges();
    }
    m_pModel->walk(side, input.steering(), dt);
    input.clearSteer();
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
