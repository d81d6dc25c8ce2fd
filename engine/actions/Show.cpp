/*
 * Switches the target node's visibility on, keeping no record of its earlier state.
 */
#include "engine/actions/Show.h"

#include "engine/actions/Hide.h"
#include "engine/scene/Node.h"

namespace engine {

Show* Show::create() {
    auto* action = new Show();
    action->autorelease();
    return action;
}

// The time is ignored, so updates at 0 and 1 both show the node.
void Show::update(float) {
    if (m_target) m_target->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

}  // namespace engine
