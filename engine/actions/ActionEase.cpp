/*
 * Passes start and stop on to a retained inner action and drives it with eased progress.
 */
#include "engine/actions/ActionEase.h"

namespace engine {

ActionEase::ActionEase(ActionInterval* action) : ActionInterval(action->getDuration()), m_inner(action) {
    m_inner->retain();
}

ActionEase::~ActionEase() {
    m_inner->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(float time) {
    // The inner action is never stepped, so its own elapsed time stays zero.
    m_inner->update(ease(time));
}

}  // namespace engine
