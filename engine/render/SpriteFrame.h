#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture;

// A region of a texture a sprite shows. Sizes are in pixels (= design units).
// - rect: where the picture sits in the texture, top-left origin, in the sprite's own
//   orientation; when `rotated`, the atlas stores it turned 90° clockwise, so it covers
//   rect.size.height × rect.size.width pixels of the texture starting at rect.origin.
// - offset: how far the trimmed rect's centre lies from the untrimmed picture's centre (y up).
// - originalSize: the picture's size before transparent borders were trimmed away.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture* texture, const Rect& rect);
    static SpriteFrame* create(Texture* texture, const Rect& rect, bool rotated, const Vec2& offset,
                               const Size& originalSize);
    // The texture comes from the texture cache; null when the picture is missing.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    ~SpriteFrame() override;

    Texture* getTexture() const { return m_texture; }
    void setTexture(Texture* texture);
    const Rect& getRect() const { return m_rect; }
    void setRect(const Rect& rect) { m_rect = rect; }
    bool isRotated() const { return m_rotated; }
    void setRotated(bool rotated) { m_rotated = rotated; }
    const Vec2& getOffset() const { return m_offset; }
    void setOffset(const Vec2& offset) { m_offset = offset; }
    const Size& getOriginalSize() const { return m_originalSize; }
    void setOriginalSize(const Size& size) { m_originalSize = size; }

    // Same texture, rect, rotation, offset and original size.
    bool isSameAs(const SpriteFrame* other) const;
    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;

    Texture* m_texture = nullptr;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

}  // namespace engine
