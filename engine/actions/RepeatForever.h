#pragma once

#include "engine/actions/Action.h"

namespace engine {

class ActionInterval;

// Runs an action again and again until it is stopped; the time left over when one run ends
// starts the next, so the runs keep their rhythm.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

    ActionInterval* getInnerAction() const { return m_inner; }

private:
    explicit RepeatForever(ActionInterval* action);

    ActionInterval* m_inner;
};

}  // namespace engine
