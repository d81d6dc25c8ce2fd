#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Hides and shows the node `times` times over the duration (each blink: hidden for the first
// half, shown for the second); when it stops the node has its visibility from before.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    void stop() override;
    Blink* clone() const override;
    Blink* reverse() const override;

private:
    Blink(float duration, unsigned times) : ActionInterval(duration), m_times(times) {}

    unsigned m_times;
    bool m_originalVisible = true;
};

}  // namespace engine
