#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

class FadeOut;

// Takes the node's opacity from 0 to 255, whatever it was before: a picture kept hidden at
// opacity 0 appears from nothing.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float time) override;
    FadeIn* clone() const override;
    ActionInterval* reverse() const override;

private:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
