#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Waits; it only takes time (in a sequence, the pause between two steps).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    void update(float time) override;
    DelayTime* clone() const override;
    DelayTime* reverse() const override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
