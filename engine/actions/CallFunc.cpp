/*
 * Wraps a callback, either a selector on a retained target or a function object, as an action
 * whose update makes the call.
 */
#include "engine/actions/CallFunc.h"

namespace engine {

CallFunc* CallFunc::create(Ref* target, SEL_CallFunc selector) {
    auto* action = new CallFunc();
    action->m_selectorTarget = target;
    action->m_selector = selector;
    if (target) target->retain();
    action->autorelease();
    return action;
}

CallFunc* CallFunc::create(std::function<void()> function) {
    auto* action = new CallFunc();
    action->m_function = std::move(function);
    action->autorelease();
    return action;
}

CallFunc::~CallFunc() {
    if (m_selectorTarget) m_selectorTarget->release();
}

// The time is ignored. A selector needs its target too; with neither form complete, nothing
// happens.
void CallFunc::update(float) {
    if (m_selectorTarget && m_selector) {
        (m_selectorTarget->*m_selector)();
    } else if (m_function) {
        m_function();
    }
}

// The target tells which form this is. The clone takes its own reference to it, or its own copy of
// the function.
CallFunc* CallFunc::clone() const {
    return m_selectorTarget ? create(m_selectorTarget, m_selector) : create(m_function);
}

}  // namespace engine
