/*
 * Fills time in a chain of actions: update does nothing, and a reversed delay is just another of
 * the same length.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(float duration) {
    auto* action = new DelayTime(duration);
    action->autorelease();
    return action;
}

void DelayTime::update(float) {}

DelayTime* DelayTime::clone() const {
    return create(m_duration);
}

DelayTime* DelayTime::reverse() const {
    return create(m_duration);
}

}  // namespace engine
