/*
 * Drives a progress timer's percentage between two fixed values; the reverse swaps them.
 */
#include "engine/actions/ProgressFromTo.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    auto* action = new ProgressFromTo(duration, from, to);
    action->autorelease();
    return action;
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // A wrong target is only reported here; update() repeats the cast and leaves such a node
    // alone.
    if (!dynamic_cast<ProgressTimer*>(target)) log("ProgressFromTo: the target is not a progress timer");
}

void ProgressFromTo::update(float time) {
    // From 20 to 80, a time of 0.5 gives 50.
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target))
        timer->setPercentage(m_from + (m_to - m_from) * time);
}

ProgressFromTo* ProgressFromTo::clone() const {
    return create(m_duration, m_from, m_to);
}

ProgressFromTo* ProgressFromTo::reverse() const {
    return create(m_duration, m_to, m_from);
}

}  // namespace engine
