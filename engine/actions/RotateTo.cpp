#include "engine/actions/RotateTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* action = new RotateTo(duration, degrees);
    action->autorelease();
    return action;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Bring the start within one turn so that the way round is measured from a small angle.
    m_start = std::fmod(target->getRotation(), 360.0f);
    m_diff = std::remainder(m_end - m_start, 360.0f);
}

void RotateTo::update(float time) {
    if (m_target) m_target->setRotation(m_start + m_diff * time);
}

RotateTo* RotateTo::clone() const {
    return create(m_duration, m_end);
}

}  // namespace engine
