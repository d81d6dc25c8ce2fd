#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture;

// A picture cut into nine parts by its cap insets: the corners keep their size, the edges
// stretch along one axis and the middle along both, so a small frame picture fills any size.
// Cap insets are a rect in the picture's pixels, top-left origin: its left and top are the
// left and top caps, the picture's remaining width and height past the rect the right and
// bottom caps. A zero rect takes the middle third. The content size is the size drawn
// (setPreferredSize is the same); it starts as the picture's size. Smaller than the caps,
// the caps shrink in proportion and the middle vanishes.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create(const std::string& file);
    static Scale9Sprite* create(const std::string& file, const Rect& rect, const Rect& capInsets);
    static Scale9Sprite* create(const Rect& capInsets, const std::string& file);
    static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
    static Scale9Sprite* createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    ~Scale9Sprite() override;

    bool initWithTexture(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets);

    void setPreferredSize(const Size& size) { setContentSize(size); }
    const Size& getPreferredSize() const { return m_contentSize; }
    void setCapInsets(const Rect& capInsets) { m_capInsets = capInsets; }
    const Rect& getCapInsets() const { return m_capInsets; }
    // The picture's own size.
    const Size& getOriginalSize() const { return m_rect.size; }
    Texture* getTexture() const { return m_texture; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "Scale9Sprite"; }

protected:
    Scale9Sprite() = default;

private:
    static Scale9Sprite* createWith(Texture* texture, const Rect& rect, bool rotated, const Rect& capInsets);
    // The three widths (or heights) of the picture's columns (rows), and of the drawn ones.
    void columns(float pictureSize, float capStart, float capLength, float drawnSize, float picture[3],
                 float drawn[3]) const;

    Texture* m_texture = nullptr;
    Rect m_rect;  // where the picture sits in the texture
    bool m_rotated = false;
    Rect m_capInsets;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
