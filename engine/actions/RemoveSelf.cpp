/*
 * Takes the target node out of its parent when the action updates, and does nothing without a
 * target.
 */
#include "engine/actions/RemoveSelf.h"

#include "engine/scene/Node.h"

namespace engine {

RemoveSelf* RemoveSelf::create() {
    auto* action = new RemoveSelf();
    action->autorelease();
    return action;
}

void RemoveSelf::update(float) {
    if (m_target) m_target->removeFromParentAndCleanup(true);
}

RemoveSelf* RemoveSelf::clone() const {
    return create();
}

}  // namespace engine
