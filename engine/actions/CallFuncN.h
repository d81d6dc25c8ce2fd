#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"

namespace engine {

// Calls back once with the node running the action: (target->*selector)(node) or a function.
// The target is retained until the action goes.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(Ref* target, SEL_CallFuncN selector);
    static CallFuncN* create(std::function<void(Node*)> function);
    ~CallFuncN() override;
    void update(float time) override;
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override { return clone(); }

private:
    CallFuncN() = default;

    Ref* m_selectorTarget = nullptr;
    SEL_CallFuncN m_selector = nullptr;
    std::function<void(Node*)> m_function;
};

}  // namespace engine
