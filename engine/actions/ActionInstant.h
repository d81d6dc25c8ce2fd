#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action that happens at once: its first step does it and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;
};

}  // namespace engine
