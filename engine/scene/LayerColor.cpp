/*
 * Fills a rectangle with a single blended colour. The create and init variants all lead to the
 * three-argument initWithColor, which splits the colour into the node's colour and opacity fields
 * and sets the size; draw then works from that size and from the colour and opacity handed to it.
 */
#include "engine/scene/LayerColor.h"

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"

namespace engine {

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    return initWithColor(Color4B(0, 0, 0, 0));
}

bool LayerColor::initWithColor(const Color4B& color) {
    Size window = Director::getInstance()->getWinSize();
    return initWithColor(color, window.width, window.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Qualified because a plain init() is the virtual one, which would lead back here without end.
    if (!Layer::init()) return false;
    // Color4B(255, 0, 0, 128) becomes colour (255, 0, 0) with opacity 128.
    m_color = Color3B(color.r, color.g, color.b);
    m_opacity = color.a;
    // Must follow Layer::init, which sets the window size.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                      const Color3B& color) {
    if (opacity == 0 || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    const float w = m_contentSize.width;
    const float h = m_contentSize.height;
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)};
    renderer.drawSolidPolygon(corners, 4, transform, Color4B(color, opacity), m_blendFunc);
}

}  // namespace engine
