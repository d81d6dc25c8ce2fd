#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the node to `degrees`, the short way round (never more than half a turn).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateTo* clone() const override;
    RotateTo* reverse() const override { return nullptr; }

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}

    float m_end;
    float m_start = 0.0f;
    float m_diff = 0.0f;
};

}  // namespace engine
