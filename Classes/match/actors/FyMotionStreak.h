#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {
class Texture;
}

// A fading ribbon that follows the node's position: every move of at least the minimum
// segment length leaves a point, and points fade out over the fade time. The ribbon is drawn
// in the parent's space, so the streak itself should not be rotated or scaled.
class FyMotionStreak : public engine::Node {
public:
    // `texture` is a sprite frame name or a picture file; without one the ribbon is solid.
    static FyMotionStreak* create(float fade, float minSegment, float stroke, const engine::Color3B& color,
                                  const std::string& texture);
    ~FyMotionStreak() override;

    bool initWithFade(float fade, float minSegment, float stroke, const engine::Color3B& color,
                      const std::string& texture);

    void setPosition(const engine::Vec2& position) override;
    // Forgets every point, so the next move starts a new ribbon where the node is.
    void reset();
    void update(float dt) override;

    void setBlendFunc(const engine::BlendFunc& blend) { m_blendFunc = blend; }
    const engine::BlendFunc& getBlendFunc() const { return m_blendFunc; }
    unsigned pointCount() const { return static_cast<unsigned>(m_points.size()); }
    float getStroke() const { return m_stroke; }
    float getFadeTime() const { return m_fade; }
    float getMinSegment() const { return m_minSegment; }

    void draw(engine::Renderer& renderer, const engine::AffineTransform& transform, uint8_t opacity,
              const engine::Color3B& color) override;
    const char* typeName() const override { return "FyMotionStreak"; }

private:
    struct Point {
        engine::Vec2 position;  // parent space
        float age = 0.0f;       // seconds since it was left
    };

    FyMotionStreak() = default;
    void addPointIfFarEnough(const engine::Vec2& position);

    float m_fade = 0.0f;
    float m_minSegment = 0.0f;
    float m_stroke = 0.0f;
    engine::Texture* m_texture = nullptr;
    engine::Rect m_textureRect;
    bool m_textureRotated = false;
    engine::BlendFunc m_blendFunc = engine::BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Point> m_points;
};
