#pragma once

#include <cstdint>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Changes the node's opacity from its opacity at the start to `opacity`.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    FadeTo* clone() const override;
    FadeTo* reverse() const override { return nullptr; }

private:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}

    uint8_t m_end;
    uint8_t m_start = 255;
};

}  // namespace engine
