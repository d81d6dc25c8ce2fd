#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Overshoots the end a little and settles back (goes above 1 near the end).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    EaseBackOut* clone() const override;
    // Null when the inner action has no reverse.
    ActionInterval* reverse() const override;

protected:
    float ease(float time) const override;

private:
    explicit EaseBackOut(ActionInterval* action) : ActionEase(action) {}
};

}  // namespace engine
