/*
 * Turns a node by a fixed angle over time, counted from the rotation read at each start.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float time) {
    // From 30 degrees with an angle of 90, a time of 0.5 gives 75.
    if (m_target) m_target->setRotation(m_start + m_angle * time);
}

RotateBy* RotateBy::clone() const {
    return create(m_duration, m_angle);
}

RotateBy* RotateBy::reverse() const {
    return create(m_duration, -m_angle);
}

}  // namespace engine
