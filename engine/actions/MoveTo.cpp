/*
 * Turns an absolute destination into a delta at each start and leaves the moving to MoveBy.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* action = new MoveTo(duration, position);
    action->autorelease();
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs m_start, which the base call has just read.
    m_delta = Vec2(m_end.x - m_start.x, m_end.y - m_start.y);
}

MoveTo* MoveTo::clone() const {
    return create(m_duration, m_end);
}

}  // namespace engine
