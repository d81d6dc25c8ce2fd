#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action with its time bent by an easing curve; it lasts as long as the action.
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    ActionEase* clone() const override = 0;

    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    explicit ActionEase(ActionInterval* action);
    // The curve: 0 at 0 and 1 at 1.
    virtual float ease(float time) const = 0;

    ActionInterval* m_inner;
};

}  // namespace engine
