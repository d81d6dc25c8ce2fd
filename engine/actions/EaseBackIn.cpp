/*
 * Eases an inner action with a cubic that starts backwards and still runs from 0 to 1.
 */
#include "engine/actions/EaseBackIn.h"

#include <cmath>

#include "engine/actions/EaseBackOut.h"
#include "engine/base/Log.h"

namespace engine {

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* ease = new EaseBackIn(action);
    ease->autorelease();
    return ease;
}

// Negative until time is about 0.63: at 0.5 it gives 0.25 × (1.351 − 1.702), about −0.088. The
// inner action must cope with values below 0.
float EaseBackIn::ease(float time) const {
    constexpr float kOvershoot = 1.70158f;
    return time * time * ((kOvershoot + 1.0f) * time - kOvershoot);
}

EaseBackIn* EaseBackIn::clone() const {
    return create(m_inner->clone());
}

// Played backwards, the early dip becomes a late overshoot, hence the other class.
ActionInterval* EaseBackIn::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    if (!inner) return nullptr;
    return EaseBackOut::create(inner);
}

}  // namespace engine
