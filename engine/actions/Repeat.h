#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Runs an action `times` times in a row; the time left over when one run ends starts the next.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float time) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

    FiniteTimeAction* getInnerAction() const { return m_inner; }

private:
    Repeat(FiniteTimeAction* action, unsigned times);

    FiniteTimeAction* m_inner;
    unsigned m_times;
    unsigned m_completed = 0;
    bool m_innerRunning = false;
};

}  // namespace engine
