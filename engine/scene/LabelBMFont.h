#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture;

// A bitmap font read from an AngelCode BMFont text file (".fnt": info, common, page, char and
// kerning lines); the page picture sits next to the file. Parsed once per file.
struct BMFontConfiguration {
    struct Glyph {
        Rect rect;  // in the page texture, pixels, top-left origin
        int xOffset = 0;
        int yOffset = 0;  // from the line's top down to the glyph's top
        int xAdvance = 0;
        int page = 0;
    };
    int lineHeight = 0;
    int base = 0;
    std::vector<std::string> pages;  // resource names of the page pictures
    std::map<uint32_t, Glyph> glyphs;
    std::map<uint64_t, int> kernings;  // (first << 32 | second) → amount

    // The parsed file from a cache; null (logged once) when missing or malformed.
    static const BMFontConfiguration* forFile(const std::string& fntFile);
    static void purgeCache();
    bool parse(const std::string& text, const std::string& folder);
    int kerning(uint32_t first, uint32_t second) const;
};

// A text drawn from a bitmap font: one quad per glyph. The content size is the widest line's
// advance by the number of lines times the line height; with a width the lines wrap at spaces
// and align inside that width.
class LabelBMFont : public Node {
public:
    static LabelBMFont* create();
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0,
                               TextHAlignment alignment = TextHAlignment::Left);
    ~LabelBMFont() override;

    bool initWithString(const std::string& text, const std::string& fntFile, float width,
                        TextHAlignment alignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    void setWidth(float width);
    void setAlignment(TextHAlignment alignment);
    const std::string& getFntFile() const { return m_fntFile; }

    void setBlendFunc(const BlendFunc& blend) { m_blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }

    // One quad per visible glyph, in node space.
    struct GlyphQuad {
        Rect textureRect;
        Rect quad;
        int page = 0;
    };
    const std::vector<GlyphQuad>& glyphQuads() const { return m_quads; }

    void draw(Renderer& renderer, const AffineTransform& transform, uint8_t opacity,
              const Color3B& color) override;
    const char* typeName() const override { return "LabelBMFont"; }

private:
    LabelBMFont() = default;
    void layout();

    std::string m_string;
    bool m_laidOut = false;  // setString has laid the text out once
    std::string m_fntFile;
    const BMFontConfiguration* m_config = nullptr;
    std::vector<Texture*> m_pages;
    float m_width = 0;
    TextHAlignment m_alignment = TextHAlignment::Left;
    BlendFunc m_blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<GlyphQuad> m_quads;
    // Kept between frames, so that drawing allocates nothing.
    std::vector<DrawVertex> m_drawVertices;
    std::vector<int> m_drawIndices;
};

}  // namespace engine
