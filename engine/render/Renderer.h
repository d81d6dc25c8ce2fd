#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Node;
class Texture;
class ShaderProgram;

// One corner of a triangle: position in world (design) units, y up; texture coordinates
// normalised to [0, 1] with (0, 0) at the top left of the texture; colour multiplies the texel
// (straight alpha: r, g, b are the tint, a the opacity).
struct DrawVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

// Draws what nodes hand it. Nodes describe themselves as triangles in world space; the
// renderer maps design units to the pixels of its target and draws through its backend.
// `drawScene` walks the tree (Node::visit) and draws every visible node in z order.
//
// The whole interface a node needs is: triangles (textured or solid) with a blend function
// and a program, a stack of clip rectangles, and the design size. The helpers below build
// triangles for the common shapes.
//
// Pictures are kept with straight alpha. Blend functions are read the way nodes have always
// set them: {ONE, ONE_MINUS_SRC_ALPHA} and {SRC_ALPHA, ONE_MINUS_SRC_ALPHA} both mean normal
// "over" drawing; a destination factor of ONE means additive (dst += src · alpha).
class Renderer {
public:
    virtual ~Renderer() = default;

    // Clears the target to the clear colour and draws the scene rooted at `root` (null: just
    // clears), then shows the frame where the backend has somewhere to show it.
    void drawScene(Node* root);
    void setClearColor(const Color4B& color) { m_clearColor = color; }
    const Color4B& getClearColor() const { return m_clearColor; }

    // Triangles with an optional texture (null: solid colour from the vertex colours).
    // `indices` may be null, in which case every three vertices form a triangle.
    virtual void drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                               const int* indices, int indexCount, const BlendFunc& blend,
                               const ShaderProgram* program) = 0;

    // A textured quad: the texture's pixel rect `textureRect` (top-left origin, in the picture's
    // own orientation; when `rotated` the atlas stores it turned 90° clockwise, covering
    // height × width texture pixels from the same origin) drawn over the node-space rect `quad`.
    // A quad with negative width or height draws the picture mirrored.
    void drawTextureRect(const Texture* texture, const Rect& textureRect, bool rotated, const Rect& quad,
                         const AffineTransform& transform, const Color4B& color, const BlendFunc& blend,
                         const ShaderProgram* program);
    // A solid polygon given in node space, convex or star-shaped around its first point.
    void drawSolidPolygon(const std::vector<Vec2>& points, const AffineTransform& transform,
                          const Color4B& color, const BlendFunc& blend) {
        drawSolidPolygon(points.data(), static_cast<int>(points.size()), transform, color, blend);
    }
    void drawSolidPolygon(const Vec2* points, int count, const AffineTransform& transform,
                          const Color4B& color, const BlendFunc& blend);
    // A solid rectangle in node space.
    void drawSolidRect(const Rect& rect, const AffineTransform& transform, const Color4B& color,
                       const BlendFunc& blend = BlendFunc::ALPHA_PREMULTIPLIED);

    // Clipping to a world-space rectangle, nestable (each level intersects the previous).
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;

    // Design size the target is mapped to (exact fit).
    virtual Size designSize() const = 0;

    // Counts drawTriangles calls since the last drawScene began (for tests and statistics).
    unsigned drawCallCount() const { return m_drawCalls; }

protected:
    virtual void clear(const Color4B& color) = 0;
    // Called after the scene has been drawn; a window backend presents the frame here.
    virtual void finishFrame() {}
    void countDrawCall() { ++m_drawCalls; }

private:
    Color4B m_clearColor{0, 0, 0, 255};
    unsigned m_drawCalls = 0;
    // Kept between polygons, so that a steady frame allocates nothing.
    std::vector<DrawVertex> m_polygonVertices;
    std::vector<int> m_polygonIndices;
};

// Texture coordinates of the four corners of a pixel rect, in the order bottom left, bottom
// right, top left, top right of the picture as it is shown.
void textureCornerCoords(const Texture* texture, const Rect& textureRect, bool rotated, Vec2 out[4]);

}  // namespace engine
