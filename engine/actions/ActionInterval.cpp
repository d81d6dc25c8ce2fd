/*
 * Sums frame times and hands update the progress, kept within 0 and 1.
 */
#include "engine/actions/ActionInterval.h"

#include <algorithm>

namespace engine {

ActionInterval::ActionInterval(float duration) {
    m_duration = std::max(0.0f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    m_elapsed = 0.0;
    // A zero duration cannot be divided by; progress() returns 1 for it before using the scale.
    m_scale = m_duration > 0.0f ? 1.0 / m_duration : 0.0;
}

double ActionInterval::progress() const {
    // Ends on exactly 1: at 0.29995 of 0.3 s the product would give about 0.9998.
    if (ActionInterval::isDone()) return 1.0;
    return std::max(0.0, m_elapsed * m_scale);
}

void ActionInterval::step(float dt) {
    m_elapsed += dt;
    update(static_cast<float>(progress()));
}

ActionInterval* ActionInterval::reverse() const {
    return nullptr;
}

}  // namespace engine
