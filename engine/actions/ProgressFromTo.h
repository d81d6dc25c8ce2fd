#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Moves a ProgressTimer's percentage from `from` to `to`; the reverse runs back.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float from, float to);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;

private:
    ProgressFromTo(float duration, float from, float to) : ActionInterval(duration), m_from(from), m_to(to) {}

    float m_from;
    float m_to;
};

}  // namespace engine
