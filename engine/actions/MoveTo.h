#pragma once

#include "engine/actions/MoveBy.h"

namespace engine {

// Moves the node to `position`.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    // Where the next run goes, so that a kept move can be run again to a new place.
    void setDestination(const Vec2& position) { m_end = position; }
    MoveTo* clone() const override;
    // An absolute move has no opposite.
    MoveTo* reverse() const override { return nullptr; }

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), m_end(position) {}

    Vec2 m_end;
};

}  // namespace engine
