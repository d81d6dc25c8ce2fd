/*
 * Drives a progress timer's percentage to a fixed value from the one read at each start, so a
 * clone needs only the end value.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* action = new ProgressTo(duration, percent);
    action->autorelease();
    return action;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) log("ProgressTo: the target is not a progress timer");
    // The fallback goes unused in update(), which skips a target that is not a timer.
    m_from = timer ? timer->getPercentage() : 0.0f;
}

void ProgressTo::update(float time) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(m_from + (m_to - m_from) * time);
}

ProgressTo* ProgressTo::clone() const {
    return create(m_duration, m_to);
}

}  // namespace engine
