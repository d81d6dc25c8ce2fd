/*
 * Draws a dark layer with a round hole over the whole window, puts a text near the hole and
 * decides which touches pass. init builds the tree once: an inverted clipping node holds the dim
 * layer, and its stencil is the polygon that drawCircle replaces. The circle, the text and the box
 * to avoid can be set in any order after init, since each setter places the label again from the
 * stored values.
 */
#include "FyMaskLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"

namespace {
// Tied to kCirclePoints: 1000 steps of this size close the circle, so the two must change
// together.
constexpr float kStepRadians = 0.0062831854f;  // a thousandth of a turn
constexpr uint8_t kDimOpacity = 190;
constexpr float kLabelSize = 30.0f;
}  // namespace

FyMaskLayer::FyMaskLayer() : FyModalLayer(kDialogPriority) {}

FyMaskLayer* FyMaskLayer::create() {
    auto* layer = new FyMaskLayer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool FyMaskLayer::init() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The layer's own colour is fully transparent; the darkness comes from the child under the
    // clipping node, where a hole can be cut.
    if (!initWithColor(engine::Color4B(0, 0, 0, 0), win.width, win.height)) return false;

    engine::ClippingNode* clip = engine::ClippingNode::create();
    clip->setInverted(true);
    // Above any alpha: the stencil's shape itself, not its transparency, cuts the hole.
    clip->setAlphaThreshold(1000.5f);
    addChild(clip, 1);

    m_pDimLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity));
    clip->addChild(m_pDimLayer);

    engine::Node* stencil = engine::Node::create();
    stencil->setPosition(0, 0);
    m_pStencil = engine::DrawNode::create();
    stencil->addChild(m_pStencil);
    clip->setStencil(stencil);

    m_pLabel = engine::LabelTTF::create("LEFT", "", kLabelSize);
    addChild(m_pLabel, 10);
    return true;
}

void FyMaskLayer::drawCircle(float radius, const engine::Vec2& centre) {
    m_fRadius = radius;
    m_center = centre;
    std::vector<engine::Vec2> points(kCirclePoints);
    for (int i = 0; i < kCirclePoints; ++i) {
        const float a = static_cast<float>(i) * kStepRadians;
        points[i] = engine::Vec2(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    }
    // The old polygon goes first, or the former hole would stay open beside the new one.
    m_pStencil->clear();
    const engine::Color4F clear(0, 0, 0, 0);
    m_pStencil->drawPolygon(points, clear, 0.0f, clear);
    placeLabel();
}

void FyMaskLayer::setLabelClearOf(const engine::Rect& box) {
    m_clearOf = box;
    placeLabel();
}

void FyMaskLayer::setString(const std::string& text) {
    m_pLabel->setString(text);
    placeLabel();
}

// Above the circle, over its centre, but moved sideways as far as needed to stay on the screen:
// the buttons near the screen's edges would otherwise push the hint off it.
void FyMaskLayer::placeLabel() {
    const float width = m_pLabel->getContentSize().width;
    const float screen = engine::Director::getInstance()->getWinSize().width;
    float x = m_center.x;
    // On a screen 960 wide a hint 300 wide keeps its centre between 160 and 800. One too wide for
    // both margins is centred on the screen, wherever the circle is.
    if (width + 2 * kLabelMargin <= screen) {
        x = std::max(x, kLabelMargin + width / 2);
        x = std::min(x, screen - kLabelMargin - width / 2);
    } else {
        x = screen / 2;
    }
    m_pLabel->setPosition(x, m_center.y + m_fRadius + kLabelGap);
    // Only the height changes here, so the sideways limits above still hold. With the box's top at
    // 400 and a hint 40 high, the hint's centre goes to 400 + 10 + 20 = 430.
    if (m_clearOf.size.width > 0 && m_clearOf.size.height > 0) {
        const engine::Size size = m_pLabel->getContentSize();
        const engine::Rect label(x - size.width / 2, m_pLabel->getPositionY() - size.height / 2, size.width,
                                 size.height);
        if (label.intersectsRect(m_clearOf))
            m_pLabel->setPositionY(m_clearOf.getMaxY() + kLabelMargin + size.height / 2);
    }
}

// The layer itself stays on: hidden, it still holds every touch until the next step.
void FyMaskLayer::setVisible(bool visible) {
    m_pDimLayer->setVisible(visible);
    m_pLabel->setVisible(visible);
}

// Reads the dim layer, not the node's own visibility, which setVisible leaves alone.
bool FyMaskLayer::isDimmed() const {
    return m_pDimLayer->isVisible();
}

bool FyMaskLayer::onTouchBegan(engine::Touch* touch) {
    if (!m_pDimLayer->isVisible()) return true;
    const engine::Vec2 at = touch->getLocation();
    const float dx = at.x - m_center.x;
    const float dy = at.y - m_center.y;
    // True keeps the touch here; one exactly on the circle's edge counts as outside.
    return std::sqrt(dx * dx + dy * dy) >= m_fRadius;
}
