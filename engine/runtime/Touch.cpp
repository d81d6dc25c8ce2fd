/*
 * Starts a touch with all three locations equal, so its first delta is zero, and `moveTo` leaves
 * the start location as it was.
 */
#include "engine/runtime/Touch.h"

namespace engine {

Touch::Touch(int id, const Vec2& location)
    : m_id(id), m_location(location), m_previousLocation(location), m_startLocation(location) {}

Touch* Touch::create(int id, const Vec2& location) {
    auto* touch = new Touch(id, location);
    touch->autorelease();
    return touch;
}

void Touch::moveTo(const Vec2& location) {
    m_previousLocation = m_location;
    m_location = location;
}

}  // namespace engine
