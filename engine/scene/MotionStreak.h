#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

// A fading ribbon behind a moving point. Every frame the streak looks at its own position (in
// its parent's space): once it is `minSegment` or more from the last point kept, a point is
// added there. Each point fades out over `fade` seconds and is dropped when older. The ribbon
// is `stroke` wide, runs from the oldest point through the kept points to the current
// position, and is drawn in the parent's space, so moving the streak leaves the ribbon behind.
// The texture's width runs across the ribbon and its height along it.
class MotionStreak : public Node {
public:
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                const std::string& textureFile);
    static MotionStreak* create(float fade, float minSegment, float stroke, const Color3B& color,
                                Texture* texture);
    // The ribbon textured with one frame of an atlas.
    static MotionStreak* createWithSpriteFrame(float fade, float minSegment, float stroke,
                                               const Color3B& color, SpriteFrame* frame);
    ~MotionStreak() override;

    // Forgets every point: the next ribbon starts where the streak is then.
    void reset();
    void update(float dt) override;

    // The whole texture; `setTextureRect` then narrows it to a region (pixels, top-left
    // origin; `rotated` when the atlas stores it turned 90° clockwise).
    void setTexture(Texture* texture);
    void setTextureRect(const Rect& rect, bool rotated);
    Texture* getTexture() const { return m_texture; }
    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setFadeTime(float fade) { m_fade = fade; }
    float getFadeTime() const { return m_fade; }
    void setStroke(float stroke) { m_stroke = stroke; }
    float getStroke() const { return m_stroke; }
    void setMinSegment(float minSegment) { m_minSegment = minSegment; }

    unsigned pointCount() const { return static_cast<unsigned>(m_points.size()); }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    const char* typeName() const override { return "MotionStreak"; }

protected:
    MotionStreak() = default;
    bool initWithFade(float fade, float minSegment, float stroke, const Color3B& color, Texture* texture);

private:
    struct Point {
        Vec2 position;
        float age = 0.0f;
    };
    void buildRibbon(const AffineTransform& parentTransform, uint8_t opacity, const Color3B& color);
    // Texture coordinates of the point `across` (0..1, one edge to the other) and `along`
    // (0..1, oldest to newest) of the ribbon.
    Vec2 texCoordAt(float across, float along) const;

    float m_fade = 0.0f;
    float m_minSegment = 0.0f;
    float m_stroke = 0.0f;
    Texture* m_texture = nullptr;
    Rect m_textureRect;  // empty: the whole texture
    bool m_textureRotated = false;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    std::vector<Point> m_points;  // oldest first
    std::vector<DrawVertex> m_vertices;
    std::vector<int> m_indices;
    std::vector<Point> m_path;  // the points and the head, rebuilt in place every frame
};

}  // namespace engine
