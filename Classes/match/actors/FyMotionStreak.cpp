/*
 * Records where the node has been and draws the trail as one textured triangle strip that fades
 * with age. setPosition feeds new points, update ages and removes them, and draw turns the
 * remaining points plus the current position into vertex pairs. All three work on m_points, which
 * is kept oldest first.
 */
#include "match/actors/FyMotionStreak.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using engine::Vec2;

FyMotionStreak* FyMotionStreak::create(float fade, float minSegment, float stroke,
                                       const engine::Color3B& color, const std::string& texture) {
    auto* streak = new FyMotionStreak();
    if (streak->initWithFade(fade, minSegment, stroke, color, texture)) {
        streak->autorelease();
        return streak;
    }
    delete streak;
    return nullptr;
}

FyMotionStreak::~FyMotionStreak() {
    if (m_texture) m_texture->release();
}

bool FyMotionStreak::initWithFade(float fade, float minSegment, float stroke, const engine::Color3B& color,
                                  const std::string& texture) {
    if (!engine::Node::init()) return false;
    // A floor of 0.001 seconds keeps the division by m_fade in draw valid when the caller passes
    // zero or less.
    m_fade = std::max(fade, 0.001f);
    m_minSegment = minSegment;
    m_stroke = stroke;
    setColor(color);
    if (!texture.empty()) {
        // Effects live in atlases, so the frame cache is asked before the picture files.
        if (engine::SpriteFrame* frame =
                engine::SpriteFrameCache::getInstance()->spriteFrameByName(texture)) {
            m_texture = frame->getTexture();
            m_textureRect = frame->getRect();
            m_textureRotated = frame->isRotated();
        } else if ((m_texture = engine::TextureCache::getInstance()->addImage(texture))) {
            m_textureRect = engine::Rect(Vec2(), m_texture->getContentSize());
        }
        // Balanced by the release in the destructor, whichever cache the texture came from.
        if (m_texture) m_texture->retain();
    }
    scheduleUpdate();
    return true;
}

void FyMotionStreak::setPosition(const Vec2& position) {
    engine::Node::setPosition(position);
    addPointIfFarEnough(position);
}

void FyMotionStreak::reset() {
    m_points.clear();
}

void FyMotionStreak::addPointIfFarEnough(const Vec2& position) {
    // Distance is measured from the last stored point, not the last position, so slow moves add
    // up: with a minimum of 10, three moves of 4 in one direction leave a point at 12.
    if (!m_points.empty() && m_points.back().position.distance(position) < m_minSegment) return;
    m_points.push_back(Point{position, 0.0f});
}

void FyMotionStreak::update(float dt) {
    for (Point& point : m_points) point.age += dt;
    m_points.erase(
        std::remove_if(m_points.begin(), m_points.end(), [this](const Point& p) { return p.age >= m_fade; }),
        m_points.end());
}

void FyMotionStreak::draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
                          uint8_t opacity, const engine::Color3B& color) {
    // The ribbon runs from the oldest point to where the node is now.
    std::vector<Point> path = m_points;
    // The head is added to a copy with age 0, so the ribbon reaches the node even when its last
    // move was too short to be stored.
    if (path.empty() || path.back().position.distance(m_position) > 0.01f)
        path.push_back(Point{m_position, 0.0f});
    if (path.size() < 2) return;

    Vec2 corners[4];  // bottom left, bottom right, top left, top right
    if (m_texture) engine::textureCornerCoords(m_texture, m_textureRect, m_textureRotated, corners);

    std::vector<engine::DrawVertex> vertices;
    vertices.reserve(path.size() * 2);
    const float half = m_stroke * 0.5f;
    for (size_t i = 0; i < path.size(); ++i) {
        // The direction at a point runs from its previous to its next neighbour, which smooths the
        // corners. The end points stand in for their own missing neighbour.
        const Vec2& prev = path[i == 0 ? 0 : i - 1].position;
        const Vec2& next = path[i + 1 < path.size() ? i + 1 : i].position;
        Vec2 along = next - prev;
        // Neighbours that coincide give no direction, and a zero vector can't be normalized, so a
        // horizontal one is used.
        if (along.lengthSquared() < 1e-6f) along = Vec2(1.0f, 0.0f);
        along = along.normalized();
        // A quarter turn of the direction, half a stroke long: along (1, 0) with stroke 10 gives
        // (0, 5).
        const Vec2 side(-along.y * half, along.x * half);
        // Points are in the parent's space; the node's own space is offset by its position.
        const Vec2 local = path[i].position - m_position;
        // Opacity falls linearly: a point aged 0.25 s with a fade of 1 s keeps 0.75 of it.
        const float fade = 1.0f - std::min(path[i].age / m_fade, 1.0f);
        const engine::Color4B tint(color, static_cast<uint8_t>(opacity * fade));
        // The picture is stretched once over the whole ribbon, by point index and not by length.
        // At least two points are left here, so the divisor is not zero.
        const float t = static_cast<float>(i) / static_cast<float>(path.size() - 1);
        const Vec2 texLeft = corners[0] + (corners[2] - corners[0]) * t;
        const Vec2 texRight = corners[1] + (corners[3] - corners[1]) * t;
        vertices.push_back({transform.apply(local + side), texLeft, tint});
        vertices.push_back({transform.apply(local - side), texRight, tint});
    }
    std::vector<int> indices;
    indices.reserve((path.size() - 1) * 6);
    for (int i = 0; i + 1 < static_cast<int>(path.size()); ++i) {
        const int a = 2 * i;
        // Each point owns vertices 2i and 2i + 1, and two triangles join it to the next point: i =
        // 1 gives (2, 3, 4) and (3, 5, 4).
        indices.insert(indices.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
    }
    renderer.drawTriangles(m_texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()), m_blendFunc, nullptr);
}
