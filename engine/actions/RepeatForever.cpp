/*
 * Restarts an inner interval action each time it is done, carrying the extra time into the new
 * run. The inner action is retained for this object's lifetime and gets the same target.
 */
#include "engine/actions/RepeatForever.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Log.h"

namespace engine {

RepeatForever::RepeatForever(ActionInterval* action) : m_inner(action) {
    m_runsForever = true;
    m_inner->retain();
}

RepeatForever::~RepeatForever() {
    m_inner->release();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* repeat = new RepeatForever(action);
    repeat->autorelease();
    return repeat;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    // The step may have stopped this action, and then there is no target to restart on.
    if (!m_target || !m_inner->isDone()) return;
    // At most one new run per frame, so a zero-length action cannot spin.
    float overflow = std::max(0.0f, m_inner->getElapsed() - m_inner->getDuration());
    // The overflow is read before this restart: 1.25 seconds into a run of 1 second leaves 0.25
    // for the next.
    m_inner->stop();
    m_inner->startWithTarget(m_target);
    m_inner->step(overflow);
}

RepeatForever* RepeatForever::clone() const {
    return create(m_inner->clone());
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    // An inner action without a reverse makes the whole loop irreversible.
    return inner ? create(inner) : nullptr;
}

}  // namespace engine
