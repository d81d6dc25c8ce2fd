#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Takes the node's opacity from 255 to 0, whatever it was before.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float time) override;
    FadeOut* clone() const override;
    ActionInterval* reverse() const override;

private:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
