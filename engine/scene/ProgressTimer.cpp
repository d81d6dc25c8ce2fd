/*
 * Draws a cut-out of a sprite's picture whose size follows a percentage. The setters clamp their
 * input, barRect turns percentage, midpoint and change rate into a rectangle in the content box,
 * and draw maps that rectangle back to the matching piece of the sprite's texture. The sprite is
 * retained but not added as a child: it serves as the source of texture, colour, opacity, blend
 * function and shader.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureRegion.h"
#include "engine/scene/Sprite.h"

namespace engine {

namespace {

Vec2 clamp01(const Vec2& v) {
    return Vec2(std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f));
}

// The shown interval along one axis, in fractions: `extent` wide around `mid`, moved back
// inside [0, 1] when it sticks out.
void barInterval(float mid, float extent, float& low, float& high) {
    // Mid 0 with extent 0.3 gives -0.15 to 0.15, moved to 0 to 0.3; mid 1 gives 0.85 to 1.15,
    // moved to 0.7 to 1. The width survives the move, so the bar grows away from the edge.
    low = mid - extent * 0.5f;
    high = mid + extent * 0.5f;
    if (low < 0.0f) {
        high -= low;
        low = 0.0f;
    }
    if (high > 1.0f) {
        low -= high - 1.0f;
        high = 1.0f;
    }
    // Rounding in the subtraction above can leave low a hair under 0 when the extent is close to
    // 1.
    low = std::max(low, 0.0f);
}

// Rectangles that merely touch count as not overlapping and give the default Rect.
Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
    float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
    if (x1 <= x0 || y1 <= y0) return Rect();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    if (m_sprite) m_sprite->release();
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setSprite(sprite);
    return m_sprite != nullptr;
}

// Holds one reference to the current sprite, dropped here or in the destructor. The new sprite is
// retained before the old one is released. The content size is taken at this moment, so a later
// change of the sprite's size is not followed, and setting the same sprite again does not refresh
// it.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite == m_sprite) return;
    if (sprite) sprite->retain();
    if (m_sprite) m_sprite->release();
    m_sprite = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setType(Type type) {
    if (type == Type::Radial && m_type != Type::Radial) log("ProgressTimer: radial timers are drawn as bars");
    m_type = type;
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    m_midpoint = clamp01(midpoint);
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    m_barChangeRate = clamp01(rate);
}

Rect ProgressTimer::barRect() const {
    if (!m_sprite || m_percentage <= 0.0f) return Rect();
    // A rate between 0 and 1 keeps part of the axis shown from the start: rate 0.5 at 40 % gives
    // 0.5 + 0.4 * 0.5 = 0.7 of the length.
    float alpha = m_percentage / 100.0f;
    // An axis that does not change stays whole; one that does grows with the percentage.
    float extentX = (1.0f - m_barChangeRate.x) + alpha * m_barChangeRate.x;
    float extentY = (1.0f - m_barChangeRate.y) + alpha * m_barChangeRate.y;
    float x0, x1, y0, y1;
    barInterval(m_midpoint.x, extentX, x0, x1);
    barInterval(m_midpoint.y, extentY, y0, y1);
    // Snapped to 1/256 unit: a bar of 30 % of 20 must be 6 wide, not 5.9999995, which a
    // backend that truncates rect sizes would draw one pixel short.
    auto snap = [](float v) { return std::round(v * 256.0f) / 256.0f; };
    const Size& size = m_contentSize;
    float left = snap(x0 * size.width), right = snap(x1 * size.width);
    float bottom = snap(y0 * size.height), top = snap(y1 * size.height);
    return Rect(left, bottom, right - left, top - bottom);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                         const Color3B& color) {
    if (!m_sprite || !m_sprite->getTexture()) return;
    // A flipped sprite's quad runs backwards; the bar is drawn unflipped.
    Rect quad = m_sprite->quadRect();
    // A quad at x 20 with width -20 becomes one at x 0 with width 20, as the overlap below needs
    // positive sizes.
    if (quad.size.width < 0) quad = Rect(quad.getMaxX(), quad.origin.y, -quad.size.width, quad.size.height);
    if (quad.size.height < 0) quad = Rect(quad.origin.x, quad.getMaxY(), quad.size.width, -quad.size.height);
    // The bar is measured in the content box, which the sprite's quad need not fill, so only their
    // overlap has picture to show.
    Rect shown = intersect(barRect(), quad);
    if (shown.size.width <= 0 || shown.size.height <= 0 || quad.size.width <= 0 || quad.size.height <= 0)
        return;
    // The shown part of the quad, as a part of the picture (top-left origin).
    const Rect& texRect = m_sprite->getTextureRect();
    float sx = texRect.size.width / quad.size.width;
    float sy = texRect.size.height / quad.size.height;
    // Node y runs up and picture y runs down, so the offset is taken from the top edges: the
    // lowest 5 of a quad 20 high start at picture row 15 when sy is 1.
    Rect part((shown.getMinX() - quad.getMinX()) * sx, (quad.getMaxY() - shown.getMaxY()) * sy,
              shown.size.width * sx, shown.size.height * sy);
    const Color3B& tint = m_sprite->getColor();
    // Bytes multiplied as fractions of 255, so 255 leaves the other factor unchanged and 128 with
    // 128 gives 64.
    Color4B drawColor(static_cast<uint8_t>(tint.r * color.r / 255),
                      static_cast<uint8_t>(tint.g * color.g / 255),
                      static_cast<uint8_t>(tint.b * color.b / 255),
                      static_cast<uint8_t>(static_cast<unsigned>(m_sprite->getOpacity()) * opacity / 255u));
    bool rotated = m_sprite->isTextureRectRotated();
    renderer.drawTextureRect(m_sprite->getTexture(), textureSubRect(texRect, rotated, part), rotated, shown,
                             transform, drawColor, m_sprite->getBlendFunc(), m_sprite->getShaderProgram());
}

}  // namespace engine
