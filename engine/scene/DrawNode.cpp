/*
 * Turns polygons, dots and thick segments into one flat list of coloured triangles in node space,
 * and sends the whole list as a single batch when the node is drawn. Colours become bytes once,
 * when a shape is added. Drawing transforms a copy in m_scratch, so the stored triangles survive
 * and a change of transform or opacity needs no shape to be added again.
 */
#include "engine/scene/DrawNode.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

Color4B toBytes(const Color4F& c) {
    // Clamping first keeps the cast within a byte: 1.2 gives 255, and 0.5 gives 127.5, which
    // rounds to 128.
    auto level = [](float v) {
        return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    return Color4B(level(c.r), level(c.g), level(c.b), level(c.a));
}

// Enough segments that a circle of this radius looks round, without thousands for big dots.
int circleSegments(float radius) {
    // Radius 40 gives 30 segments; radius 10 would give 8 and is raised to 12, radius 100 would
    // give 75 and is cut to 64.
    return std::clamp(static_cast<int>(std::ceil(radius * 0.75f)), 12, 64);
}

}  // namespace

DrawNode* DrawNode::create() {
    auto* node = new DrawNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
    m_triangles.push_back({a, Vec2(), color});
    m_triangles.push_back({b, Vec2(), color});
    m_triangles.push_back({c, Vec2(), color});
}

void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4B& color) {
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fill, float borderWidth,
                           const Color4F& border) {
    if (!vertices || count < 3) return;
    Color4B fillColor = toBytes(fill);
    // A fan around the first vertex: five vertices give three triangles.
    for (int i = 1; i + 1 < count; ++i) addTriangle(vertices[0], vertices[i], vertices[i + 1], fillColor);
    if (borderWidth <= 0.0f || border.a <= 0.0f) return;
    Color4B borderColor = toBytes(border);
    float half = borderWidth * 0.5f;
    for (int i = 0; i < count; ++i) {
        const Vec2& a = vertices[i];
        // The remainder joins the last vertex back to the first, which closes the border.
        const Vec2& b = vertices[(i + 1) % count];
        Vec2 along = (b - a).normalized();
        Vec2 normal(-along.y * half, along.x * half);
        addQuad(a - normal, b - normal, b + normal, a + normal, borderColor);
    }
}

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    if (radius <= 0.0f) return;
    Color4B bytes = toBytes(color);
    int segments = circleSegments(radius);
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        addTriangle(position, position + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    position + Vec2(std::cos(a1), std::sin(a1)) * radius, bytes);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    if (radius <= 0.0f) return;
    Vec2 along = (to - from).normalized();
    Vec2 normal(-along.y * radius, along.x * radius);
    // Equal ends give no direction to build a quad from; the two dots below still mark the spot.
    if (along.lengthSquared() > 0.0f)
        addQuad(from - normal, to - normal, to + normal, from + normal, toBytes(color));
    drawDot(from, radius, color);
    drawDot(to, radius, color);
}

void DrawNode::clear() {
    m_triangles.clear();
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity, const Color3B&) {
    if (m_triangles.empty() || opacity == 0) return;
    m_scratch.resize(m_triangles.size());
    for (size_t i = 0; i < m_triangles.size(); ++i) {
        DrawVertex v = m_triangles[i];
        v.position = transform.apply(v.position);
        // Integer division rounds down: alpha 200 at opacity 128 gives 25600 / 255 = 100.
        v.color.a = static_cast<uint8_t>(static_cast<unsigned>(v.color.a) * opacity / 255u);
        m_scratch[i] = v;
    }
    // Without an index list, each run of three vertices is one triangle, the order addTriangle
    // stores them in.
    renderer.drawTriangles(nullptr, m_scratch.data(), static_cast<int>(m_scratch.size()), nullptr, 0,
                           m_blendFunc, nullptr);
}

}  // namespace engine
