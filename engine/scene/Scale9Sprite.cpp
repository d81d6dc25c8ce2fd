/*
 * Draws a stretchable picture by cutting a texture region into three columns and three rows and
 * drawing up to nine textured quads. The factories load or look up a texture and pass through one
 * helper, which hands back an autoreleased sprite or null. Drawing keeps no cached geometry: each
 * draw recomputes the cuts from the region, the cap insets and the current content size, so a
 * change to any of these shows at the next draw.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/TextureRegion.h"

namespace engine {

// Initialisation takes the sprite's own reference to the texture, which the destructor gives back.
// A sprite that fails to initialise is deleted here before it reaches the autorelease pool.
Scale9Sprite* Scale9Sprite::createWith(Texture* texture, const Rect& rect, bool rotated,
                                       const Rect& capInsets) {
    if (!texture) return nullptr;
    auto* sprite = new Scale9Sprite();
    if (!sprite->initWithTexture(texture, rect, rotated, capInsets)) {
        delete sprite;
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Scale9Sprite* Scale9Sprite::create(const std::string& file) {
    return create(file, Rect(), Rect());
}

Scale9Sprite* Scale9Sprite::create(const Rect& capInsets, const std::string& file) {
    return create(file, Rect(), capInsets);
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& rect, const Rect& capInsets) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    // A rect without a positive width and height means the whole texture, which is how the
    // file-only overloads ask for it.
    Rect region =
        rect.size.width > 0 && rect.size.height > 0 ? rect : Rect(Vec2(), texture->getContentSize());
    return createWith(texture, region, false, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    return createWith(frame->getTexture(), frame->getRect(), frame->isRotated(), capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->spriteFrameByName(name), capInsets);
}

Scale9Sprite::~Scale9Sprite() {
    if (m_texture) m_texture->release();
}

bool Scale9Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets) {
    if (!Node::init() || !texture) return false;
    // Retained before the old texture is released, so initialising again with the same texture
    // cannot drop its last reference.
    texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    m_rect = rect;
    m_rotated = rotated;
    m_capInsets = capInsets;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(rect.size);
    return true;
}

// Works on one axis at a time; draw() calls it once for widths and once for heights. For a 30
// pixel picture with a cap rect starting at 10 and 10 long, drawn 100 wide, picture becomes 10,
// 10, 10 and drawn becomes 10, 80, 10.
void Scale9Sprite::columns(float pictureSize, float capStart, float capLength, float drawnSize,
                           float picture[3], float drawn[3]) const {
    if (capLength <= 0.0f && capStart <= 0.0f) {
        capStart = pictureSize / 3.0f;
        capLength = pictureSize / 3.0f;
    }
    // The clamps keep the three picture parts non-negative and summing to pictureSize. With a size
    // of 30, a start of 25 and a length of 10, the length is cut to 5 and the last part is 0.
    capStart = std::clamp(capStart, 0.0f, pictureSize);
    capLength = std::clamp(capLength, 0.0f, pictureSize - capStart);
    picture[0] = capStart;
    picture[1] = capLength;
    picture[2] = pictureSize - capStart - capLength;
    float caps = picture[0] + picture[2];
    if (drawnSize >= caps) {
        drawn[0] = picture[0];
        drawn[1] = drawnSize - caps;
        drawn[2] = picture[2];
    } else {
        // Too small for the caps: shrink them alike and drop the middle.
        float shrink = caps > 0.0f ? drawnSize / caps : 0.0f;
        // With caps of 10 and 10 and a drawn size of 10, shrink is 0.5 and the parts become 5, 0,
        // 5.
        drawn[0] = picture[0] * shrink;
        drawn[1] = 0.0f;
        drawn[2] = picture[2] * shrink;
    }
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                        const Color3B& color) {
    if (!m_texture || m_contentSize.width <= 0 || m_contentSize.height <= 0) return;
    float pictureW[3], drawnW[3], pictureH[3], drawnH[3];
    columns(m_rect.size.width, m_capInsets.origin.x, m_capInsets.size.width, m_contentSize.width, pictureW,
            drawnW);
    columns(m_rect.size.height, m_capInsets.origin.y, m_capInsets.size.height, m_contentSize.height, pictureH,
            drawnH);
    Color4B tint(color, opacity);
    // Rows are counted from the picture's top, which is drawn at the top of the node (y up).
    float pictureY = 0.0f, drawnTop = m_contentSize.height;
    for (int row = 0; row < 3; ++row) {
        float pictureX = 0.0f, drawnX = 0.0f;
        for (int col = 0; col < 3; ++col) {
            // Empty parts are skipped, but the positions below still advance, so later parts land
            // where they belong.
            if (pictureW[col] > 0 && pictureH[row] > 0 && drawnW[col] > 0 && drawnH[row] > 0) {
                Rect part(pictureX, pictureY, pictureW[col], pictureH[row]);
                // A quad's origin is its bottom edge, hence the subtraction. For a height of 100
                // with caps of 10, the rows start at y 90, 10 and 0.
                Rect quad(drawnX, drawnTop - drawnH[row], drawnW[col], drawnH[row]);
                renderer.drawTextureRect(m_texture, textureSubRect(m_rect, m_rotated, part), m_rotated, quad,
                                         transform, tint, m_blendFunc, nullptr);
            }
            pictureX += pictureW[col];
            drawnX += drawnW[col];
        }
        pictureY += pictureH[row];
        drawnTop -= drawnH[row];
    }
}

}  // namespace engine
