#pragma once

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"

struct SDL_Surface;
struct _TTF_Font;

namespace engine {

// The code points of UTF-8 text; a malformed byte stands for itself.
std::u32string utf8ToCodepoints(const std::string& text);
// Whether the code point is Chinese, Japanese or Korean script or punctuation.
bool isCjkCodepoint(char32_t c);

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// A text rendered with a TrueType font into a texture of its own. The font name is a ".ttf"
// or ".ttc" resource, or a family name such as "Arial" (or empty), which falls back to
// DejaVu Sans; text with CJK characters uses WenQuanYi Micro Hei unless a resource font is
// given. Without dimensions the content size is the text's own extent; with dimensions the
// text wraps to the width and is aligned inside the box, which is the content size.
class LabelTTF : public Sprite {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment = TextHAlignment::Center,
                            TextVAlignment vAlignment = TextVAlignment::Top);
    ~LabelTTF() override;

    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return m_string; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float fontSize);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return m_hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return m_vAlignment; }

    // Texts made only of these characters (ASCII; one line, no box to wrap in) are drawn from
    // pictures of each glyph, rendered once per font and size for the process and set side by
    // side, instead of through the font every time: a countdown changing each second then costs
    // a copy of a few glyphs. Taken only where the font does set them side by side exactly (each
    // glyph within its advance, no kerning between them); otherwise the font draws as before.
    void setGlyphCharacters(const std::string& characters);
    // Whether the text shown now was drawn from the glyph pictures (for tests).
    bool drewFromGlyphs() const { return m_drewFromGlyphs; }

    const char* typeName() const override { return "LabelTTF"; }

    // The font file a name resolves to for `text` (exposed for tests and logs).
    static std::string resolveFontPath(const std::string& fontName, const std::string& text);

    struct GlyphSet;

private:
    LabelTTF() = default;
    void updateTexture();
    const GlyphSet* glyphsForText(_TTF_Font* font);
    _TTF_Font* fontForText();
    void forgetOwnTexture();

    std::string m_string;
    std::string m_fontName;
    float m_fontSize = 12.0f;
    Size m_dimensions;
    TextHAlignment m_hAlignment = TextHAlignment::Center;
    TextVAlignment m_vAlignment = TextVAlignment::Top;

    // Kept between updates, so that a new text of the same size allocates nothing.
    std::string m_resolvedFontName;
    int m_resolvedPixelSize = 0;
    char32_t m_resolvedCjk = 0;
    bool m_fontResolved = false;
    _TTF_Font* m_font = nullptr;
    SDL_Surface* m_canvas = nullptr;
    std::vector<std::string> m_lines;
    std::string m_glyphCharacters;
    const GlyphSet* m_glyphSet = nullptr;  // for m_glyphFont and the characters
    _TTF_Font* m_glyphFont = nullptr;
    bool m_drewFromGlyphs = false;
    // The texture this label made, retained here as well as by the sprite, told apart from one
    // set on it from outside, which is never drawn over.
    Texture* m_ownTexture = nullptr;
};

}  // namespace engine
