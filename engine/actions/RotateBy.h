#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the node by `degrees` (clockwise) from its rotation when the action starts.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateBy* clone() const override;
    RotateBy* reverse() const override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_angle(degrees) {}

    float m_angle;
    float m_start = 0.0f;
};

}  // namespace engine
