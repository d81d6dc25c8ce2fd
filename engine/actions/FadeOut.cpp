/*
 * Lowers a node's opacity in step with time and reverses into the matching fade in.
 */
#include "engine/actions/FadeOut.h"

#include <cmath>

#include "engine/actions/FadeIn.h"
#include "engine/scene/Node.h"

namespace engine {

FadeOut* FadeOut::create(float duration) {
    auto* action = new FadeOut(duration);
    action->autorelease();
    return action;
}

void FadeOut::update(float time) {
    // The clamp keeps the value within uint8_t when time leaves 0 to 1; 0.25 gives 191.
    if (m_target)
        m_target->setOpacity(
            static_cast<uint8_t>(std::lround(255.0f * std::fmin(1.0f, std::fmax(0.0f, 1.0f - time)))));
}

FadeOut* FadeOut::clone() const {
    return create(m_duration);
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(m_duration);
}

}  // namespace engine
