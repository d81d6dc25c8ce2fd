#include "engine/actions/RotateToLongWay.h"

#include "engine/scene/Node.h"

namespace engine {

RotateToLongWay* RotateToLongWay::create(float duration, float degrees) {
    auto* action = new RotateToLongWay(duration, degrees);
    action->autorelease();
    return action;
}

void RotateToLongWay::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateToLongWay::update(float time) {
    if (!m_target) return;
    // The end is set as given rather than summed, so that it is exact.
    m_target->setRotation(time >= 1.0f ? m_end : m_start + (m_end - m_start) * time);
}

RotateToLongWay* RotateToLongWay::clone() const {
    return create(m_duration, m_end);
}

}  // namespace engine
