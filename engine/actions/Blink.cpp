/*
 * Derives visibility from the time fraction alone, so skipped steps leave no wrong state behind,
 * and restores the visibility saved at the start of the run both at the end and on stop.
 */
#include "engine/actions/Blink.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

Blink* Blink::create(float duration, unsigned times) {
    auto* action = new Blink(duration, times);
    action->autorelease();
    return action;
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float time) {
    if (!m_target || m_times == 0) return;
    // Handled apart because the remainder at 1 can be 0, which would leave the node hidden.
    if (time >= 1.0f) {
        m_target->setVisible(m_originalVisible);
        return;
    }
    double slice = 1.0 / m_times;
    // With 2 blinks a slice is 0.5: time 0.3 gives phase 0.3, past 0.25, so shown; time 0.6 gives
    // phase 0.1, so hidden.
    double phase = std::fmod(static_cast<double>(time), slice);
    m_target->setVisible(phase > slice / 2.0);
}

void Blink::stop() {
    if (m_target) m_target->setVisible(m_originalVisible);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(m_duration, m_times);
}

Blink* Blink::reverse() const {
    return create(m_duration, m_times);
}

}  // namespace engine
