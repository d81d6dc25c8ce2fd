/*
 * Raises a node's opacity in step with time and reverses into the matching fade out.
 */
#include "engine/actions/FadeIn.h"

#include <cmath>

#include "engine/actions/FadeOut.h"
#include "engine/scene/Node.h"

namespace engine {

FadeIn* FadeIn::create(float duration) {
    auto* action = new FadeIn(duration);
    action->autorelease();
    return action;
}

void FadeIn::update(float time) {
    // Clamped before the cast, as uint8_t cannot hold values outside 0 to 255; 0.5 gives 128.
    if (m_target)
        m_target->setOpacity(
            static_cast<uint8_t>(std::lround(255.0f * std::fmin(1.0f, std::fmax(0.0f, time)))));
}

FadeIn* FadeIn::clone() const {
    return create(m_duration);
}

ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(m_duration);
}

}  // namespace engine
