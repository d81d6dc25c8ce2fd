/*
 * Ignores the frame time: a step hands update the final progress, 1.
 */
#include "engine/actions/ActionInstant.h"

namespace engine {

void ActionInstant::step(float) {
    update(1.0f);
}

ActionInstant* ActionInstant::reverse() const {
    return nullptr;
}

}  // namespace engine
