#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts slow along a quarter sine wave.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    EaseSineIn* clone() const override;
    // Null when the inner action has no reverse.
    ActionInterval* reverse() const override;

protected:
    float ease(float time) const override;

private:
    explicit EaseSineIn(ActionInterval* action) : ActionEase(action) {}
};

}  // namespace engine
