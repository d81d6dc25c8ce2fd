/*
 * Draws a fading textured ribbon along the path a node has taken. Each update ages the stored
 * points, drops the expired ones and may store the current position; each visit turns the points
 * into a triangle strip's worth of vertices and indices and sends them to the renderer. Points are
 * stored in the parent's space, so they stay put when the node moves. The vertex, index and path
 * buffers are members that are refilled on each build.
 */
#include "engine/scene/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   const std::string& textureFile) {
    // A missing picture still gives a (plain) streak; the cache has logged the name.
    return create(fade, minSegment, stroke, color, TextureCache::getInstance()->addImage(textureFile));
}

MotionStreak* MotionStreak::create(float fade, float minSegment, float stroke, const Color3B& color,
                                   Texture* texture) {
    auto* streak = new MotionStreak();
    if (!streak->initWithFade(fade, minSegment, stroke, color, texture)) {
        delete streak;
        return nullptr;
    }
    streak->autorelease();
    return streak;
}

MotionStreak* MotionStreak::createWithSpriteFrame(float fade, float minSegment, float stroke,
                                                  const Color3B& color, SpriteFrame* frame) {
    MotionStreak* streak = create(fade, minSegment, stroke, color, frame ? frame->getTexture() : nullptr);
    // The region must be set after the texture, because setTexture clears it. A null frame gives a
    // streak without a texture.
    if (streak && frame) streak->setTextureRect(frame->getRect(), frame->isRotated());
    return streak;
}

MotionStreak::~MotionStreak() {
    if (m_texture) m_texture->release();
}

bool MotionStreak::initWithFade(float fade, float minSegment, float stroke, const Color3B& color,
                                Texture* texture) {
    if (!Node::init()) return false;
    m_fade = fade;
    m_minSegment = minSegment;
    m_stroke = stroke;
    setColor(color);
    setTexture(texture);
    // Without the scheduled update no points would be stored and no ribbon could form.
    scheduleUpdate();
    return true;
}

void MotionStreak::setTexture(Texture* texture) {
    if (texture == m_texture) return;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    // The old region was in pixels of the old texture, so the new texture starts out whole.
    // Setting the same texture again returns earlier and keeps the region.
    m_textureRect = Rect();
    m_textureRotated = false;
}

void MotionStreak::setTextureRect(const Rect& rect, bool rotated) {
    m_textureRect = rect;
    m_textureRotated = rotated;
}

// Without a texture or a region the 0..1 inputs are used directly and cover the whole texture. For
// a turned 40 x 20 picture at (100, 50) in a 200 x 200 atlas, across 0 and along 0 land on pixel
// (120, 50), giving (0.6, 0.25); across 1 and along 1 land on (100, 90), giving (0.5, 0.45).
Vec2 MotionStreak::texCoordAt(float across, float along) const {
    if (!m_texture || m_textureRect.size.width <= 0 || m_textureRect.size.height <= 0)
        return Vec2(across, along);
    float width = static_cast<float>(m_texture->getPixelsWide());
    float height = static_cast<float>(m_texture->getPixelsHigh());
    if (width <= 0 || height <= 0) return Vec2(across, along);
    const Rect& r = m_textureRect;
    // The rect has the picture's own size; a frame stored turned 90° clockwise covers a region
    // as wide as the picture is high, its x running down the atlas and its y leftwards.
    Vec2 pixel = m_textureRotated
                     ? Vec2(r.getMinX() + (1.0f - along) * r.size.height, r.getMinY() + across * r.size.width)
                     : Vec2(r.getMinX() + across * r.size.width, r.getMinY() + along * r.size.height);
    return Vec2(pixel.x / width, pixel.y / height);
}

void MotionStreak::reset() {
    // With no points left, the next update stores the current position whatever the distance.
    m_points.clear();
}

void MotionStreak::update(float dt) {
    for (Point& p : m_points) p.age += dt;
    // Points are kept oldest first, so the expired ones are a prefix.
    auto firstAlive =
        std::find_if(m_points.begin(), m_points.end(), [this](const Point& p) { return p.age < m_fade; });
    // Expiry runs before the new point is considered, so a streak that stands still loses its
    // whole tail, then stores a fresh point at the same place.
    m_points.erase(m_points.begin(), firstAlive);
    // With a minimum segment of 10 and a point kept at x = 0, moving to 6 stores nothing and
    // moving to 12 stores a point. New points go at the end with age 0, which keeps the list
    // oldest first.
    if (m_points.empty() || m_points.back().position.distance(m_position) >= m_minSegment) {
        m_points.push_back({m_position, 0.0f});
    }
}

void MotionStreak::buildRibbon(const AffineTransform& parentTransform, uint8_t opacity,
                               const Color3B& color) {
    // Cleared before the early return below, so a path too short to draw leaves no old triangles
    // for visit to send.
    m_vertices.clear();
    m_indices.clear();
    std::vector<Point>& path = m_path;
    path.assign(m_points.begin(), m_points.end());
    // The head joins the ribbon to the node between stored points. It is left out when it equals
    // the last point, since a segment of no length has no direction.
    if (path.empty() || path.back().position != m_position) path.push_back({m_position, 0.0f});
    if (path.size() < 2) return;
    float half = m_stroke * 0.5f;
    int n = static_cast<int>(path.size());
    for (int i = 0; i < n; ++i) {
        // The ribbon's width is square to the path, averaged over the two neighbouring segments.
        Vec2 before = path[std::max(0, i - 1)].position;
        Vec2 after = path[std::min(n - 1, i + 1)].position;
        // At either end one neighbour is the point itself, so the direction comes from the single
        // segment there.
        Vec2 along = (after - before).normalized();
        // A quarter turn of the direction, half a stroke long. For a path heading right with a
        // stroke of 10 this is (0, 5), so the edges lie 5 above and 5 below the path.
        Vec2 across(-along.y * half, along.x * half);
        // With a fade of 2, an age of 0.5 leaves 0.75 of the life, and an opacity of 200 becomes
        // an alpha of 150. The clamp covers points older than a fade time shortened since the last
        // update, and a fade of zero gives no life instead of a division by zero.
        float life = m_fade > 0.0f ? std::clamp(1.0f - path[i].age / m_fade, 0.0f, 1.0f) : 0.0f;
        auto alpha = static_cast<uint8_t>(std::lround(life * static_cast<float>(opacity)));
        Color4B vertexColor(color, alpha);
        // Spread by point number, not by distance: five points get 0, 0.25, 0.5, 0.75 and 1. At
        // least two points are certain here, so the divisor is not zero.
        float v = static_cast<float>(i) / static_cast<float>(n - 1);
        m_vertices.push_back(
            {parentTransform.apply(path[i].position + across), texCoordAt(0, v), vertexColor});
        m_vertices.push_back(
            {parentTransform.apply(path[i].position - across), texCoordAt(1, v), vertexColor});
        if (i > 0) {
            int base = (i - 1) * 2;
            // Each point adds two vertices, so point i joins to the pair before it. For i = 1 the
            // triangles are 0, 1, 2 and 1, 3, 2, which share the edge between 1 and 2.
            m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base + 1, base + 3, base + 2});
        }
    }
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!m_visible) return;
    // Uses the parent's transform alone, because the points already include this node's position;
    // its own scale and rotation do not affect the ribbon.
    buildRibbon(parentTransform, displayedOpacity(parentOpacity), displayedColor(parentColor));
    if (!m_indices.empty()) {
        renderer.drawTriangles(m_texture, m_vertices.data(), static_cast<int>(m_vertices.size()),
                               m_indices.data(), static_cast<int>(m_indices.size()), m_blendFunc, nullptr);
    }
    // Runs after the ribbon is sent and takes the parent's original values, not the displayed ones
    // worked out for the ribbon.
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
}

}  // namespace engine
