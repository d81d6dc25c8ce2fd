#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Turns the node to the absolute angle `degrees` the whole way from its rotation when the
// action starts, however many turns that is (and backwards when `degrees` is smaller); it ends
// at exactly `degrees`, not reduced to one turn. A wheel spun from 0 to 4662 makes nearly 13
// turns. RotateTo, by contrast, takes the short way to the same angle modulo 360.
class RotateToLongWay : public ActionInterval {
public:
    static RotateToLongWay* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    RotateToLongWay* clone() const override;
    RotateToLongWay* reverse() const override { return nullptr; }

private:
    RotateToLongWay(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}

    float m_end;
    float m_start = 0.0f;
};

}  // namespace engine
