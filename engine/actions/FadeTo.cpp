/*
 * Blends a node's opacity from the value read at each start to a fixed end value.
 */
#include "engine/actions/FadeTo.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* action = new FadeTo(duration, opacity);
    action->autorelease();
    return action;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float time) {
    if (!m_target) return;
    // Worked out in floats: from 200 to 100, a time of 0.25 gives 175.
    float value =
        static_cast<float>(m_start) + (static_cast<float>(m_end) - static_cast<float>(m_start)) * time;
    // A time beyond 1 can overshoot, so clamp before narrowing.
    m_target->setOpacity(static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value)))));
}

FadeTo* FadeTo::clone() const {
    return create(m_duration, m_end);
}

}  // namespace engine
