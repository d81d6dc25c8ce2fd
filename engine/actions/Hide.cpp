/*
 * Switches the target node's visibility off, whatever time update is given.
 */
#include "engine/actions/Hide.h"

#include "engine/actions/Show.h"
#include "engine/scene/Node.h"

namespace engine {

Hide* Hide::create() {
    auto* action = new Hide();
    action->autorelease();
    return action;
}

void Hide::update(float) {
    if (m_target) m_target->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

// Gives a new action that always shows the node, even one hidden beforehand.
ActionInstant* Hide::reverse() const {
    return Show::create();
}

}  // namespace engine
