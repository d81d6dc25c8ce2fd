#pragma once

#include "engine/actions/ActionEase.h"

namespace engine {

// Ends slow: time^(1/rate).
class EaseOut : public ActionEase {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    EaseOut* clone() const override;
    // Null when the inner action has no reverse.
    ActionInterval* reverse() const override;
    float getRate() const { return m_rate; }

protected:
    float ease(float time) const override;

private:
    EaseOut(ActionInterval* action, float rate) : ActionEase(action), m_rate(rate) {}
    float m_rate;
};

}  // namespace engine
