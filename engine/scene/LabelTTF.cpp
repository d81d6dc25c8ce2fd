/*
 * Renders text with SDL_ttf into a bitmap and shows it as a sprite's texture. The setters for
 * text, font, box and alignment lead to `updateTexture`, which picks a font, splits and measures
 * the lines, draws them white on `m_canvas` and uploads the result, into the present texture if
 * its size still fits and nobody else holds it. A one-line text may be put together from glyph
 * pictures rendered earlier, but only where a pixel comparison has shown that this equals the
 * font's own rendering. Fonts and glyph sets are cached for the process and shared; labels hold
 * plain pointers to them.
 */
#include "engine/scene/LabelTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {

// Absolute paths that `resolveFontPath` returns without looking whether the file exists; a missing
// one shows up as a null font from `openFont`.
constexpr const char* kLatinFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFallback = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Ignores case, so `Title.TTF` counts as a file. A name without one of these endings is never
// looked up and leads to a fallback font.
bool isFontFileName(const std::string& name) {
    std::string lower = name;
    // The lambda takes an unsigned char because tolower is undefined for negative values, which
    // bytes above 127 can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return endsWith(lower, ".ttf") || endsWith(lower, ".ttc") || endsWith(lower, ".otf");
}

std::set<std::string>& reportedNames() {
    static std::set<std::string> names;
    return names;
}

// `insert` reports true only the first time a key is seen. The line is passed as an argument, not
// as the format, so a percent sign in a path does no harm.
void logOnce(const std::string& key, const std::string& line) {
    if (reportedNames().insert(key).second) log("%s", line.c_str());
}

// Open fonts by file and pixel size, kept for the life of the process and closed at its end.
struct FontCache {
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
    // Fonts have to be closed before TTF_Quit shuts the library down. Entries can be null, since
    // failed opens are remembered as well.
    ~FontCache() {
        for (auto& entry : fonts) {
            if (entry.second) TTF_CloseFont(entry.second);
        }
        if (TTF_WasInit()) TTF_Quit();
    }
};

// Returns a font owned by the cache, which callers must not close, or null. The library is started
// on first use; if that fails, later calls try again but don't log again.
TTF_Font* openFont(const std::string& path, int pixelSize) {
    static FontCache cache;
    auto& fonts = cache.fonts;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        logOnce("ttf-init", std::string("LabelTTF: cannot start SDL_ttf: ") + TTF_GetError());
        return nullptr;
    }
    auto key = std::make_pair(path, pixelSize);
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) logOnce("open:" + path, "LabelTTF: cannot open font " + path + ": " + TTF_GetError());
    // Stored even when null, so a font that can't be opened is tried once per size and not at
    // every change of text.
    fonts[key] = font;
    return font;
}

// Width in pixels; 0 for an empty text and also when measuring fails. The font must not be null.
int textWidth(TTF_Font* font, const std::string& utf8) {
    int w = 0, h = 0;
    if (utf8.empty() || TTF_SizeUTF8(font, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

// The first byte tells the length and each following byte carries six bits: U+4E2D becomes E4 B8
// AD.
std::string toUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Lines of the text: split at newlines and, with a width, wrapped after spaces or between
// CJK characters (which need no spaces to break).
std::vector<std::string> wrapLines(TTF_Font* font, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::u32string all = utf8ToCodepoints(text);
    std::u32string current;
    size_t breakAt = std::u32string::npos;  // index in `current` where a new line may start
    for (size_t i = 0; i <= all.size(); ++i) {
        // The extra step past the end stores the last line. A newline also forgets the break
        // position, which belonged to the line just finished.
        if (i == all.size() || all[i] == U'\n') {
            lines.push_back(toUtf8(current));
            current.clear();
            breakAt = std::u32string::npos;
            continue;
        }
        char32_t c = all[i];
        // The break lies before a CJK character, but after a space (below), so the space stays
        // with the line it ends. Being first on a line is no break, as it would leave an empty
        // line.
        if (isCjkCodepoint(c) && !current.empty()) breakAt = current.size();
        current.push_back(c);
        if (c == U' ') breakAt = current.size();
        if (width <= 0 || textWidth(font, toUtf8(current)) <= width) continue;
        // Without a usable break the line just grows too wide. A break at the very end means that
        // the space itself overflowed; it is used once the next character arrives.
        if (breakAt == std::u32string::npos || breakAt == 0 || breakAt >= current.size()) continue;
        // With 10 pixels per character and a width of 50, "ab cde" measures 60 with the break at
        // 3: the head "ab " is trimmed and stored as "ab", and "cde" stays as the current line.
        std::u32string head = current.substr(0, breakAt);
        while (!head.empty() && head.back() == U' ') head.pop_back();
        lines.push_back(toUtf8(head));
        current = current.substr(breakAt);
        // Positions counted from the old line's start are meaningless now, so the rest is searched
        // anew for its last break.
        breakAt = std::u32string::npos;
        for (size_t k = 1; k < current.size(); ++k) {
            if (current[k - 1] == U' ' || isCjkCodepoint(current[k])) breakAt = k;
        }
    }
    return lines;
}

// Copies `line` (replacing, not blending) into `canvas` with its top left at (x, y), cut to the
// canvas. By hand for 32-bit lines: a blit would plan itself for each new line surface.
void copyInto(SDL_Surface* line, SDL_Surface* canvas, int x, int y) {
    // Other depths are left to SDL. Blending is switched off, because a blended blit would mix the
    // glyph edges with the canvas instead of copying their alpha.
    if (line->format->BytesPerPixel != 4) {
        SDL_Rect where{x, y, line->w, line->h};
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(line, nullptr, canvas, &where);
        return;
    }
    const int firstColumn = std::max(0, -x), lastColumn = std::min(line->w, canvas->w - x);
    const int firstRow = std::max(0, -y), lastRow = std::min(line->h, canvas->h - y);
    for (int row = firstRow; row < lastRow; ++row) {
        const auto* from =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(line->pixels) + row * line->pitch);
        // Rows are stepped by pitch, in bytes, because SDL may pad them beyond the width times
        // four.
        Uint8* to = static_cast<Uint8*>(canvas->pixels) + (y + row) * canvas->pitch;
        for (int column = firstColumn; column < lastColumn; ++column) {
            Uint8* p = to + (x + column) * 4;  // RGBA32: R, G, B, A in memory
            SDL_GetRGBA(from[column], line->format, &p[0], &p[1], &p[2], &p[3]);
        }
    }
}

}  // namespace

// Pictures of single glyphs as `copyInto` would write their text: RGBA32, row after row.
struct LabelTTF::GlyphSet {
    // One character's picture, `width` × the set's `height` × 4 bytes without padding between
    // rows.
    struct Glyph {
        int width = 0;
        std::vector<Uint8> rgba;
    };
    // Stays false until `makeGlyphSet` has passed its last check; until then the pictures must not
    // be used for drawing.
    bool usable = false;
    int height = 0;
    // Both arrays are indexed by character code, hence ASCII only. `has` tells a rendered glyph
    // from an untouched slot.
    bool has[128] = {};
    Glyph glyphs[128];
};

namespace {

// Returns the pixels tightly packed, so that two pictures can be compared as plain vectors. An
// empty result means failure.
std::vector<Uint8> rgbaBytes(SDL_Surface* surface) {
    std::vector<Uint8> bytes(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h) * 4);
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(bytes.data(), surface->w, surface->h, 32,
                                                             surface->w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!canvas) return {};
    copyInto(surface, canvas, 0, 0);
    // Frees only the surface header: the pixels belong to `bytes`, which was lent to SDL and
    // outlives it.
    SDL_FreeSurface(canvas);
    return bytes;
}

// The text's glyphs side by side, its top left at (x, y), cut to the canvas; replaces what is
// there, as `copyInto` does.
void copyGlyphsInto(const LabelTTF::GlyphSet& set, const std::string& text, SDL_Surface* canvas, int x,
                    int y) {
    // Each character must be below 128 and present in the set, which `glyphsForText` checks first.
    // Rows are clipped once for the whole text, as the glyphs share one height.
    const int firstRow = std::max(0, -y), lastRow = std::min(set.height, canvas->h - y);
    for (char ch : text) {
        const LabelTTF::GlyphSet::Glyph& glyph = set.glyphs[static_cast<unsigned char>(ch)];
        const int firstColumn = std::max(0, -x), lastColumn = std::min(glyph.width, canvas->w - x);
        // A glyph cut off entirely copies nothing, but x still moves on by its width so that the
        // following ones keep their places.
        if (firstColumn < lastColumn) {
            const size_t span = static_cast<size_t>(lastColumn - firstColumn) * 4;
            for (int row = firstRow; row < lastRow; ++row) {
                const Uint8* from =
                    glyph.rgba.data() + (static_cast<size_t>(row) * glyph.width + firstColumn) * 4;
                Uint8* to =
                    static_cast<Uint8*>(canvas->pixels) + (y + row) * canvas->pitch + (x + firstColumn) * 4;
                std::memcpy(to, from, span);
            }
        }
        x += glyph.width;
    }
}

// Renders each character once. Usable only when every glyph's picture is exactly its advance
// wide with its ink inside, no pair of them is kerned, and the font's own rendering of all of
// them in a row equals their pictures side by side.
std::unique_ptr<LabelTTF::GlyphSet> makeGlyphSet(TTF_Font* font, const std::string& characters) {
    // Never returns null: each early return hands back a set with `usable` still false, which the
    // caller caches as a refusal.
    auto set = std::make_unique<LabelTTF::GlyphSet>();
    set->height = TTF_FontHeight(font);
    const SDL_Color white{255, 255, 255, 255};
    std::string distinct;
    for (char ch : characters) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 128 || c < 32) return set;
        if (set->has[c]) continue;
        int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
        if (TTF_GlyphMetrics32(font, c, &minX, &maxX, &minY, &maxY, &advance) != 0) return set;
        const char text[2] = {ch, 0};
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, white);
        if (!rendered) return set;
        // Ink left of the origin or beyond the advance would overlap a neighbour, which side by
        // side copying can't reproduce.
        const bool fits = rendered->format->BytesPerPixel == 4 && rendered->w == advance &&
                          rendered->h == set->height && minX >= 0 && maxX <= advance;
        if (fits) {
            set->glyphs[c].width = rendered->w;
            set->glyphs[c].rgba = rgbaBytes(rendered);
        }
        SDL_FreeSurface(rendered);
        if (!fits || set->glyphs[c].rgba.empty()) return set;
        set->has[c] = true;
        distinct.push_back(ch);
    }
    if (distinct.empty()) return set;
    // Kerning depends on the order, so each pair is tried both ways, and each character with
    // itself: ten digits make 100 lookups.
    for (char a : distinct) {
        for (char b : distinct) {
            if (TTF_GetFontKerningSizeGlyphs32(font, static_cast<unsigned char>(a),
                                               static_cast<unsigned char>(b)) != 0)
                return set;
        }
    }
    // The last proof: all the characters drawn by the font in one go against the same row composed
    // from the pictures, byte for byte.
    SDL_Surface* whole = TTF_RenderUTF8_Blended(font, distinct.c_str(), white);
    if (!whole) return set;
    const std::vector<Uint8> expected = rgbaBytes(whole);
    int width = 0;
    for (char ch : distinct) width += set->glyphs[static_cast<unsigned char>(ch)].width;
    if (whole->w == width && whole->h == set->height && !expected.empty()) {
        std::vector<Uint8> composed(expected.size());
        SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormatFrom(composed.data(), width, set->height, 32,
                                                                 width * 4, SDL_PIXELFORMAT_RGBA32);
        if (canvas) {
            copyGlyphsInto(*set, distinct, canvas, 0, 0);
            SDL_FreeSurface(canvas);
            set->usable = composed == expected;
        }
    }
    SDL_FreeSurface(whole);
    return set;
}

// Glyph sets by font and characters, made once for the process like the fonts themselves.
const LabelTTF::GlyphSet* glyphSetFor(TTF_Font* font, const std::string& characters) {
    // The font's address can serve as a key because `openFont` keeps its fonts open until the
    // process ends, so no other font takes over an address.
    static std::map<std::pair<TTF_Font*, std::string>, std::unique_ptr<LabelTTF::GlyphSet>> sets;
    auto& set = sets[std::make_pair(font, characters)];
    // The entry is null only on the first request. Refused sets are stored too, so the expensive
    // check runs once per font and character list.
    if (!set) {
        set = makeGlyphSet(font, characters);
        if (!set->usable)
            logDebug("LabelTTF: the font draws \"%s\" otherwise than glyph by glyph", characters.c_str());
    }
    return set.get();
}

}  // namespace

namespace {
// The code point that starts at `i`, moving `i` past it; a malformed byte stands for itself.
char32_t nextCodepoint(const std::string& text, size_t& i) {
    auto b = static_cast<unsigned char>(text[i]);
    // The lead byte gives the number of continuation bytes. A stray continuation byte gets none
    // and is returned as it is.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (b >= 0x80 && b < 0xC0) extra = 0;
    // Drops the length marker: with two bytes to follow the mask is 0x0F, and 0xE4 leaves 4. Each
    // following byte then shifts in six more bits.
    char32_t c = extra == 0 ? b : (b & (0x3F >> extra));
    for (int k = 1; k <= extra; ++k) {
        // When the sequence is cut short or broken, only the first byte is consumed, so a valid
        // character right after it is still read: E4 followed by "A" gives 0xE4 and then "A".
        if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
            ++i;
            return b;
        }
        c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return c;
}

// The first CJK code point of the text, or 0; reads the text in place.
char32_t firstCjkCodepoint(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const char32_t c = nextCodepoint(text, i);
        if (isCjkCodepoint(c)) return c;
    }
    return 0;
}
}  // namespace

std::u32string utf8ToCodepoints(const std::string& text) {
    std::u32string out;
    // The loop has no step of its own: `nextCodepoint` advances `i` by at least one byte each
    // time, which also makes it end on malformed text.
    for (size_t i = 0; i < text.size();) out.push_back(nextCodepoint(text, i));
    return out;
}

// Covers radicals, kana and ideographs up to 9FFF, Hangul syllables, compatibility ideographs and
// forms, half- and full-width forms, and the supplementary ideographs. The answer decides both
// where `wrapLines` may break and which font gets chosen.
bool isCjkCodepoint(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FA1F);
}

// Uses the named file if it exists and, for text with CJK, has a glyph for the first such
// character; later ones are not tested. Otherwise the text's script picks the fallback. The probe
// opens the font at size 16, as the glyphs a font provides don't depend on the size.
std::string LabelTTF::resolveFontPath(const std::string& fontName, const std::string& text) {
    const char32_t cjk = firstCjkCodepoint(text);
    if (isFontFileName(fontName)) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(fontName);
        if (path.empty()) {
            logOnce("font:" + fontName, "Resource not found: " + fontName);
        } else if (cjk == 0) {
            return path;
        } else if (TTF_Font* font = openFont(path, 16); font && TTF_GlyphIsProvided32(font, cjk)) {
            return path;
        }
    }
    return cjk != 0 ? kCjkFallback : kLatinFallback;
}

LabelTTF* LabelTTF::create() {
    return create("", "", 12.0f);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextHAlignment::Left, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    if (label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment)) {
        label->autorelease();
        return label;
    }
    label->release();
    return nullptr;
}

LabelTTF::~LabelTTF() {
    // The canvas belongs to the label alone. The texture reference given up next is the label's
    // own, separate from the one the sprite holds.
    if (m_canvas) SDL_FreeSurface(m_canvas);
    if (m_ownTexture) m_ownTexture->release();
}

// Drops only the label's reference. `updateTexture` calls `setTexture(nullptr)` beforehand, so the
// sprite lets go of the texture as well.
void LabelTTF::forgetOwnTexture() {
    if (m_ownTexture) m_ownTexture->release();
    m_ownTexture = nullptr;
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Sprite::init()) return false;
    // Assigned directly instead of through the setters, each of which would render the text anew.
    m_string = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    updateTexture();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    // The same text is skipped only while there is a texture; after a failed or empty rendering
    // the call tries again.
    if (text == m_string && m_texture) return;
    m_string = text;
    updateTexture();
}

// Renders at once even if the name is unchanged, as do the setters for size, dimensions and
// alignment below, so several calls in a row cost several renderings.
void LabelTTF::setFontName(const std::string& fontName) {
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float fontSize) {
    m_fontSize = fontSize;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    m_vAlignment = alignment;
    updateTexture();
}

// The size is rounded and at least 1: 12.5 asks for 13 pixels and 0.2 for 1.
TTF_Font* LabelTTF::fontForText() {
    // The font depends on the name, the size and whether (and which) CJK text there is; a
    // countdown changing its digits keeps its font without resolving the name again.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(m_fontSize)));
    const char32_t cjk = firstCjkCodepoint(m_string);
    // `m_fontResolved` is needed because null is a valid remembered result: a font that failed to
    // open is not looked up again until one of the inputs changes.
    if (m_fontResolved && m_resolvedPixelSize == pixelSize && m_resolvedCjk == cjk &&
        m_resolvedFontName == m_fontName) {
        return m_font;
    }
    m_font = openFont(resolveFontPath(m_fontName, m_string), pixelSize);
    m_resolvedFontName = m_fontName;
    m_resolvedPixelSize = pixelSize;
    m_resolvedCjk = cjk;
    m_fontResolved = true;
    return m_font;
}

// Doesn't redraw; the new characters count from the next `updateTexture`. Only the pointers are
// reset, since the sets belong to the shared cache.
void LabelTTF::setGlyphCharacters(const std::string& characters) {
    if (characters == m_glyphCharacters) return;
    m_glyphCharacters = characters;
    m_glyphSet = nullptr;
    m_glyphFont = nullptr;
}

// Null tells the caller to let the font render the text itself.
const LabelTTF::GlyphSet* LabelTTF::glyphsForText(TTF_Font* font) {
    if (m_glyphCharacters.empty() || m_string.empty() || !font) return nullptr;
    // A new size or other CJK text can change the font, and a set holds pictures of one font only.
    if (m_glyphFont != font || !m_glyphSet) {
        m_glyphSet = glyphSetFor(font, m_glyphCharacters);
        m_glyphFont = font;
    }
    if (!m_glyphSet->usable) return nullptr;
    // One foreign character rules out the whole text: with "0123456789:" as the characters,
    // "12:30" qualifies and "12:30 h" does not.
    for (char ch : m_string) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 128 || !m_glyphSet->has[c]) return nullptr;
    }
    return m_glyphSet;
}

void LabelTTF::updateTexture() {
    TTF_Font* font = fontForText();
    // The height counts only together with a width. A width alone wraps the text and lets the
    // height follow from the lines.
    bool fixedBox = m_dimensions.width > 0 && m_dimensions.height > 0;
    int wrapWidth = m_dimensions.width > 0 ? static_cast<int>(m_dimensions.width) : 0;

    // One line that needs no wrapping is the text itself; only wrapped text is split.
    const bool oneLine = wrapWidth <= 0 && m_string.find('\n') == std::string::npos;
    const GlyphSet* glyphs = oneLine ? glyphsForText(font) : nullptr;
    m_drewFromGlyphs = false;
    m_lines.clear();
    if (font && !m_string.empty() && !oneLine) m_lines = wrapLines(font, m_string, wrapWidth);
    // Points at the label's own strings without copying; neither `m_string` nor `m_lines` may
    // change until the drawing below is done.
    const std::string* lines = oneLine ? &m_string : m_lines.data();
    const size_t lineCount = !font || m_string.empty() ? 0 : oneLine ? 1 : m_lines.size();
    int lineSkip = font ? TTF_FontLineSkip(font) : 0;
    int lineHeight = font ? TTF_FontHeight(font) : 0;
    int textW = 0;
    if (glyphs) {
        for (char ch : m_string) textW += glyphs->glyphs[static_cast<unsigned char>(ch)].width;
    } else {
        for (size_t i = 0; i < lineCount; ++i) textW = std::max(textW, textWidth(font, lines[i]));
    }
    // The last line needs its height but no gap after it: three lines with a skip of 20 and a
    // height of 18 take 2 × 20 + 18 = 58.
    int textH = lineCount == 0 ? 0 : static_cast<int>(lineCount - 1) * lineSkip + lineHeight;

    int boxW = wrapWidth > 0 ? wrapWidth : textW;
    int boxH = fixedBox ? static_cast<int>(m_dimensions.height) : textH;
    // A text of the same size as before is drawn into the texture it has, when nothing but the
    // label and this line hold it: its pixels change in place, and so does their upload.
    Texture* kept = m_texture && m_texture == m_ownTexture && m_texture->getReferenceCount() == 2 &&
                            m_texture->getPixelsWide() == boxW && m_texture->getPixelsHigh() == boxH
                        ? m_texture
                        : nullptr;
    // Someone else may still hold the old texture, so it is let go with its pixels untouched
    // instead of being redrawn.
    if (!kept) {
        setTexture(nullptr);
        forgetOwnTexture();
    }
    // Set ahead of the check for nothing to draw, so a label with an empty text still passes on
    // its fixed box, say 200 × 40.
    setTextureRect(Rect(0, 0, static_cast<float>(boxW), static_cast<float>(boxH)));
    if (boxW <= 0 || boxH <= 0 || lineCount == 0) {
        // Needed here too: emptying the text in a fixed box leaves the size unchanged, so the old
        // texture was kept above and would go on showing the old text.
        setTexture(nullptr);
        forgetOwnTexture();
        return;
    }

    // The canvas is kept between updates and replaced only when the box changes size.
    if (m_canvas && (m_canvas->w != boxW || m_canvas->h != boxH)) {
        SDL_FreeSurface(m_canvas);
        m_canvas = nullptr;
    }
    if (!m_canvas) m_canvas = SDL_CreateRGBSurfaceWithFormat(0, boxW, boxH, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_canvas) return;
    SDL_Surface* canvas = m_canvas;
    // Clears to transparent; a reused canvas still holds the previous text, and the lines below
    // cover only part of it.
    SDL_FillRect(canvas, nullptr, 0);
    int top = 0;
    // Negative when the text is taller than the box: 58 in a box of 40 starts at -9, and the
    // copying cuts off both ends.
    if (m_vAlignment == TextVAlignment::Center) top = (boxH - textH) / 2;
    if (m_vAlignment == TextVAlignment::Bottom) top = boxH - textH;
    // White glyphs; the node's colour tints them when drawn.
    const SDL_Color white{255, 255, 255, 255};
    if (glyphs) {
        int x = 0;
        if (m_hAlignment == TextHAlignment::Center) x = (boxW - textW) / 2;
        if (m_hAlignment == TextHAlignment::Right) x = boxW - textW;
        copyGlyphsInto(*glyphs, m_string, canvas, x, top);
        m_drewFromGlyphs = true;
    }
    for (size_t i = 0; i < lineCount && !glyphs; ++i) {
        // An empty line draws nothing but keeps its place, because the vertical position comes
        // from the index.
        if (lines[i].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (!rendered) continue;
        int x = 0;
        // Each line is aligned by its own rendered width, not by that of the widest line.
        if (m_hAlignment == TextHAlignment::Center) x = (boxW - rendered->w) / 2;
        if (m_hAlignment == TextHAlignment::Right) x = boxW - rendered->w;
        copyInto(rendered, canvas, x, top + static_cast<int>(i) * lineSkip);
        SDL_FreeSurface(rendered);
    }
    // The sprite already points at this texture, so replacing its pixels is enough.
    if (kept) {
        kept->updatePixels(canvas);
        return;
    }
    m_ownTexture = Texture::createWithSurface(canvas, "LabelTTF");
    // The label's own reference. Together with the sprite's from `setTexture` it makes the count
    // of two that the next update looks for before drawing in place.
    if (m_ownTexture) m_ownTexture->retain();
    setTexture(m_ownTexture);
}

}  // namespace engine
