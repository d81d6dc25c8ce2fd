#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Starts slow: time^rate.
class EaseIn : public ActionEase {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    EaseIn* clone() const override;
    // Null when the inner action has no reverse.
    ActionInterval* reverse() const override;
    float getRate() const { return m_rate; }

protected:
    float ease(float time) const override;

private:
    EaseIn(ActionInterval* action, float rate) : ActionEase(action), m_rate(rate) {}
    float m_rate;
};

}  // namespace engine
