#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Sprite;

// Shows part of a sprite as a progress bar. The shown part grows with the percentage (0–100)
// from the midpoint, along the axes the bar change rate names: rate (1, 0) grows in x only,
// (0, 1) in y only, (1, 1) in both. The midpoint, in fractions of the sprite's size, is where
// the bar starts; the grown region is pushed back inside the sprite, so a midpoint of x 0
// fills from the left, x 1 from the right, y 0 from the bottom and y 1 from the top.
// The timer takes the sprite's size, colour and opacity (times its own).
class ProgressTimer : public Node {
public:
    enum class Type { Bar, Radial };

    // Null when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    bool initWithSprite(Sprite* sprite);

    // Only the bar is drawn; radial timers are drawn as bars (logged once).
    void setType(Type type);
    Type getType() const { return m_type; }

    void setPercentage(float percentage);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return m_barChangeRate; }

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return m_sprite; }

    // The part of the content box drawn now, node space (empty at 0 %).
    Rect barRect() const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "ProgressTimer"; }

protected:
    ProgressTimer() = default;

private:
    Sprite* m_sprite = nullptr;
    Type m_type = Type::Bar;
    float m_percentage = 0.0f;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_barChangeRate{1.0f, 1.0f};
};

}  // namespace engine
