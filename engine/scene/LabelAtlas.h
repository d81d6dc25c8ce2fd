#pragma once

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A text drawn from a character atlas: a picture of equal cells, itemWidth × itemHeight
// pixels, holding the characters from `startCharMap` on in order, left to right, then row by
// row. The content size is (number of characters × itemWidth) × itemHeight. Characters outside
// the atlas leave a blank cell.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                              unsigned itemHeight, unsigned startCharMap);
    ~LabelAtlas() override;

    bool initWithString(const std::string& text, const std::string& charMapFile, unsigned itemWidth,
                        unsigned itemHeight, unsigned startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    Texture* getTexture() const { return m_texture; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // The texture cell of a character; false when it lies outside the atlas.
    bool cellForCharacter(unsigned char c, Rect* cell) const;

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "LabelAtlas"; }

private:
    LabelAtlas() = default;

    std::string m_string;
    Texture* m_texture = nullptr;
    unsigned m_itemWidth = 0;
    unsigned m_itemHeight = 0;
    unsigned m_startChar = 0;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // Kept between frames, so that drawing allocates nothing.
    std::vector<DrawVertex> m_drawVertices;
    std::vector<int> m_drawIndices;
};

}  // namespace engine
