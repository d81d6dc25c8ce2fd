#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class ShaderProgram;
class SpriteFrame;
class Texture;

// A node that shows a region of a texture (a sprite frame). Its content size is the frame's
// original (untrimmed) size; a trimmed frame is drawn where its offset puts it inside that box.
// Flipping mirrors the picture inside the box without touching the transform.
class Sprite : public Node {
public:
    // An empty sprite (no texture; draws nothing until a frame is set).
    static Sprite* create();
    // The picture `file` through the texture cache; null when missing.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame from the sprite-frame cache; null when the name is unknown.
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;

    bool init() override;
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithFile(const std::string& file);

    // --- the picture -----------------------------------------------------------------------
    // Shows the frame: texture, rect, rotation, offset and original size (content size).
    virtual void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // The frame shown now (made from the texture and rect when none was set); owned by the sprite.
    SpriteFrame* displayFrame();
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setTexture(Texture* texture);
    Texture* getTexture() const { return m_texture; }
    // Shows another region of the same texture, untrimmed; the content size becomes its size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return m_rect; }
    bool isTextureRectRotated() const { return m_rectRotated; }
    const Vec2& getOffsetPosition() const { return m_unflippedOffset; }

    void setFlipX(bool flip) { m_flipX = flip; }
    void setFlipY(bool flip) { m_flipY = flip; }
    bool isFlipX() const { return m_flipX; }
    bool isFlipY() const { return m_flipY; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // The program the sprite is drawn with (null: the normal one). Retained.
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return m_shaderProgram; }

    // --- drawing ---------------------------------------------------------------------------
    // Where the texture rect is drawn, in node space (inside the content box).
    Rect quadRect() const;
    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "Sprite"; }

protected:
    Sprite() = default;
    void forgetFrame();

    Texture* m_texture = nullptr;
    SpriteFrame* m_spriteFrame = nullptr;
    Rect m_rect;
    bool m_rectRotated = false;
    // Offset of the trimmed rect's centre from the untrimmed centre, y up, before flipping.
    Vec2 m_unflippedOffset;
    bool m_flipX = false;
    bool m_flipY = false;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    ShaderProgram* m_shaderProgram = nullptr;
};

}  // namespace engine
