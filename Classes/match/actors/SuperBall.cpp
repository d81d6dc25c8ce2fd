/*
 * Creates an autoreleased launch record and fills in the side, position and angle that are read
 * back later.
 */
#include "match/actors/SuperBall.h"

SuperBall* SuperBall::create() {
    auto* record = new SuperBall();
    if (record->init()) {
        record->autorelease();
        return record;
    }
    delete record;
    return nullptr;
}

void SuperBall::initSuperBall(bool isPlayer1, const engine::Vec2& position, float angle) {
    m_bPlayer1 = isPlayer1;
    m_position = position;
    m_fAngle = angle;
}
