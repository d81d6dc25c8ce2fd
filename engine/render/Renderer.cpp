/*
 * Turns scenes and simple shapes into calls of the backend's drawTriangles. drawScene frames the
 * tree walk between the backend's clear and finishFrame, while the shape helpers transform
 * node-space corners to world space and hand over indexed triangles. Corner order is shared
 * between textureCornerCoords, drawTextureRect and kQuadIndices, so a change to one has to be made
 * in all three.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// Two triangles over the corners bottom left, bottom right, top left, top right.
constexpr int kQuadIndices[6] = {0, 1, 2, 1, 3, 2};
}  // namespace

// The count is reset before the clear, so it covers this frame's draws. The root starts from the
// identity transform, full opacity and white, and finishFrame runs even without a root, since a
// backend may put the clear off until then.
void Renderer::drawScene(Node* root) {
    m_drawCalls = 0;
    clear(m_clearColor);
    if (root) root->visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    finishFrame();
}

void textureCornerCoords(const Texture* texture, const Rect& textureRect, bool rotated, Vec2 out[4]) {
    // Without a texture, or with one of no size, the divisor is 1: the rect passes through
    // unscaled and nothing is divided by zero.
    float width = texture ? static_cast<float>(texture->getPixelsWide()) : 1.0f;
    float height = texture ? static_cast<float>(texture->getPixelsHigh()) : 1.0f;
    if (width <= 0 || height <= 0) width = height = 1.0f;
    float left = textureRect.origin.x / width;
    float top = textureRect.origin.y / height;
    if (!rotated) {
        float right = (textureRect.origin.x + textureRect.size.width) / width;
        float bottom = (textureRect.origin.y + textureRect.size.height) / height;
        out[0] = Vec2(left, bottom);
        out[1] = Vec2(right, bottom);
        out[2] = Vec2(left, top);
        out[3] = Vec2(right, top);
    } else {
        // Stored turned 90° clockwise: the picture's left edge runs along the region's top.
        float right = (textureRect.origin.x + textureRect.size.height) / width;
        float bottom = (textureRect.origin.y + textureRect.size.width) / height;
        out[0] = Vec2(left, top);
        out[1] = Vec2(left, bottom);
        out[2] = Vec2(right, top);
        out[3] = Vec2(right, bottom);
    }
}

void Renderer::drawTextureRect(const Texture* texture, const Rect& textureRect, bool rotated,
                               const Rect& quad, const AffineTransform& transform, const Color4B& color,
                               const BlendFunc& blend, const ShaderProgram* program) {
    // A null texture means solid colour to drawTriangles, so going on would paint a plain quad.
    if (!texture) return;
    Vec2 coords[4];
    textureCornerCoords(texture, textureRect, rotated, coords);
    const Vec2 corners[4] = {{quad.getMinX(), quad.getMinY()},
                             {quad.getMaxX(), quad.getMinY()},
                             {quad.getMinX(), quad.getMaxY()},
                             {quad.getMaxX(), quad.getMaxY()}};
    DrawVertex vertices[4];
    for (int i = 0; i < 4; ++i) vertices[i] = {transform.apply(corners[i]), coords[i], color};
    drawTriangles(texture, vertices, 4, kQuadIndices, 6, blend, program);
}

void Renderer::drawSolidPolygon(const Vec2* points, int count, const AffineTransform& transform,
                                const Color4B& color, const BlendFunc& blend) {
    if (!points || count < 3) return;
    // The backend gets pointers into these members, so its drawTriangles must not call
    // drawSolidPolygon on the same renderer.
    std::vector<DrawVertex>& vertices = m_polygonVertices;
    std::vector<int>& indices = m_polygonIndices;
    vertices.clear();
    indices.clear();
    for (int i = 0; i < count; ++i) vertices.push_back({transform.apply(points[i]), Vec2(), color});
    // A fan around the first point gives count - 2 triangles: four points make (0, 1, 2) and (0,
    // 2, 3).
    for (int i = 1; i + 1 < count; ++i) {
        indices.push_back(0);
        indices.push_back(i);
        indices.push_back(i + 1);
    }
    drawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                  static_cast<int>(indices.size()), blend, nullptr);
}

void Renderer::drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color,
                             const BlendFunc& blend) {
    // Listed around the outline, as the fan needs, not in the row order of kQuadIndices.
    const Vec2 corners[4] = {{rect.getMinX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMinY()},
                             {rect.getMaxX(), rect.getMaxY()},
                             {rect.getMinX(), rect.getMaxY()}};
    drawSolidPolygon(corners, 4, transform, color, blend);
}

}  // namespace engine
