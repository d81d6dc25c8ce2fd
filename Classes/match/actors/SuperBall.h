#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// Where and how a super shot is launched: handed from the light beam to the delayed launch.
class SuperBall : public engine::Ref {
public:
    static SuperBall* create();
    bool init() { return true; }
    void initSuperBall(bool isPlayer1, const engine::Vec2& position, float angle);

    bool isPlayer1() const { return m_bPlayer1; }
    const engine::Vec2& getPosition() const { return m_position; }
    // Radians.
    float getAngle() const { return m_fAngle; }

private:
    SuperBall() = default;

    bool m_bPlayer1 = false;
    engine::Vec2 m_position;
    float m_fAngle = 0.0f;
};
