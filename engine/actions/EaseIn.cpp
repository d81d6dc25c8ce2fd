/*
 * Eases an inner action by raising time to a fixed power.
 */
#include "engine/actions/EaseIn.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* ease = new EaseIn(action, rate);
    ease->autorelease();
    return ease;
}

// Rate 2 turns 0.5 into 0.25. A rate of 1 changes nothing, and one between 0 and 1 starts fast
// instead.
float EaseIn::ease(float time) const {
    return std::pow(time, m_rate);
}

EaseIn* EaseIn::clone() const {
    return create(m_inner->clone(), m_rate);
}

ActionInterval* EaseIn::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    if (!inner) return nullptr;
    // The inverse rate swaps slow start for fast: 2 becomes 0.5, which turns 0.25 into 0.5.
    return EaseIn::create(inner, 1.0f / m_rate);
}

}  // namespace engine
