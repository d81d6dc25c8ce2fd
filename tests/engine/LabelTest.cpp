#include <SDL.h>

#include <cstdio>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"

using engine::LabelAtlas;
using engine::LabelBMFont;
using engine::LabelTTF;
using engine::Rect;
using engine::Size;
using engine::TextHAlignment;

namespace {

class LabelTest : public picture_test::PictureTest {};

// tiny.fnt: line height 10; 'A' advances 7, 'B' 8, space 4; the pair "AB" kerns by -1.
TEST_F(LabelTest, BitmapFontSizeFollowsAdvancesKerningAndLines) {
    struct Case {
        const char* text;
        float width;
        Size size;
    };
    const Case cases[] = {
        {"A", 0, Size(7, 10)},       {"AB", 0, Size(14, 10)},  // 7 - 1 + 8
        {"BA", 0, Size(15, 10)},                               // no kerning this way round
        {"A B", 0, Size(19, 10)},                              // the space breaks the pair
        {"AB\nBA", 0, Size(15, 20)},                           // the widest line, two lines high
        {"AB AB", 15, Size(15, 20)},                           // wraps at the space to fit 15
        {"AB AB", 40, Size(40, 10)},                           // fits: the box is the given width
        {"", 0, Size(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LabelBMFont* label = LabelBMFont::create(c.text, "tiny.fnt", c.width);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), c.size);
    }
}

TEST_F(LabelTest, BitmapFontPlacesGlyphsFromTheTopOfTheLine) {
    LabelBMFont* label = LabelBMFont::create("AB", "tiny.fnt");
    const auto& quads = label->glyphQuads();
    ASSERT_EQ(quads.size(), 2u);
    // 'A': top 1 below the line's top (10), 8 high.
    EXPECT_EQ(quads[0].quad, Rect(0, 1, 6, 8));
    EXPECT_EQ(quads[0].textureRect, Rect(0, 0, 6, 8));
    // 'B': pen at 7 - 1, plus its x offset 1.
    EXPECT_EQ(quads[1].quad, Rect(7, 1, 5, 8));

    label->setAlignment(TextHAlignment::Right);
    label->setWidth(20);
    EXPECT_EQ(label->glyphQuads()[0].quad.origin.x, 6);  // 20 - 14
    label->setString("B");
    EXPECT_EQ(label->getContentSize(), Size(20, 10));
    EXPECT_EQ(label->glyphQuads().size(), 1u);
}

// huge.fnt: advances, an offset and a kerning at (and past) the ends of an int, which would
// overflow the sums of a line; each metric is bounded to 4096.
TEST_F(LabelTest, BitmapFontMetricsBeyondAnyFontAreBounded) {
    LabelBMFont* label = LabelBMFont::create("ABAB", "huge.fnt");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(4 * 4096 + 2 * 4096, 10));
    ASSERT_EQ(label->glyphQuads().size(), 4u);
    EXPECT_EQ(label->glyphQuads()[1].quad.origin.x, 4096 + 4096 - 4096) << "pen, kerning, offset";
}

TEST_F(LabelTest, MissingBitmapFontGivesAnEmptyLabelLoggedOnce) {
    for (int i = 0; i < 2; ++i) {
        LabelBMFont* label = LabelBMFont::create("AB", "nowhere.fnt");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getContentSize(), Size(0, 0));
    }
    EXPECT_EQ(logsMentioning("nowhere.fnt"), 1);
    LabelBMFont* broken = LabelBMFont::create("AB", "broken.fnt");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    EXPECT_EQ(logsMentioning("broken.fnt"), 1);
}

// digits.png: cells of 4 x 6 from '0', five to a row.
TEST_F(LabelTest, AtlasLabelSizeIsCharactersTimesCell) {
    LabelAtlas* label = LabelAtlas::create("123", "digits.png", 4, 6, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(12, 6));
    label->setString("1/2");
    EXPECT_EQ(label->getContentSize(), Size(12, 6));
    label->setString("");
    EXPECT_EQ(label->getContentSize(), Size(0, 6));
}

TEST_F(LabelTest, AtlasCellsWrapRowsByTextureWidth) {
    LabelAtlas* label = LabelAtlas::create("0", "digits.png", 4, 6, '0');
    struct Case {
        char c;
        bool inside;
        Rect cell;
    };
    const Case cases[] = {
        {'0', true, Rect(0, 0, 4, 6)}, {'4', true, Rect(16, 0, 4, 6)}, {'5', true, Rect(0, 6, 4, 6)},
        {'7', true, Rect(8, 6, 4, 6)}, {'9', true, Rect(16, 6, 4, 6)}, {'/', false, Rect()},
        {':', false, Rect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c);
        Rect cell;
        EXPECT_EQ(label->cellForCharacter(static_cast<unsigned char>(c.c), &cell), c.inside);
        if (c.inside) {
            EXPECT_EQ(cell, c.cell);
        }
    }
}

TEST_F(LabelTest, AtlasLabelWithMissingPictureKeepsItsSize) {
    LabelAtlas* label = LabelAtlas::create("12", "nowhere.png", 4, 6, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), Size(8, 6));
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTest, TrueTypeSizeComesFromTheFontMetrics) {
    LabelTTF* shortText = LabelTTF::create("Hi", "Arial", 20);
    LabelTTF* longText = LabelTTF::create("Hello, badminton", "Arial", 20);
    ASSERT_NE(shortText, nullptr);
    ASSERT_NE(longText, nullptr);
    EXPECT_GT(shortText->getContentSize().width, 10);
    EXPECT_GT(longText->getContentSize().width, 4 * shortText->getContentSize().width);
    // DejaVu Sans at 20 pixels is about 23 pixels from ascent to descent.
    EXPECT_GE(shortText->getContentSize().height, 20);
    EXPECT_LE(shortText->getContentSize().height, 30);
    EXPECT_EQ(shortText->getContentSize().height, longText->getContentSize().height);
    EXPECT_EQ(shortText->getTexture()->getContentSize(), shortText->getContentSize());

    float oneLine = longText->getContentSize().height;
    longText->setString("Hello,\nbadminton");
    EXPECT_GT(longText->getContentSize().height, 1.8f * oneLine);
    longText->setString("");
    EXPECT_EQ(longText->getContentSize(), Size(0, 0));
}

// The texture's bytes and the label's size, to compare two labels.
std::vector<uint8_t> labelBytes(const LabelTTF* label) {
    const engine::Texture* texture = label->getTexture();
    if (!texture || !texture->getSurface()) return {};
    const SDL_Surface* surface = texture->getSurface();
    std::vector<uint8_t> bytes;
    for (int row = 0; row < surface->h; ++row) {
        const auto* from = static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch;
        bytes.insert(bytes.end(), from, from + surface->w * 4);
    }
    return bytes;
}

// A label drawn from glyph pictures is byte for byte the one the font draws: every countdown
// the match shows (a wait of up to 20 minutes, and beyond), at the match's size and others,
// as each text follows the last and drawn into a texture that is kept.
TEST_F(LabelTest, TrueTypeTextFromGlyphPicturesIsTheFontsOwnPixels) {
    for (float size : {22.0f, 13.0f, 40.0f}) {
        LabelTTF* font = LabelTTF::create("00:00", "", size);
        LabelTTF* glyphs = LabelTTF::create("00:00", "", size);
        ASSERT_NE(font, nullptr);
        ASSERT_NE(glyphs, nullptr);
        glyphs->setGlyphCharacters("0123456789:");
        glyphs->setHorizontalAlignment(TextHAlignment::Center);
        font->setHorizontalAlignment(TextHAlignment::Center);
        int fromGlyphs = 0;
        for (int seconds = 1500; seconds >= 0; --seconds) {
            char text[16];
            std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
            font->setString(text);
            glyphs->setString(text);
            ASSERT_EQ(glyphs->getContentSize(), font->getContentSize()) << text << " at " << size;
            ASSERT_EQ(labelBytes(glyphs), labelBytes(font)) << text << " at " << size;
            fromGlyphs += glyphs->drewFromGlyphs() ? 1 : 0;
            EXPECT_FALSE(font->drewFromGlyphs());
        }
        if (size == 22.0f) {
            EXPECT_EQ(fromGlyphs, 1501) << "the match's countdown never takes the font's way";
        }
    }
}

// Where the glyphs are not all in the set, a box wraps the text, or the font kerns a pair, the
// font draws it, as before.
TEST_F(LabelTest, TrueTypeTextTheGlyphPicturesCannotShowIsDrawnByTheFont) {
    struct Case {
        const char* characters;
        const char* text;
        Size box;
        bool fromGlyphs;
    };
    const Case cases[] = {
        {"0123456789:", "12:34", Size(), true},
        {"0123456789:", "12:34", Size(120, 40), false},
        {"0123456789:", "12 34", Size(), false},
        {"0123456789:", "1\n2", Size(), false},
        {"0123456789:", "开始", Size(), false},
        {"AVW", "AVWA", Size(), false},  // DejaVu Sans kerns "AV"
        {"", "12", Size(), false},
    };
    for (const Case& c : cases) {
        LabelTTF* font = LabelTTF::create("", "", 22, c.box);
        LabelTTF* glyphs = LabelTTF::create("", "", 22, c.box);
        glyphs->setGlyphCharacters(c.characters);
        font->setString(c.text);
        glyphs->setString(c.text);
        EXPECT_EQ(glyphs->drewFromGlyphs(), c.fromGlyphs) << c.text;
        EXPECT_EQ(glyphs->getContentSize(), font->getContentSize()) << c.text;
        EXPECT_EQ(labelBytes(glyphs), labelBytes(font)) << c.text;
    }
}

TEST_F(LabelTest, TrueTypeDimensionsFixTheBoxAndWrapTheText) {
    LabelTTF* boxed = LabelTTF::create("Hi", "", 20, Size(200, 60));
    EXPECT_EQ(boxed->getContentSize(), Size(200, 60));
    LabelTTF* wrapped = LabelTTF::create("one two three four five six", "", 20, Size(80, 0));
    EXPECT_EQ(wrapped->getContentSize().width, 80);
    EXPECT_GT(wrapped->getContentSize().height, 3 * 20);
}

TEST_F(LabelTest, TrueTypeFontNamesFallBackToSystemFonts) {
    EXPECT_EQ(LabelTTF::resolveFontPath("Arial", "Play"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(LabelTTF::resolveFontPath("", "Play"), "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(LabelTTF::resolveFontPath("Arial", "开始游戏"),
              "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    EXPECT_EQ(LabelTTF::resolveFontPath("missing.ttf", "Play"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(logsMentioning("missing.ttf"), 1);
    // Chinese text in the Chinese font is as tall as a line and has a width per character.
    LabelTTF* chinese = LabelTTF::create("开始游戏", "Arial", 20);
    EXPECT_GE(chinese->getContentSize().width, 4 * 18);
    EXPECT_GE(chinese->getContentSize().height, 20);
}

}  // namespace
