#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// One finger (or the mouse) in design units.
class Touch : public Ref {
public:
    static Touch* create(int id, const Vec2& location);

    int getID() const { return m_id; }
    Vec2 getLocation() const { return m_location; }
    Vec2 getPreviousLocation() const { return m_previousLocation; }
    Vec2 getStartLocation() const { return m_startLocation; }
    Vec2 getDelta() const { return m_location - m_previousLocation; }
    // Moves the touch: the old location becomes the previous one.
    void moveTo(const Vec2& location);
    // Puts the touch exactly where a recorded one was, previous location included (replays).
    void setLocations(const Vec2& location, const Vec2& previous) {
        m_location = location;
        m_previousLocation = previous;
    }

private:
    Touch(int id, const Vec2& location);
    int m_id;
    Vec2 m_location;
    Vec2 m_previousLocation;
    Vec2 m_startLocation;
};

}  // namespace engine
