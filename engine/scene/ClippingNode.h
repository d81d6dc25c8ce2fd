#pragma once

#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"

struct SDL_Surface;

namespace engine {

class OffscreenLayer;

// Shows its children only where the stencil draws (or, inverted, only where it does not).
// The stencil is a node tree drawn with the clipping node's transform; it is not a child and
// is never shown itself.
//
// Alpha threshold: at 1 or above (the usual setting) every part of the stencil counts, even a
// shape drawn in a transparent colour; below 1 a stencil pixel counts where its alpha is above
// the threshold (0 … 1).
//
// How it draws: a stencil made only of draw nodes whose shapes fill an upright rectangle, not
// inverted, becomes a clip rectangle, which costs nothing. Anything else (polygons, circles,
// sprites, the inverted overlay with a hole) needs a mask, and only inside the box around
// what the stencil draws: outside it the children are hidden, or, inverted, drawn as they are
// through clip rects. Inside the box the children are drawn apart into a transparent
// offscreen target; there the stencil's shapes are erased from them (inverted, alpha
// threshold 1 or more), or drawn into a second pass whose coverage decides which child
// pixels stay; the result is laid over the frame. That works on every backend, the software
// renderer included (which has no stencil buffer and no blend mode for the job), at the cost
// of one or two read-backs of the box per frame.
class ClippingNode : public Node, public TouchClipRegion {
public:
    enum class Method { None, ClipRect, Mask };

    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    // Retained; entering and leaving the stage passes on to it.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    void setAlphaThreshold(float threshold) { m_alphaThreshold = threshold; }
    float getAlphaThreshold() const { return m_alphaThreshold; }
    void setInverted(bool inverted) { m_inverted = inverted; }
    bool isInverted() const { return m_inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               const Color3B& parentColor) override;
    // How the last visit clipped (for tests and statistics).
    Method lastMethod() const { return m_lastMethod; }

    // Touches inside the shown part: the box around what the stencil draws, or everywhere
    // when inverted (the hole is the caller's to test).
    Rect touchClipRectInWorld() const override;
    const char* typeName() const override { return "ClippingNode"; }

protected:
    ClippingNode();

private:
    // The stencil's shapes as world-space triangles; false when it holds anything but draw
    // nodes and plain nodes.
    bool stencilTriangles(const AffineTransform& world, std::vector<Vec2>* points,
                          std::vector<uint8_t>* alphas) const;
    bool stencilClipRect(const AffineTransform& world, Rect* rect) const;
    void visitMasked(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                     const Color3B& parentColor);
    void visitChildrenClipped(Renderer& renderer, const Rect& clip, const AffineTransform& parentTransform,
                              uint8_t parentOpacity, const Color3B& parentColor);
    // Clears every child pixel the stencil hides (outside it, or inside when inverted).
    void keepWhereStencilAllows(SDL_Surface* content, SDL_Surface* mask, bool geometryOnly) const;

    // What one visit works with, kept so that a steady frame allocates nothing.
    struct Scratch {
        struct Pending {
            const Node* node;
            AffineTransform parent;
        };
        std::vector<Pending> pending;
        std::vector<Vec2> points;
        std::vector<uint8_t> alphas;
        std::vector<DrawVertex> stencilVertices;
    };
    mutable Scratch m_scratch;

    Node* m_stencil = nullptr;
    float m_alphaThreshold = 1.0f;
    bool m_inverted = false;
    Method m_lastMethod = Method::None;
    std::unique_ptr<OffscreenLayer> m_layer;
    bool m_reportedNoTarget = false;
};

}  // namespace engine
