/*
 * Moves a node's scale in a straight line from the values read in startWithTarget to the fixed end
 * values, so startWithTarget must run before update.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    auto* action = new ScaleTo(duration, scaleX, scaleY);
    action->autorelease();
    return action;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float time) {
    if (!m_target) return;
    // From 1 to 3, time 0.25 gives 1.5; time isn't clamped here, so a value above 1 goes past the
    // end.
    m_target->setScaleX(m_startX + (m_endX - m_startX) * time);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * time);
}

ScaleTo* ScaleTo::clone() const {
    return create(m_duration, m_endX, m_endY);
}

}  // namespace engine
