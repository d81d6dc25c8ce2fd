/*
 * Plays an inner action a set number of times inside one interval whose duration is the sum of the
 * runs. update() turns its share of the whole into seconds, finishes the runs that have ended,
 * then shows the current run at its own share. The inner action is retained for this object's
 * lifetime.
 */
#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), m_inner(action), m_times(times) {
    m_inner->retain();
}

Repeat::~Repeat() {
    m_inner->release();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* repeat = new Repeat(action, times);
    repeat->autorelease();
    return repeat;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_completed = 0;
    // With zero times the inner action is not started, so update() and stop() leave it alone.
    m_innerRunning = m_times > 0;
    if (m_innerRunning) m_inner->startWithTarget(target);
}

void Repeat::stop() {
    if (m_innerRunning) m_inner->stop();
    m_innerRunning = false;
    ActionInterval::stop();
}

void Repeat::update(float time) {
    if (!m_innerRunning) return;
    const double once = m_inner->getDuration();
    const double local = static_cast<double>(time) * m_duration;
    // Finish every run whose end the time has reached (several when runs are shorter than a frame).
    while (m_completed < m_times &&
           (time >= 1.0f || local + kActionTimeEpsilon >= once * (m_completed + 1))) {
        // Shows the end state before the next run starts, since that run may read its start from
        // the node.
        m_inner->update(1.0f);
        m_inner->stop();
        ++m_completed;
        // Cleared so that stop() does not stop the finished run a second time.
        m_innerRunning = false;
        // A callback of the inner action may have stopped this one.
        if (!m_target) return;
        if (m_completed < m_times) {
            m_inner->startWithTarget(m_target);
            m_innerRunning = true;
        }
    }
    if (m_innerRunning && once > 0.0) {
        // Three runs of 0.5 seconds at time 0.6 give local 0.9: one run is complete and the second
        // stands at 0.8.
        m_inner->update(static_cast<float>(std::clamp((local - once * m_completed) / once, 0.0, 1.0)));
    }
}

Repeat* Repeat::clone() const {
    return create(m_inner->clone(), m_times);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* inner = m_inner->reverse();
    return inner ? create(inner, m_times) : nullptr;
}

}  // namespace engine
