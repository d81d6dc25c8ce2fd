/*
 * Builds autoreleased frames that each hold a reference to their texture. The other create
 * overloads and clone go through the five-argument create, while setTexture and the destructor
 * balance the texture's count.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
    // Treats the picture as untrimmed: a 40 × 30 rect also gives an original size of 40 × 30.
    return create(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                 const Size& originalSize) {
    auto* frame = new SpriteFrame();
    frame->setTexture(texture);
    frame->m_rect = rect;
    frame->m_rotated = rotated;
    frame->m_offset = offset;
    frame->m_originalSize = originalSize;
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    return texture ? create(texture, rect) : nullptr;
}

SpriteFrame::~SpriteFrame() {
    if (m_texture) m_texture->release();
}

void SpriteFrame::setTexture(Texture* texture) {
    // Setting the current texture again leaves its count alone; null just drops the old one.
    if (texture == m_texture) return;
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

bool SpriteFrame::isSameAs(const SpriteFrame* other) const {
    // Textures compare by pointer, so two textures with identical pixels still differ.
    return other && other->m_texture == m_texture && other->m_rect == m_rect &&
           other->m_rotated == m_rotated && other->m_offset == m_offset &&
           other->m_originalSize == m_originalSize;
}

SpriteFrame* SpriteFrame::clone() const {
    // The copy shares the texture but retains it separately, so either frame can go first.
    return create(m_texture, m_rect, m_rotated, m_offset, m_originalSize);
}

}  // namespace engine
