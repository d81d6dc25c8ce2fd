/*
 * Wraps a selector call together with an object fixed at creation, holding a reference to both for
 * the action's lifetime.
 */
#include "engine/actions/CallFuncO.h"

namespace engine {

CallFuncO* CallFuncO::create(Ref* target, SEL_CallFuncO selector, Ref* object) {
    auto* action = new CallFuncO();
    action->m_selectorTarget = target;
    action->m_selector = selector;
    action->m_object = object;
    if (target) target->retain();
    if (object) object->retain();
    action->autorelease();
    return action;
}

CallFuncO::~CallFuncO() {
    if (m_object) m_object->release();
    if (m_selectorTarget) m_selectorTarget->release();
}

// Without a target or selector nothing is called; a null object is passed on as it is.
void CallFuncO::update(float) {
    if (m_selectorTarget && m_selector) (m_selectorTarget->*m_selector)(m_object);
}

CallFuncO* CallFuncO::clone() const {
    return create(m_selectorTarget, m_selector, m_object);
}

}  // namespace engine
