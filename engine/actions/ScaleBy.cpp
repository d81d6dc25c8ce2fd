/*
 * Multiplies a node's scale on each axis over the duration, starting from the scale read in
 * startWithTarget, so running the action again builds on the scale the node has by then.
 */
#include "engine/actions/ScaleBy.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleBy* ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    auto* action = new ScaleBy(duration, factorX, factorY);
    action->autorelease();
    return action;
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleBy::update(float time) {
    if (!m_target) return;
    // Worked out from the stored start, so frames don't compound: from 2 with factor 3, half time
    // gives 2 + (6 - 2) * 0.5 = 4.
    m_target->setScaleX(m_startX + (m_startX * m_factorX - m_startX) * time);
    m_target->setScaleY(m_startY + (m_startY * m_factorY - m_startY) * time);
}

ScaleBy* ScaleBy::clone() const {
    return create(m_duration, m_factorX, m_factorY);
}

ScaleBy* ScaleBy::reverse() const {
    if (m_factorX == 0.0f || m_factorY == 0.0f) return nullptr;
    return create(m_duration, 1.0f / m_factorX, 1.0f / m_factorY);
}

}  // namespace engine
