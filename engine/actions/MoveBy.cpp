/*
 * Shifts a node by a fixed amount over time, counted from the position read at each start.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* action = new MoveBy(duration, delta);
    action->autorelease();
    return action;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float time) {
    if (!m_target) return;
    // Worked out from the start position rather than the current one, so rounding does not build
    // up over the frames.
    m_target->setPosition(Vec2(m_start.x + m_delta.x * time, m_start.y + m_delta.y * time));
}

MoveBy* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

MoveBy* MoveBy::reverse() const {
    return create(m_duration, Vec2(-m_delta.x, -m_delta.y));
}

}  // namespace engine
