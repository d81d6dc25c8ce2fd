#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls back once: (target->*selector)() or a function. The target is retained until the
// action goes, so a pending call never reaches a destroyed object.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(Ref* target, SEL_CallFunc selector);
    static CallFunc* create(std::function<void()> function);
    ~CallFunc() override;
    void update(float time) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

private:
    CallFunc() = default;

    Ref* m_selectorTarget = nullptr;
    SEL_CallFunc m_selector = nullptr;
    std::function<void()> m_function;
};

}  // namespace engine
