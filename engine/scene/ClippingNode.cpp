/*
 * Clips the children to a stencil tree by a route chosen anew in each visit. `visit` first asks
 * `stencilClipRect` whether the stencil is a filled upright rectangle, and if so pushes one clip
 * rect. Otherwise `visitMasked` measures the stencil, draws the children offscreen inside its box,
 * clears the hidden pixels and composites the rest. To do so it visits the stencil with renderers
 * that measure, cover or cut instead of showing it. The stencil is no child, so life-cycle calls
 * are passed on by hand. `m_scratch` and `m_layer` are reused between frames.
 */
#include "engine/scene/ClippingNode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/render/OffscreenLayer.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/DrawNode.h"

namespace engine {

namespace {

// Draws what it is handed into another renderer as stencil coverage:
// - Coverage: in geometry mode every shape solid white whatever its colour; otherwise with
//   its texture and alpha, so that the threshold can be applied to what was drawn.
// - Cut: every shape erases what is under it to transparent (geometry mode only).
class StencilRenderer : public Renderer {
public:
    enum class Mode { Coverage, Cut };
    StencilRenderer(Renderer& target, Mode mode, bool geometryOnly, std::vector<DrawVertex>& scratch)
        : m_target(target), m_mode(mode), m_geometryOnly(geometryOnly), m_scratch(scratch) {}

    void drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc&, const ShaderProgram*) override {
        // The caller's vertices are read-only, so they are recoloured in a copy; the buffer
        // belongs to the node and keeps its capacity between calls.
        m_scratch.assign(vertices, vertices + vertexCount);
        bool cut = m_mode == Mode::Cut;
        for (DrawVertex& v : m_scratch) {
            // A vertex of alpha 128 becomes 255 in geometry mode and stays 128 otherwise.
            v.color = cut ? Color4B(0, 0, 0, 0) : Color4B(255, 255, 255, m_geometryOnly ? 255 : v.color.a);
        }
        // "One, zero" replaces the pixels outright, which is what cutting needs.
        const BlendFunc blend =
            cut ? BlendFunc{BlendFunc::ONE, BlendFunc::ZERO} : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        // Without a texture a shape covers its whole triangles, so transparent texels count too.
        // The shape's own blend and shader are dropped, as they could change the coverage.
        m_target.drawTriangles(cut || m_geometryOnly ? nullptr : texture, m_scratch.data(), vertexCount,
                               indices, indexCount, blend, nullptr);
    }
    // Passed on so that a stencil that clips itself covers no more than it would draw.
    void pushClipRect(const Rect& worldRect) override { m_target.pushClipRect(worldRect); }
    void popClipRect() override { m_target.popClipRect(); }
    Size designSize() const override { return m_target.designSize(); }

protected:
    void clear(const Color4B&) override {}

private:
    Renderer& m_target;
    Mode m_mode;
    bool m_geometryOnly;
    std::vector<DrawVertex>& m_scratch;
};

// Draws nothing; gathers the world bounds of what it is handed.
class BoundsRenderer : public Renderer {
public:
    explicit BoundsRenderer(Size design) : m_design(design) {}

    void drawTriangles(const Texture*, const DrawVertex* vertices, int vertexCount, const int*, int,
                       const BlendFunc&, const ShaderProgram*) override {
        // Takes every vertex, indexed or not, and ignores colour, so the bounds can be larger than
        // what is visible.
        for (int i = 0; i < vertexCount; ++i) {
            const Vec2& p = vertices[i].position;
            m_min = Vec2(std::min(m_min.x, p.x), std::min(m_min.y, p.y));
            m_max = Vec2(std::max(m_max.x, p.x), std::max(m_max.y, p.y));
        }
    }
    // Clips are ignored, so a stencil that clips itself is measured at full size, which can make
    // the box larger but not smaller.
    void pushClipRect(const Rect&) override {}
    void popClipRect() override {}
    Size designSize() const override { return m_design; }
    Rect bounds() const {
        // Min is still above max when no vertex came, and the empty rect then tells the callers
        // that nothing is drawn.
        if (m_max.x < m_min.x || m_max.y < m_min.y) return Rect();
        return Rect(m_min, Size(m_max.x - m_min.x, m_max.y - m_min.y));
    }

protected:
    void clear(const Color4B&) override {}

private:
    Size m_design;
    Vec2 m_min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    // `lowest()` and not `min()`, which for floats is the smallest positive value and would spoil
    // bounds that are all negative.
    Vec2 m_max{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
};

// Rects that merely touch give an empty rect: 0 to 10 and 10 to 20 share no width.
Rect intersection(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), y0 = std::max(a.getMinY(), b.getMinY());
    float x1 = std::min(a.getMaxX(), b.getMaxX()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool isEmpty(const Rect& r) {
    return r.size.width <= 0 || r.size.height <= 0;
}

// Half the cross product, made positive so that winding does not matter: (0,0), (4,0), (0,3) gives
// 12 / 2 = 6.
float triangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return std::fabs((b - a).cross(c - a)) * 0.5f;
}

// Tests the exact type: a subclass may draw something of its own, which `stencilTriangles` could
// not see.
bool isPlainNode(const Node* node) {
    return typeid(*node) == typeid(Node);
}

}  // namespace

ClippingNode::ClippingNode() : m_layer(std::make_unique<OffscreenLayer>()) {}

ClippingNode* ClippingNode::create() {
    return create(nullptr);
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* node = new ClippingNode();
    // Not autoreleased yet, so a failed node is deleted directly; the stencil is attached later
    // and needs no undoing.
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

// The header just declares `OffscreenLayer`, so the destructor must be defined here, where the
// `unique_ptr` sees the full type.
ClippingNode::~ClippingNode() {
    if (m_stencil) m_stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    // Setting the same stencil again does not make it leave and re-enter the stage.
    if (stencil == m_stencil) return;
    // Retained before the old one is let go, since the old stencil may be the only holder of the
    // new one.
    if (stencil) stencil->retain();
    if (m_stencil) {
        if (m_running) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
    // A stencil set while the node is running has missed `onEnter`, so it is entered here.
    if (m_stencil && m_running) m_stencil->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (m_stencil) m_stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (m_stencil) m_stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExit() {
    // The reverse of `onEnter`: the stencil leaves before the node itself does.
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil) m_stencil->cleanup();
    Node::cleanup();
}

// Walks the stencil tree with an explicit stack instead of recursion. Siblings come off in reverse
// order, which does not matter, as the caller needs just areas, bounds and alphas.
bool ClippingNode::stencilTriangles(const AffineTransform& world, std::vector<Vec2>* points,
                                    std::vector<uint8_t>* alphas) const {
    std::vector<Scratch::Pending>& pending = m_scratch.pending;
    pending.clear();
    pending.push_back({m_stencil, world});
    while (!pending.empty()) {
        Scratch::Pending entry = pending.back();
        pending.pop_back();
        // A hidden node takes its subtree with it, so even an unsupported type below it does not
        // force the mask.
        if (!entry.node->isVisible()) continue;
        AffineTransform transform = entry.parent * entry.node->nodeToParentTransform();
        if (const auto* shapes = dynamic_cast<const DrawNode*>(entry.node)) {
            for (const DrawVertex& v : shapes->triangles()) {
                points->push_back(transform.apply(v.position));
                alphas->push_back(v.color.a);
            }
        } else if (!isPlainNode(entry.node)) {
            return false;
        }
        for (const Node* child : entry.node->getChildren()) pending.push_back({child, transform});
    }
    return true;
}

bool ClippingNode::stencilClipRect(const AffineTransform& world, Rect* rect) const {
    std::vector<Vec2>& points = m_scratch.points;
    std::vector<uint8_t>& alphas = m_scratch.alphas;
    points.clear();
    alphas.clear();
    // Fewer than three points make no triangle; the mask route then finds an empty box and draws
    // no child.
    if (!stencilTriangles(world, &points, &alphas) || points.size() < 3) return false;
    if (m_alphaThreshold < 1.0f) {
        // At 0.5 the limit is 127.5, so a vertex of alpha 127 fails and 128 passes. One failing
        // vertex sends the stencil to the mask, since a single rect cannot leave out a part.
        float limit = m_alphaThreshold * 255.0f;
        for (uint8_t a : alphas) {
            if (a <= limit) return false;
        }
    }
    float x0 = std::numeric_limits<float>::max(), y0 = x0;
    float x1 = std::numeric_limits<float>::lowest(), y1 = x1;
    float area = 0.0f;
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        area += triangleArea(points[i], points[i + 1], points[i + 2]);
    }
    for (const Vec2& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Triangles that add up to their bounding box fill it (overlaps would add up to more).
    float boxArea = (x1 - x0) * (y1 - y0);
    // A 10 by 10 square gives 50 + 50 = 100 and matches its box; turned by 45 degrees its box is
    // about 200, so it is rejected. The slack, here 0.11, absorbs float rounding.
    if (std::fabs(area - boxArea) > 0.001f * boxArea + 0.01f) return false;
    *rect = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    // A hidden node keeps the `m_lastMethod` of its last shown visit.
    if (!m_visible) return;
    if (!m_stencil) {
        m_lastMethod = Method::None;
        Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    AffineTransform world = parentTransform * nodeToParentTransform();
    Rect clip;
    // An inverted stencil cannot go this way, because the outside of a rectangle is not a single
    // rectangle.
    if (!m_inverted && stencilClipRect(world, &clip)) {
        m_lastMethod = Method::ClipRect;
        renderer.pushClipRect(clip);
        Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        renderer.popClipRect();
        return;
    }
    m_lastMethod = Method::Mask;
    visitMasked(renderer, parentTransform, parentOpacity, parentColor);
}

void ClippingNode::visitChildrenClipped(Renderer& renderer, const Rect& clip,
                                        const AffineTransform& parentTransform, uint8_t parentOpacity,
                                        const Color3B& parentColor) {
    // Also drops a negative size, so the callers can pass bands that have no room on screen.
    if (isEmpty(clip)) return;
    renderer.pushClipRect(clip);
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.popClipRect();
}

void ClippingNode::visitMasked(Renderer& renderer, const AffineTransform& parentTransform,
                               uint8_t parentOpacity, const Color3B& parentColor) {
    const AffineTransform world = parentTransform * nodeToParentTransform();
    const Size design = renderer.designSize();
    const Rect screen(Vec2(), design);
    BoundsRenderer measure(design);
    // The stencil gets full opacity and white here and below, so fading or tinting the node leaves
    // the clip shape alone.
    m_stencil->visit(measure, world, 255, Color3B::WHITE);
    // Only the stencil's box needs the offscreen pass: outside it the children are either
    // hidden (normal) or shown as they are (inverted), which clip rects do at no cost.
    Rect box = pixelAligned(renderer, intersection(measure.bounds(), screen));
    if (m_inverted) {
        // The stencil draws nothing on screen, so there is no hole and the children need no clip.
        if (isEmpty(box)) {
            Node::visit(renderer, parentTransform, parentOpacity, parentColor);
            return;
        }
        // Two full-width bands and two beside the box, with no overlap, so translucent children
        // are not drawn twice. In a 480 by 320 design, a 200 by 100 box at (100, 50) gives
        // 480x170, 480x50, 100x100 and 180x100.
        const Rect bands[4] = {
            Rect(0, box.getMaxY(), design.width, design.height - box.getMaxY()),
            Rect(0, 0, design.width, box.getMinY()), Rect(0, box.getMinY(), box.getMinX(), box.size.height),
            Rect(box.getMaxX(), box.getMinY(), design.width - box.getMaxX(), box.size.height)};
        for (const Rect& band : bands)
            visitChildrenClipped(renderer, band, parentTransform, parentOpacity, parentColor);
    }
    // Reached when not inverted: with nothing of the stencil on screen, every child is hidden.
    if (isEmpty(box)) return;

    // One pixel more on each side, cut back by the clip rect, so that rounding in the backend
    // leaves no seam between the box and the bands around it.
    Rect region = pixelAligned(renderer, box, 1);
    Renderer* offscreen = m_layer->begin(renderer, region);
    if (!offscreen) {
        // Better an unclipped picture than none.
        if (!m_reportedNoTarget) log("ClippingNode: no offscreen target, drawing unclipped");
        m_reportedNoTarget = true;
        // If inverted, the bands are drawn by now, so filling the box completes the unclipped
        // picture.
        visitChildrenClipped(renderer, box, parentTransform, parentOpacity, parentColor);
        return;
    }
    Node::visit(*offscreen, parentTransform, parentOpacity, parentColor);
    const bool geometryOnly = m_alphaThreshold >= 1.0f;
    SDL_Surface* content = nullptr;
    if (m_inverted && geometryOnly) {
        // The common overlay with a hole: erase the stencil's shapes from the children.
        StencilRenderer cut(*offscreen, StencilRenderer::Mode::Cut, true, m_scratch.stencilVertices);
        m_stencil->visit(cut, world, 255, Color3B::WHITE);
        content = m_layer->readStraight(OffscreenLayer::Slot::Content);
    } else {
        // Read back before the layer begins again for the coverage pass. The two results use
        // separate slots, as both are needed together below.
        content = m_layer->readStraight(OffscreenLayer::Slot::Content);
        m_layer->begin(renderer, region);
        StencilRenderer coverage(*offscreen, StencilRenderer::Mode::Coverage, geometryOnly,
                                 m_scratch.stencilVertices);
        m_stencil->visit(coverage, world, 255, Color3B::WHITE);
        SDL_Surface* mask = m_layer->readStraight(OffscreenLayer::Slot::Mask);
        // Pixels are paired by position, so the sizes must match; if either read-back failed,
        // nothing is laid over the box.
        if (content && mask && content->w == mask->w && content->h == mask->h) {
            keepWhereStencilAllows(content, mask, geometryOnly);
        } else {
            content = nullptr;
        }
    }
    if (!content) return;
    renderer.pushClipRect(box);
    m_layer->composite(renderer, content);
    renderer.popClipRect();
}

void ClippingNode::keepWhereStencilAllows(SDL_Surface* content, SDL_Surface* mask, bool geometryOnly) const {
    // Alphas are whole numbers, so rounding down keeps the meaning: 0.5 gives 127, and 128 is the
    // first that counts. In geometry mode any coverage above 0 is enough.
    int threshold =
        geometryOnly ? 0 : static_cast<int>(std::floor(std::max(0.0f, m_alphaThreshold) * 255.0f));
    for (int y = 0; y < content->h; ++y) {
        // Rows are found through each surface's own `pitch`, as rows may be padded. A pixel is
        // four bytes with alpha last.
        uint8_t* c = static_cast<uint8_t*>(content->pixels) + y * content->pitch;
        const uint8_t* m = static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch;
        for (int x = 0; x < content->w; ++x, c += 4, m += 4) {
            bool inStencil = m[3] > threshold;
            // Equal flags mean hidden: outside the stencil when not inverted, inside it when
            // inverted.
            if (inStencil == m_inverted) c[0] = c[1] = c[2] = c[3] = 0;
        }
    }
}

Rect ClippingNode::touchClipRectInWorld() const {
    constexpr float kHuge = 1.0e9f;
    // Stands for no limit, from minus to plus 1e9 on both axes.
    const Rect everywhere(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
    if (!m_stencil || m_inverted) return everywhere;
    // Measured afresh on each call with the node's current transform, so the answer does not
    // depend on an earlier `visit`. Unlike the mask's box it is not cut to the screen.
    BoundsRenderer measure(Director::getInstance()->getDesignResolutionSize());
    m_stencil->visit(measure, nodeToWorldTransform(), 255, Color3B::WHITE);
    return measure.bounds();
}

}  // namespace engine
