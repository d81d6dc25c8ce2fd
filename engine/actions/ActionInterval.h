#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Frame times are float sums of 1/60 s; comparing them without a tolerance would let a 0.3 s
// action end one frame late.
constexpr double kActionTimeEpsilon = 1e-4;

// An action spread over its duration: each step adds the frame time and calls `update` with
// the progress, 1 on the frame the elapsed time reaches the duration.
class ActionInterval : public FiniteTimeAction {
public:
    // Final, so that callers holding an interval (repeats, sequences' own clock) ask it directly.
    bool isDone() const final { return m_elapsed + kActionTimeEpsilon >= m_duration; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;

    float getElapsed() const { return static_cast<float>(m_elapsed); }

protected:
    explicit ActionInterval(float duration);
    double progress() const;

    double m_elapsed = 0.0;
    // One over the duration, taken when the action starts, so that a frame multiplies.
    double m_scale = 0.0;
};

}  // namespace engine
