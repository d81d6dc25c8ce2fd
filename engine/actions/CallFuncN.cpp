/*
 * Wraps a callback that receives the action's current target, so one selector or function can
 * serve many nodes.
 */
#include "engine/actions/CallFuncN.h"

namespace engine {

CallFuncN* CallFuncN::create(Ref* target, SEL_CallFuncN selector) {
    auto* action = new CallFuncN();
    action->m_selectorTarget = target;
    action->m_selector = selector;
    // Balanced by the destructor. The node passed to the callback is a different object, and this
    // class takes no reference to it.
    if (target) target->retain();
    action->autorelease();
    return action;
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    auto* action = new CallFuncN();
    action->m_function = std::move(function);
    action->autorelease();
    return action;
}

CallFuncN::~CallFuncN() {
    if (m_selectorTarget) m_selectorTarget->release();
}

void CallFuncN::update(float) {
    if (m_selectorTarget && m_selector) {
        (m_selectorTarget->*m_selector)(m_target);
    } else if (m_function) {
        m_function(m_target);
    }
}

// Only the callback is carried over; the node comes from whichever target the clone runs on.
CallFuncN* CallFuncN::clone() const {
    return m_selectorTarget ? create(m_selectorTarget, m_selector) : create(m_function);
}

}  // namespace engine
