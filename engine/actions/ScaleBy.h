#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Multiplies the node's scale by (factorX, factorY) from its scale when the action starts.
class ScaleBy : public ActionInterval {
public:
    static ScaleBy* create(float duration, float factor);
    static ScaleBy* create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ScaleBy* clone() const override;
    // Null for a zero factor, which has no way back.
    ScaleBy* reverse() const override;

private:
    ScaleBy(float duration, float factorX, float factorY)
        : ActionInterval(duration), m_factorX(factorX), m_factorY(factorY) {}

    float m_factorX;
    float m_factorY;
    float m_startX = 1.0f;
    float m_startY = 1.0f;
};

}  // namespace engine
