/*
 * Draws text, shapes and colours through Cairo and saves finished images as PNG or QOI. Text
 * depends on two faces held in one shared global, so initFonts must succeed before text is
 * measured or drawn, and shutdownFonts comes last. A string passes from wrapping units to measured
 * lines to centred glyph paths, with the same font setup for measuring and drawing so that the
 * results agree. For saving, the surface's premultiplied pixels become straight RGBA bytes, which
 * both encoders take as input. Shape helpers mostly add to the current path, and the caller then
 * fills or strokes it.
 */
#include "Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace artgen {
namespace {

const char* kLatinFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* kCjkFontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Each Cairo face wraps the FreeType face of the same name without owning it, so the FreeType
// handles must outlive the Cairo ones. Null means not opened yet, which lets shutdownFonts clean
// up after a partial start.
struct Fonts {
    FT_Library library = nullptr;
    FT_Face latinFt = nullptr;
    FT_Face cjkFt = nullptr;
    cairo_font_face_t* latin = nullptr;
    cairo_font_face_t* cjk = nullptr;
};
Fonts g_fonts;

double clamp01(double v) {
    return std::min(1.0, std::max(0.0, v));
}

// Decodes UTF-8 into code points; malformed bytes are skipped.
std::vector<unsigned> decodeUtf8(const std::string& s) {
    std::vector<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading byte's high bits give the number of continuation bytes: 0xE4 >> 4 is 14, so
        // two more follow. A continuation byte in leading position matches no pattern and gives
        // -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence that would run past the end is dropped byte by byte. For ASCII the limit is
        // raised by one, so the last character of the string still passes.
        if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        // The mask strips the length bits from the leading byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four. Each following byte then adds six bits, so E4 B8 AD becomes
        // 0x4E2D.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

// The threshold takes in everything from the CJK radicals upward, including full-width
// punctuation. The ellipsis U+2026 and the zero-width space U+200B lie below it and do not select
// the CJK face by themselves.
bool isCjk(unsigned cp) {
    return cp >= 0x2E80;
}

void prepareFont(cairo_t* cr, const std::string& text, const TextStyle& style) {
    // Auto is settled for the whole string: one CJK character moves its Latin letters to the CJK
    // face too. It has to be resolved here because fontFace treats Auto as Latin.
    FontFace face =
        style.face == FontFace::Auto ? (hasCjk(text) ? FontFace::Cjk : FontFace::Latin) : style.face;
    cairo_set_font_face(cr, fontFace(face));
    cairo_set_font_size(cr, style.size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // With hinting off, glyph shapes and advances are not snapped to whole pixels, so text shrinks
    // smoothly as drawTextInBox lowers the size.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

const std::string kZeroWidthSpace = "\u200B";

// CJK punctuation that may end a line: a line never starts with it, so the break goes after it.
bool isCjkBreakAfter(const std::string& ch) {
    static const char* kMarks[] = {"，", "。", "！", "？", "、", "：", "；", "）", "…"};
    for (const char* mark : kMarks) {
        if (ch == mark) return true;
    }
    return false;
}

// Splits text into the pieces that may start a new line: Latin words at spaces, Chinese phrases
// after punctuation or at a zero-width space (which marks a word boundary and is not drawn), so
// that no word is cut in two.
std::vector<std::string> wrapUnits(const std::string& text) {
    std::vector<std::string> units;
    std::string current;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Characters are taken whole, by the length their leading byte announces, because the
        // comparisons below need complete UTF-8 sequences. substr stops at the end of the string
        // if the last one is cut short.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        std::string ch = text.substr(i, len);
        i += len;
        if (ch == kZeroWidthSpace) {
            // Marks at the start, or two in a row, leave nothing collected, and no empty unit is
            // added.
            if (!current.empty()) units.push_back(current);
            current.clear();
            continue;
        }
        // The space or punctuation mark stays at the end of its unit, so joining the units gives
        // back the text without its zero-width spaces. "ab cd" becomes "ab " and "cd".
        current += ch;
        if (ch == " " || isCjkBreakAfter(ch)) {
            units.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) units.push_back(current);
    return units;
}

// The text as drawn: word-boundary marks removed.
std::string visibleText(std::string text) {
    for (size_t at = text.find(kZeroWidthSpace); at != std::string::npos; at = text.find(kZeroWidthSpace)) {
        text.erase(at, kZeroWidthSpace.size());
    }
    return text;
}

// A trailing space still has an advance: left in place, it would count towards the line's width
// and push the centred text to the left.
std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

// Moves each channel the given share of its distance to 1: 0.2 lightened by 0.5 gives 0.6. Alpha
// is kept.
Rgba Rgba::lighter(double amount) const {
    return {r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a};
}

Rgba Rgba::darker(double amount) const {
    return {r * (1 - amount), g * (1 - amount), b * (1 - amount), a};
}

Rgba parseColour(const std::string& text, Rgba fallback) {
    // The length is checked first so that the index and the substrings below stay inside the text.
    if (text.size() != 7 && text.size() != 9) return fallback;
    if (text[0] != '#') return fallback;
    // Two hex digits scaled to 0..1: "80" is 128, giving about 0.502.
    auto byte = [&](size_t at) { return std::strtol(text.substr(at, 2).c_str(), nullptr, 16) / 255.0; };
    Rgba c{byte(1), byte(3), byte(5), 1};
    if (text.size() == 9) c.a = byte(7);
    return c;
}

Rgba hsv(double hue, double s, double v, double alpha) {
    // The second fmod brings negative hues into range: -30 becomes 330, then 5.5 in units of 60
    // degrees, which is sector 5 with f = 0.5. The result stays below 6, so the default case below
    // stands for sector 5.
    hue = std::fmod(std::fmod(hue, 360) + 360, 360) / 60;
    int sector = static_cast<int>(hue);
    double f = hue - sector;
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, alpha};
        case 1:
            return {q, v, p, alpha};
        case 2:
            return {p, v, t, alpha};
        case 3:
            return {p, q, v, alpha};
        case 4:
            return {t, p, v, alpha};
        default:
            return {v, p, q, alpha};
    }
}

Image::Image(int width, int height) : width_(width), height_(height) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
}

// The source loses its surface, so its destructor does not release it a second time. Its width and
// height stay as they were, which makes valid() the test for a moved-from image.
Image::Image(Image&& other) noexcept
    : surface_(other.surface_), width_(other.width_), height_(other.height_) {
    other.surface_ = nullptr;
}

Image& Image::operator=(Image&& other) noexcept {
    // Without this test, assigning an image to itself would destroy the surface it is about to
    // keep.
    if (this != &other) {
        if (surface_) cairo_surface_destroy(surface_);
        surface_ = other.surface_;
        width_ = other.width_;
        height_ = other.height_;
        other.surface_ = nullptr;
    }
    return *this;
}

Image::~Image() {
    if (surface_) cairo_surface_destroy(surface_);
}

namespace {

// zlib's level for the PNGs: the game reads the QOI beside each, so they are kept small.
constexpr int kPngLevel = Z_DEFAULT_COMPRESSION;

void putBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Appends one PNG chunk: length, type, data, checksum. The length counts the data alone, while the
// checksum covers the type as well, hence size + 4.
void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
    putBigEndian(out, static_cast<uint32_t>(size));
    // An index rather than a pointer, because the inserts may move the vector's storage.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
    putBigEndian(out, static_cast<uint32_t>(crc));
}

// Straight-alpha RGBA, unpremultiplied as Cairo's own PNG writer does it, so that every pixel
// is the one Cairo would write. Every picture keeps its alpha channel (an opaque one too): the
// game keeps RGBA and then needs no converted copy.
std::vector<uint8_t> straightRgba(cairo_surface_t* surface, int width, int height) {
    // Cairo may hold pending drawing, so the surface must be flushed before its memory is read
    // directly.
    cairo_surface_flush(surface);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    // Rows may be padded, so each one is found through the stride rather than width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel;
            // Cairo stores a pixel as a native 32-bit word with alpha on top. Reading it as a word
            // makes the shifts below work in either byte order.
            std::memcpy(&pixel, row + x * 4, 4);
            const uint32_t alpha = pixel >> 24;
            // A fully transparent pixel has no colour to recover, and the division below would be
            // by zero.
            if (alpha == 0) {
                out.insert(out.end(), {0, 0, 0, 0});
                continue;
            }
            const uint32_t channels[3] = {(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff};
            // Adding half of alpha rounds to nearest: 64 at alpha 128 gives (16320 + 64) / 128 =
            // 128. A premultiplied channel does not exceed its alpha, so the result fits a byte.
            for (uint32_t c : channels) out.push_back(static_cast<uint8_t>((c * 255 + alpha / 2) / alpha));
            out.push_back(static_cast<uint8_t>(alpha));
        }
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // too, since buffered data may fail to reach the disk only then.
    return std::fclose(out) == 0 && written;
}

// The "Quite OK Image" format (qoiformat.org): runs of the previous pixel, a
// table of 64 recent colours, small differences, else the whole colour.
std::vector<uint8_t> encodeQoi(const std::vector<uint8_t>& rgba, int width, int height) {
    std::vector<uint8_t> out = {'q', 'o', 'i', 'f'};
    putBigEndian(out, static_cast<uint32_t>(width));
    putBigEndian(out, static_cast<uint32_t>(height));
    out.push_back(4);  // RGBA
    out.push_back(0);  // sRGB with linear alpha
    struct Px {
        uint8_t r = 0, g = 0, b = 0, a = 0;
        bool operator==(const Px& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    };
    // The table starts as transparent black and the previous pixel as opaque black, the state a
    // decoder also starts from. An image whose first pixel is all zero therefore begins with the
    // single byte 0x00, a hit in slot 0.
    Px seen[64];
    Px previous{0, 0, 0, 255};
    int run = 0;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i) {
        const Px px{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], rgba[i * 4 + 3]};
        if (px == previous) {
            // A run ends at 62 because 63 and 64 would give the bytes 0xfe and 0xff, which mark
            // whole colours. The last pixel also closes the run, as no later pixel would write it.
            if (++run == 62 || i == count - 1) {
                out.push_back(static_cast<uint8_t>(0xc0 | (run - 1)));
                run = 0;
            }
            continue;
        }
        // The pending run must be written before this pixel's own code to keep the pixels in
        // order.
        if (run > 0) {
            out.push_back(static_cast<uint8_t>(0xc0 | (run - 1)));
            run = 0;
        }
        const int slot = (px.r * 3 + px.g * 5 + px.b * 7 + px.a * 11) % 64;
        if (seen[slot] == px) {
            out.push_back(static_cast<uint8_t>(slot));
        } else {
            seen[slot] = px;
            // The difference codes carry no alpha, so they serve only when alpha is unchanged.
            // Otherwise all four channels are written.
            if (px.a == previous.a) {
                // Differences wrap modulo 256, so a step from 255 to 0 counts as +1 and can still
                // use a short code.
                const int dr = static_cast<int8_t>(px.r - previous.r);
                const int dg = static_cast<int8_t>(px.g - previous.g);
                const int db = static_cast<int8_t>(px.b - previous.b);
                const int drg = dr - dg, dbg = db - dg;
                if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
                    // Two bits per channel, each shifted by 2 to be non-negative: differences 1,
                    // 0, -1 become 3, 2, 1 and the byte 0x79.
                    out.push_back(static_cast<uint8_t>(0x40 | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
                } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
                    // Green takes six bits, and red and blue are stored relative to it in four
                    // bits each. Differences 5, 4, 3 give the bytes 0xa4 and 0x97.
                    out.push_back(static_cast<uint8_t>(0x80 | (dg + 32)));
                    out.push_back(static_cast<uint8_t>((drg + 8) << 4 | (dbg + 8)));
                } else {
                    out.insert(out.end(), {0xfe, px.r, px.g, px.b});
                }
            } else {
                out.insert(out.end(), {0xff, px.r, px.g, px.b, px.a});
            }
        }
        previous = px;
    }
    // The fixed eight-byte end marker of the format.
    out.insert(out.end(), {0, 0, 0, 0, 0, 0, 0, 1});
    return out;
}

}  // namespace

bool Image::writePng(const std::string& path) const {
    if (!surface_) return false;
    const std::vector<uint8_t> pixels = straightRgba(surface_, width_, height_);
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height_) * (static_cast<size_t>(width_) * 4 + 1));
    const size_t rowBytes = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        // PNG puts a filter byte before each row, so a row 3 pixels wide takes 13 bytes.
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), pixels.begin() + static_cast<long>(y * rowBytes),
                   pixels.begin() + static_cast<long>((y + 1) * rowBytes));
    }
    // compressBound gives the worst-case size for the buffer. compress2 then replaces packedSize
    // with the real size, to which the buffer is cut below.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), kPngLevel) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    putBigEndian(header, static_cast<uint32_t>(width_));
    putBigEndian(header, static_cast<uint32_t>(height_));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    putChunk(file, "IHDR", header.data(), header.size());
    putChunk(file, "IDAT", packed.data(), packed.size());
    putChunk(file, "IEND", nullptr, 0);
    return writeFile(path, file);
}

bool Image::writeGamePicture(const std::string& path) const {
    // The PNG goes first: it fails on an image without a surface, so the QOI step below does not
    // read a null one. If the QOI write fails, the PNG stays on disk.
    if (!writePng(path)) return false;
    const std::string stem = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0
                                 ? path.substr(0, path.size() - 4)
                                 : path;
    return writeFile(stem + ".qoi", encodeQoi(straightRgba(surface_, width_, height_), width_, height_));
}

Pen::Pen(const Image& image) : cr_(cairo_create(image.surface())) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_GRAY);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Pen::~Pen() {
    cairo_destroy(cr_);
}

void setColour(cairo_t* cr, const Rgba& c) {
    // Mixed colours can leave 0..1, so each channel is clamped here, where it reaches Cairo.
    cairo_set_source_rgba(cr, clamp01(c.r), clamp01(c.g), clamp01(c.b), clamp01(c.a));
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The radius is held to half the shorter side so that opposite corners do not overlap: a 10 by
    // 40 box asked for 8 gets 5.
    radius = std::max(0.0, std::min(radius, std::min(w, h) / 2));
    // Starting a new sub-path prevents a line from the current point to the first arc. Cairo
    // itself joins the four arcs with the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would leave the matrix without an inverse and put the context in an error
    // state. In this case no path is added.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // The path survives the restore but the scaling does not, so a later stroke has an even width
    // all round.
    cairo_restore(cr);
}

void fillStroke(cairo_t* cr, const Rgba& fill, const Rgba& stroke, double lineWidth) {
    setColour(cr, fill);
    if (lineWidth > 0) {
        // The path is kept for the stroke, which is drawn over the fill and centred on the edge.
        // Either branch leaves the path empty.
        cairo_fill_preserve(cr);
        setColour(cr, stroke);
        cairo_set_line_width(cr, lineWidth);
        cairo_stroke(cr);
    } else {
        cairo_fill(cr);
    }
}

void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double radius = i % 2 == 0 ? outer : inner;
        // Outer and inner corners alternate at equal angles, the first pointing straight up when
        // rotation is 0. Five points make ten corners, 36 degrees apart.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

// On failure, handles opened so far remain in g_fonts, and shutdownFonts releases them.
bool initFonts(std::string& error) {
    if (FT_Init_FreeType(&g_fonts.library) != 0) {
        error = "cannot start FreeType";
        return false;
    }
    if (FT_New_Face(g_fonts.library, kLatinFontPath, 0, &g_fonts.latinFt) != 0) {
        error = std::string("cannot open font ") + kLatinFontPath;
        return false;
    }
    if (FT_New_Face(g_fonts.library, kCjkFontPath, 0, &g_fonts.cjkFt) != 0) {
        error = std::string("cannot open font ") + kCjkFontPath;
        return false;
    }
    g_fonts.latin = cairo_ft_font_face_create_for_ft_face(g_fonts.latinFt, 0);
    g_fonts.cjk = cairo_ft_font_face_create_for_ft_face(g_fonts.cjkFt, 0);
    // The CJK face has no bold weight; embolden it so Chinese text matches the bold Latin face.
    cairo_ft_font_face_set_synthesize(g_fonts.cjk, CAIRO_FT_SYNTHESIZE_BOLD);
    return true;
}

// Call it when no Pen, Image or other Cairo object is alive, since resetting Cairo's static data
// requires that. Releasing runs from the Cairo faces to the FreeType faces and then the library
// they belong to.
void shutdownFonts() {
    if (g_fonts.latin) cairo_font_face_destroy(g_fonts.latin);
    if (g_fonts.cjk) cairo_font_face_destroy(g_fonts.cjk);
    g_fonts.latin = g_fonts.cjk = nullptr;
    // Cairo keeps scaled fonts alive in its caches; let it drop them before the faces go.
    cairo_debug_reset_static_data();
    if (g_fonts.latinFt) FT_Done_Face(g_fonts.latinFt);
    if (g_fonts.cjkFt) FT_Done_Face(g_fonts.cjkFt);
    if (g_fonts.library) FT_Done_FreeType(g_fonts.library);
    g_fonts = Fonts{};
}

cairo_font_face_t* fontFace(FontFace face) {
    return face == FontFace::Cjk ? g_fonts.cjk : g_fonts.latin;
}

bool faceHasGlyph(FontFace face, unsigned codepoint) {
    FT_Face ft = face == FontFace::Cjk ? g_fonts.cjkFt : g_fonts.latinFt;
    // FreeType returns glyph index 0 for a character the face lacks. Before initFonts the face is
    // null and the answer is false.
    return ft && FT_Get_Char_Index(ft, codepoint) != 0;
}

bool hasCjk(const std::string& utf8) {
    for (unsigned cp : decodeUtf8(utf8)) {
        if (isCjk(cp)) return true;
    }
    return false;
}

void measureText(const std::string& marked, const TextStyle& style, double& width, double& height) {
    const std::string text = visibleText(marked);
    // Cairo measures text through a context, so a one-pixel image provides one; nothing is drawn
    // on it.
    Image scratch(1, 1);
    Pen cr(scratch);
    prepareFont(cr, text, style);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_font_extents_t fext;
    cairo_font_extents(cr, &fext);
    width = ext.x_advance + style.outline;
    height = fext.ascent + fext.descent;
}

void drawTextCentred(cairo_t* cr, const std::string& marked, const TextStyle& style, double cx, double cy) {
    const std::string text = visibleText(marked);
    cairo_save(cr);
    prepareFont(cr, text, style);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    cairo_font_extents_t fext;
    cairo_font_extents(cr, &fext);
    double x = cx - ext.x_advance / 2;
    // The baseline is placed so that ascent and descent together are centred, whatever the
    // letters. With ascent 20, descent 6 and cy 50 it lies at 57, and the line spans 37 to 63.
    double y = cy + (fext.ascent - fext.descent) / 2;
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    if (style.outline > 0) {
        setColour(cr, style.stroke);
        // The stroke is centred on the glyph edge and the fill then covers its inner half, so
        // twice the width leaves `outline` visible outside.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColour(cr, style.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Wraps and measures at the current size, draws if the result fits, and otherwise repeats with a
// smaller size. The style is a copy, so the caller's size is untouched.
void drawTextInBox(cairo_t* cr, const std::string& text, TextStyle style, double x, double y, double w,
                   double h, bool wrap) {
    for (int attempt = 0; attempt < 40; ++attempt) {
        std::vector<std::string> lines;
        if (wrap) {
            std::string line;
            for (const auto& unit : wrapUnits(text)) {
                double lw = 0, lh = 0;
                measureText(trimRight(line + unit), style, lw, lh);
                // A line's first unit is accepted even if it is too wide, as it cannot be split.
                // The fit test below then fails and the text shrinks.
                if (!line.empty() && lw > w) {
                    lines.push_back(trimRight(line));
                    line = unit;
                } else {
                    line += unit;
                }
            }
            if (!line.empty()) lines.push_back(trimRight(line));
        } else {
            lines.push_back(text);
        }
        double widest = 0, lineHeight = 0;
        for (const auto& line : lines) {
            double lw = 0, lh = 0;
            measureText(line, style, lw, lh);
            // measureText already includes the outline once; the second one accounts for the other
            // side. An advance of 90 with outline 3 needs 96.
            widest = std::max(widest, lw + style.outline);
            lineHeight = lh;
        }
        double total = lineHeight * lines.size();
        // At size 6 or less the text is drawn even if it overflows the box. From 24, that takes 20
        // reductions.
        if ((widest <= w && total <= h) || style.size <= 6) {
            double top = y + (h - total) / 2;
            for (size_t i = 0; i < lines.size(); ++i) {
                // Each line is centred in its own strip: two lines of height 30 in a box 100 high
                // start 20 down, with centres at 35 and 65.
                drawTextCentred(cr, lines[i], style, x + w / 2, top + lineHeight * (i + 0.5));
            }
            return;
        }
        style.size *= 0.93;
        // The outline shrinks by the same factor, so it keeps its proportion to the letters.
        style.outline *= 0.93;
    }
}

}  // namespace artgen
