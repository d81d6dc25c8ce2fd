/*
 * Shows a texture region as a single quad, with optional trimming, rotation and mirroring. The
 * picture is set either from a sprite frame or from a texture and rect; both end up in the same
 * fields, which drawing reads directly. The sprite also keeps a frame object describing that
 * state, dropped when the texture or rect changes and rebuilt when asked for. Texture, frame and
 * shader program are each held by a reference that the destructor releases.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// Hands the sprite to the pool when its initialiser succeeded, else destroys it.
Sprite* keepIf(Sprite* sprite, bool initialised) {
    if (initialised) {
        sprite->autorelease();
        return sprite;
    }
    sprite->release();
    return nullptr;
}

}  // namespace

Sprite* Sprite::create() {
    Sprite* s = new Sprite();
    return keepIf(s, s->init());
}

Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    return keepIf(s, s->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    Sprite* s = new Sprite();
    return keepIf(s, s->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    if (!texture) return nullptr;
    Rect whole(Vec2(), texture->getContentSize());
    Sprite* s = new Sprite();
    return keepIf(s, s->initWithTexture(texture, whole, false));
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    // A null texture is not checked here: initWithTexture() refuses it, and keepIf() then returns
    // null.
    Sprite* s = new Sprite();
    return keepIf(s, s->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new Sprite();
    return keepIf(s, s->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

Sprite::~Sprite() {
    if (m_texture) m_texture->release();
    if (m_spriteFrame) m_spriteFrame->release();
    if (m_shaderProgram) m_shaderProgram->release();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    m_anchorPoint = Vec2(0.5f, 0.5f);
    return true;
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    if (!texture || !init()) return false;
    // The texture is set first and the rect second; the rect's size also becomes the content size,
    // so nothing counts as trimmed.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture() || !init()) return false;
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    return initWithTexture(texture, Rect(Vec2(), texture->getContentSize()), false);
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained first because this may be the frame already held, and either setTexture() or the
    // release below could otherwise drop its last reference.
    frame->retain();
    setTexture(frame->getTexture());  // forgets the old frame when the texture changes
    // Still set only when the new frame shares the old one's texture, as setTexture() then returns
    // early without forgetting the frame.
    if (m_spriteFrame) m_spriteFrame->release();
    m_spriteFrame = frame;
    m_rect = frame->getRect();
    m_rectRotated = frame->isRotated();
    m_unflippedOffset = frame->getOffset();
    setContentSize(frame->getOriginalSize());
}

// Builds the frame on first request from the current fields and keeps it, so repeated calls return
// the same object until forgetFrame() runs. With neither a frame nor a texture the result is null.
SpriteFrame* Sprite::displayFrame() {
    if (!m_spriteFrame && m_texture) {
        m_spriteFrame =
            SpriteFrame::create(m_texture, m_rect, m_rectRotated, m_unflippedOffset, m_contentSize);
        m_spriteFrame->retain();
    }
    return m_spriteFrame;
}

// Compares what is shown, not object identity: two frames with the same texture, rect and rotation
// both match, even if their offsets or original sizes differ.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->getTexture() == m_texture && frame->getRect() == m_rect &&
           frame->isRotated() == m_rectRotated;
}

void Sprite::setTexture(Texture* texture) {
    if (texture == m_texture) return;
    // The new texture is retained before the old one is released, in case the old one's release
    // would otherwise lead to the new one being freed.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
    forgetFrame();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    m_rect = rect;
    m_rectRotated = rotated;
    // A zero offset centres the rect inside untrimmedSize, whatever the previous frame's trimming
    // was.
    m_unflippedOffset = Vec2();
    setContentSize(untrimmedSize);
    forgetFrame();
}

void Sprite::forgetFrame() {
    // The frame no longer describes what is shown; displayFrame() makes a new one.
    if (m_spriteFrame) m_spriteFrame->release();
    m_spriteFrame = nullptr;
}

void Sprite::setShaderProgram(ShaderProgram* program) {
    if (program == m_shaderProgram) return;
    if (program) program->retain();
    if (m_shaderProgram) m_shaderProgram->release();
    m_shaderProgram = program;
}

// Centres the trimmed rect in the content box and shifts it by the offset, which changes sign
// under a flip so that trimmed margins are mirrored too. With a content width of 100, a rect width
// of 60 and an offset of 5, x is 25 and the quad spans 25 to 85. Flipped, x is 15 and the span is
// 15 to 75, returned as an origin of 75 with a width of -60.
Rect Sprite::quadRect() const {
    Vec2 offset(m_flipX ? -m_unflippedOffset.x : m_unflippedOffset.x,
                m_flipY ? -m_unflippedOffset.y : m_unflippedOffset.y);
    float x = (m_contentSize.width - m_rect.size.width) * 0.5f + offset.x;
    float y = (m_contentSize.height - m_rect.size.height) * 0.5f + offset.y;
    Rect quad(x, y, m_rect.size.width, m_rect.size.height);
    // Mirrored quads run from the far edge back, so the picture is drawn flipped in place.
    if (m_flipX) quad = Rect(quad.getMaxX(), quad.origin.y, -quad.size.width, quad.size.height);
    // Starts from the quad as already flipped in x, so both flips can apply together.
    if (m_flipY) quad = Rect(quad.origin.x, quad.getMaxY(), quad.size.width, -quad.size.height);
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
                  const Color3B& color) {
    // A sprite made by the plain create() has no texture yet and leaves here.
    if (!m_texture || m_rect.size.width <= 0 || m_rect.size.height <= 0) return;
    renderer.drawTextureRect(m_texture, m_rect, m_rectRotated, quadRect(), transform, Color4B(color, opacity),
                             m_blendFunc, m_shaderProgram);
}

}  // namespace engine
