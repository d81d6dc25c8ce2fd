#pragma once

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls back once with an object: (target->*selector)(object). Target and object are
// retained until the action goes.
class CallFuncO : public ActionInstant {
public:
    static CallFuncO* create(Ref* target, SEL_CallFuncO selector, Ref* object);
    ~CallFuncO() override;
    void update(float time) override;
    CallFuncO* clone() const override;
    CallFuncO* reverse() const override { return clone(); }

    Ref* getObject() const { return m_object; }

private:
    CallFuncO() = default;

    Ref* m_selectorTarget = nullptr;
    SEL_CallFuncO m_selector = nullptr;
    Ref* m_object = nullptr;
};

}  // namespace engine
