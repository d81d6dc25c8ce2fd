#include "engine/actions/EaseOut.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* ease = new EaseOut(action, rate);
    ease->autorelease();
    return ease;
}

float EaseOut::ease(float time) const {
    // A rate of zero is the limit of ever smaller rates: nothing moves until the end.
    if (m_rate <= 0.0f) return time >= 1.0f ? 1.0f : 0.0f;
    return std::pow(time, 1.0f / m_rate);
}

EaseOut* EaseOut::clone() const {
    return create(m_inner->clone(), m_rate);
}

ActionInterval* EaseOut::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    if (!inner) return nullptr;
    return EaseOut::create(inner, 1.0f / m_rate);
}

}  // namespace engine
