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
// normalised to [0, 1] with (0, 0) at the top left of the texture; colour multiplies the texel.
struct DrawVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

// Draws what nodes hand it. Nodes describe themselves as triangles in world space; the
// renderer maps design units to the pixels of its target and draws through its backend.
// `drawScene` walks the tree (Node::visit) and draws every visible node in z order.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Clears the target and draws the scene rooted at `root`.
    void drawScene(Node* root);

    // Triangles with an optional texture (null: solid colour from the vertex colours).
    // `indices` may be null, in which case every three vertices form a triangle.
    virtual void drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                               const int* indices, int indexCount, const BlendFunc& blend,
                               const ShaderProgram* program) = 0;

    // A textured quad: the texture's pixel rect `textureRect` (top-left origin; `rotated` when
    // the atlas stores it turned 90° clockwise) drawn over the node-space rect `quad`.
    void drawTextureRect(const Texture* texture, const Rect& textureRect, bool rotated, const Rect& quad,
                         const AffineTransform& transform, const Color4B& color, const BlendFunc& blend,
                         const ShaderProgram* program);
    // A solid convex or concave-free polygon given in node space.
    void drawSolidPolygon(const std::vector<Vec2>& points, const AffineTransform& transform,
                          const Color4B& color, const BlendFunc& blend);

    // Clipping to a world-space rectangle, nestable (each level intersects the previous).
    virtual void pushClipRect(const Rect& worldRect) = 0;
    virtual void popClipRect() = 0;

    // Design size the target is mapped to (exact fit).
    virtual Size designSize() const = 0;

protected:
    virtual void clear(const Color4B& color) = 0;
};

}  // namespace engine
