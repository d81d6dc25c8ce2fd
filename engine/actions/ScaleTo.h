/*
 * Declares an action that holds its end scale from creation but learns its start scale only from
 * the node it is started on.
 */
#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Scales the node to (scaleX, scaleY).
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float time) override;
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override { return nullptr; }

protected:
    ScaleTo(float duration, float scaleX, float scaleY)
        : ActionInterval(duration), m_endX(scaleX), m_endY(scaleY) {}

    float m_endX;
    float m_endY;
    // Placeholders until startWithTarget overwrites them with the node's own scale.
    float m_startX = 1.0f;
    float m_startY = 1.0f;
};

}  // namespace engine
