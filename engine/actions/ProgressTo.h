#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a ProgressTimer's percentage from its value at the start to `percent`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override { return nullptr; }

private:
    ProgressTo(float duration, float percent) : ActionInterval(duration), m_to(percent) {}

    float m_to;
    float m_from = 0.0f;
};

}  // namespace engine
