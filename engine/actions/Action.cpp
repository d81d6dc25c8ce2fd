/*
 * Gives defaults under which a bare action is done at once, ignores time and has no opposite.
 */
#include "engine/actions/Action.h"

namespace engine {

Action::~Action() = default;

bool Action::isDone() const {
    return true;
}

void Action::startWithTarget(Node* target) {
    m_originalTarget = target;
    m_target = target;
}

void Action::stop() {
    // The original target stays, because ActionManager::removeAction looks there first.
    m_target = nullptr;
}

void Action::step(float) {}

void Action::update(float) {}

Action* Action::reverse() const {
    return nullptr;
}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    return nullptr;
}

}  // namespace engine
