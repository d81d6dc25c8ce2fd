#include "engine/scene/ClippingNode.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/render/OffscreenLayer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/DrawNode.h"

namespace engine {

namespace {

// Draws what it is handed into another renderer as coverage: in geometry mode every shape
// is solid white whatever its colour; otherwise textures and alpha are kept so that the
// threshold can be applied to what was drawn.
class StencilRenderer : public Renderer {
public:
    StencilRenderer(Renderer& target, bool geometryOnly) : m_target(target), m_geometryOnly(geometryOnly) {}

    void drawTriangles(const Texture* texture, const DrawVertex* vertices, int vertexCount,
                       const int* indices, int indexCount, const BlendFunc&, const ShaderProgram*) override {
        m_scratch.assign(vertices, vertices + vertexCount);
        for (DrawVertex& v : m_scratch) {
            v.color = Color4B(255, 255, 255, m_geometryOnly ? 255 : v.color.a);
        }
        m_target.drawTriangles(m_geometryOnly ? nullptr : texture, m_scratch.data(), vertexCount, indices,
                               indexCount, BlendFunc::ALPHA_NON_PREMULTIPLIED, nullptr);
    }
    void pushClipRect(const Rect& worldRect) override { m_target.pushClipRect(worldRect); }
    void popClipRect() override { m_target.popClipRect(); }
    Size designSize() const override { return m_target.designSize(); }

protected:
    void clear(const Color4B&) override {}

private:
    Renderer& m_target;
    bool m_geometryOnly;
    std::vector<DrawVertex> m_scratch;
};

float triangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return std::fabs((b - a).cross(c - a)) * 0.5f;
}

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
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->setStencil(stencil);
    node->autorelease();
    return node;
}

ClippingNode::~ClippingNode() {
    if (m_stencil) m_stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == m_stencil) return;
    if (stencil) stencil->retain();
    if (m_stencil) {
        if (m_running) m_stencil->onExit();
        m_stencil->release();
    }
    m_stencil = stencil;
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
    if (m_stencil) m_stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (m_stencil) m_stencil->cleanup();
    Node::cleanup();
}

bool ClippingNode::stencilTriangles(const AffineTransform& world, std::vector<Vec2>* points,
                                    std::vector<uint8_t>* alphas) const {
    struct Entry {
        const Node* node;
        AffineTransform parent;
    };
    std::vector<Entry> pending{{m_stencil, world}};
    while (!pending.empty()) {
        Entry entry = pending.back();
        pending.pop_back();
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
    std::vector<Vec2> points;
    std::vector<uint8_t> alphas;
    if (!stencilTriangles(world, &points, &alphas) || points.size() < 3) return false;
    if (m_alphaThreshold < 1.0f) {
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
    if (std::fabs(area - boxArea) > 0.001f * boxArea + 0.01f) return false;
    *rect = Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         const Color3B& parentColor) {
    if (!m_visible) return;
    if (!m_stencil) {
        m_lastMethod = Method::None;
        Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    AffineTransform world = parentTransform * nodeToParentTransform();
    Rect clip;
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

void ClippingNode::visitMasked(Renderer& renderer, const AffineTransform& parentTransform,
                               uint8_t parentOpacity, const Color3B& parentColor) {
    Renderer* offscreen = m_layer->begin(renderer);
    if (!offscreen) {
        // Better an unclipped picture than none.
        if (!m_reportedNoTarget) log("ClippingNode: no offscreen target, drawing unclipped");
        m_reportedNoTarget = true;
        Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    Node::visit(*offscreen, parentTransform, parentOpacity, parentColor);
    SDL_Surface* content = m_layer->readStraight();

    m_layer->begin(renderer);
    bool geometryOnly = m_alphaThreshold >= 1.0f;
    StencilRenderer stencilPass(*offscreen, geometryOnly);
    m_stencil->visit(stencilPass, parentTransform * nodeToParentTransform(), 255, Color3B::WHITE);
    SDL_Surface* mask = m_layer->readStraight();

    if (content && mask && content->w == mask->w && content->h == mask->h) {
        int threshold =
            geometryOnly ? 0 : static_cast<int>(std::floor(std::max(0.0f, m_alphaThreshold) * 255.0f));
        for (int y = 0; y < content->h; ++y) {
            uint8_t* c = static_cast<uint8_t*>(content->pixels) + y * content->pitch;
            const uint8_t* m = static_cast<const uint8_t*>(mask->pixels) + y * mask->pitch;
            for (int x = 0; x < content->w; ++x, c += 4, m += 4) {
                bool inStencil = m[3] > threshold;
                if (inStencil == m_inverted) c[0] = c[1] = c[2] = c[3] = 0;
            }
        }
        m_layer->composite(renderer, content);
    }
    if (content) SDL_FreeSurface(content);
    if (mask) SDL_FreeSurface(mask);
}

Rect ClippingNode::touchClipRectInWorld() const {
    constexpr float kHuge = 1.0e9f;
    const Rect everywhere(-kHuge, -kHuge, 2 * kHuge, 2 * kHuge);
    if (!m_stencil || m_inverted) return everywhere;
    std::vector<Vec2> points;
    std::vector<uint8_t> alphas;
    if (!stencilTriangles(nodeToWorldTransform(), &points, &alphas) || points.empty()) return everywhere;
    float x0 = points[0].x, y0 = points[0].y, x1 = x0, y1 = y0;
    for (const Vec2& p : points) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace engine
