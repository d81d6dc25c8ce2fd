/*
 * Wraps an inner action so that it starts slowly. Reversing swaps to the sine-out curve around the
 * reversed inner action, which retraces the same motion backwards.
 */
#include "engine/actions/EaseSineIn.h"

#include <cmath>

#include "engine/actions/EaseSineOut.h"
#include "engine/base/Log.h"

namespace engine {

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* ease = new EaseSineIn(action);
    ease->autorelease();
    return ease;
}

float EaseSineIn::ease(float time) const {
    // Half way through, 1 - cos(pi/4) gives about 0.29.
    return 1.0f - std::cos(time * static_cast<float>(M_PI_2));
}

EaseSineIn* EaseSineIn::clone() const {
    return create(m_inner->clone());
}

ActionInterval* EaseSineIn::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    if (!inner) return nullptr;
    return EaseSineOut::create(inner);
}

}  // namespace engine
