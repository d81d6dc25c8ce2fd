#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Draws back a little before going (dips below 0 early on).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    EaseBackIn* clone() const override;
    // Null when the inner action has no reverse.
    ActionInterval* reverse() const override;

protected:
    float ease(float time) const override;

private:
    explicit EaseBackIn(ActionInterval* action) : ActionEase(action) {}
};

}  // namespace engine
