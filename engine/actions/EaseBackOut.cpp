/*
 * Eases an inner action with the mirror image of the EaseBackIn curve, one minus its value at 1 −
 * time.
 */
#include "engine/actions/EaseBackOut.h"

#include <cmath>

#include "engine/actions/EaseBackIn.h"
#include "engine/base/Log.h"

namespace engine {

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* ease = new EaseBackOut(action);
    ease->autorelease();
    return ease;
}

float EaseBackOut::ease(float time) const {
    constexpr float kOvershoot = 1.70158f;
    // Shifted to run from −1 to 0, so the cubic term vanishes at the end and the result is exactly
    // 1. At time 0.5 it is about 1.088.
    float t = time - 1.0f;
    return t * t * ((kOvershoot + 1.0f) * t + kOvershoot) + 1.0f;
}

EaseBackOut* EaseBackOut::clone() const {
    return create(m_inner->clone());
}

ActionInterval* EaseBackOut::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    if (!inner) return nullptr;
    return EaseBackIn::create(inner);
}

}  // namespace engine
