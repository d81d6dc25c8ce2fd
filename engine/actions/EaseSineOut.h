#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Ends slow along a quarter sine wave.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    EaseSineOut* clone() const override;
    // Null when the inner action has no reverse.
    ActionInterval* reverse() const override;

protected:
    float ease(float time) const override;

private:
    explicit EaseSineOut(ActionInterval* action) : ActionEase(action) {}
};

}  // namespace engine
