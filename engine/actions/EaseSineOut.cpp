/*
 * Wraps an inner action so that it ends slowly. Its reverse is the sine-in curve, since 1 - sin((1
 * - t) * pi/2) equals 1 - cos(t * pi/2).
 */
#include "engine/actions/EaseSineOut.h"

#include <cmath>

#include "engine/actions/EaseSineIn.h"
#include "engine/base/Log.h"

namespace engine {

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    ENGINE_ASSERT(action != nullptr, "Argument must be non-nil");
    if (!action) return nullptr;
    auto* ease = new EaseSineOut(action);
    ease->autorelease();
    return ease;
}

float EaseSineOut::ease(float time) const {
    // Half way through, sin(pi/4) gives about 0.71.
    return std::sin(time * static_cast<float>(M_PI_2));
}

EaseSineOut* EaseSineOut::clone() const {
    return create(m_inner->clone());
}

ActionInterval* EaseSineOut::reverse() const {
    ActionInterval* inner = m_inner->reverse();
    if (!inner) return nullptr;
    return EaseSineIn::create(inner);
}

}  // namespace engine
