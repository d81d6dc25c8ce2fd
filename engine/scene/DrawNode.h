#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

// Solid shapes kept as triangles in node space: filled polygons with a border, dots and thick
// segments. Shapes accumulate until `clear`. The node's opacity scales every shape's alpha.
class DrawNode : public Node {
public:
    static DrawNode* create();

    // A filled polygon (convex, or star-shaped around its first point) and a border of
    // `borderWidth` centred on its edges; a border of width 0 or alpha 0 is left out.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                     const Color4F& border);
    void drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fill, float borderWidth,
                     const Color4F& border) {
        drawPolygon(vertices.data(), static_cast<int>(vertices.size()), fill, borderWidth, border);
    }
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    // A segment `2 × radius` thick with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    void clear();

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // Every shape as triangles (three vertices each), node space.
    const std::vector<DrawVertex>& triangles() const { return m_triangles; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "DrawNode"; }

protected:
    DrawNode() = default;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color);

    std::vector<DrawVertex> m_triangles;
    std::vector<DrawVertex> m_scratch;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
