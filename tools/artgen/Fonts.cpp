/*
 * Turns text into bitmap-font pages and draws strips of equally wide digit cells. Character sets
 * come from decoding UTF-8, either directly or from the values of a property list. writeBitmapFont
 * measures and draws one image per code point, lets packFrames place them, then writes the page
 * picture and the text file that maps code points to rectangles on it. A strip needs no packing or
 * map, because a cell's place follows from the character's place in the string. Both paths go
 * through setFont, so measuring and drawing use the same font options.
 */
#include "Fonts.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "Atlas.h"

namespace artgen {
namespace {

// The lead byte carries the sequence length and the top bits, and each further byte adds six bits.
// For example 0xE9 takes the two-byte branch: 0xC0 | 3 gives C3, and 0x80 | 0x29 gives A9.
std::string encodeUtf8(unsigned cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

// The Latin face wins whenever it has the glyph; Cjk takes whatever is left, whether or not it has
// one.
FontFace faceFor(unsigned cp) {
    return faceHasGlyph(FontFace::Latin, cp) ? FontFace::Latin : FontFace::Cjk;
}

// The font is state of the cairo context, so a new Pen needs this call before it measures or
// draws. With hinting off for both shapes and metrics, extents grow in proportion to the size,
// which drawDigitStrip relies on when it scales up a measurement taken at size 10.
void setFont(cairo_t* cr, FontFace face, double size) {
    cairo_set_font_face(cr, fontFace(face));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// What a char line needs besides the packed rectangle. The offsets lead from the pen position and
// the top of the line to the image's corner, so they include the padding around the ink.
struct Glyph {
    unsigned cp = 0;
    int xoffset = 0, yoffset = 0, xadvance = 0;
};

}  // namespace

std::set<unsigned> textCharacters(const std::string& s) {
    std::set<unsigned> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a sequence, such as a stray continuation byte.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text is skipped byte by byte, which keeps the reads
        // of s[i + k] inside the string. The added (extra == 0) lets a plain ASCII last byte
        // through.
        if (extra < 0 || i + extra >= s.size() + (extra == 0)) {
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 extra bytes. E4 BD
        // A0 starts as 4, becomes 0x13D and ends as 0x4F60.
        unsigned cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        if (cp >= 32) out.insert(cp);
        i += extra + 1;
    }
    return out;
}

std::set<unsigned> stringsFileCharacters(const std::string& path, const std::set<std::string>& keys) {
    std::set<unsigned> out;
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str())) return out;
    // A property-list dictionary: <key> elements each followed by their <string> value.
    std::string key;
    // The last key seen applies to the string after it, so the order of the elements matters.
    // Values of other types are passed over.
    for (auto node : doc.child("plist").child("dict").children()) {
        if (std::string(node.name()) == "key") {
            key = node.child_value();
        } else if (std::string(node.name()) == "string" && (keys.empty() || keys.count(key))) {
            auto chars = textCharacters(node.child_value());
            out.insert(chars.begin(), chars.end());
        }
    }
    return out;
}

bool writeBitmapFont(const Directive& font, const std::set<unsigned>& characters, const std::string& outDir,
                     std::string& error) {
    double size = std::atof(font.param("size", "24").c_str());
    double outline = std::atof(font.param("outline", "2").c_str());
    Rgba fill = parseColour(font.param("fill"), Rgba{1, 1, 1, 1});
    Rgba stroke = parseColour(font.param("stroke"), Rgba{0, 0, 0, 1});
    // Room for the outline on every side plus one pixel for antialiased edges: an outline of 2
    // gives 3.
    const int pad = static_cast<int>(std::ceil(outline)) + 1;

    // Line metrics from the Latin face, which sets the baseline for both faces.
    double ascent = 0, descent = 0;
    {
        Image scratch(1, 1);
        Pen cr(scratch);
        setFont(cr, FontFace::Latin, size);
        cairo_font_extents_t fe;
        cairo_font_extents(cr, &fe);
        ascent = fe.ascent;
        descent = fe.descent;
    }
    const int base = static_cast<int>(std::ceil(ascent));
    const int lineHeight = static_cast<int>(std::ceil(ascent + descent));

    std::vector<Frame> frames;
    std::vector<Glyph> glyphs;
    for (unsigned cp : characters) {
        std::string text = encodeUtf8(cp);
        FontFace face = faceFor(cp);
        cairo_text_extents_t ext;
        {
            Image scratch(1, 1);
            Pen cr(scratch);
            setFont(cr, face, size);
            cairo_text_extents(cr, text.c_str(), &ext);
        }
        Glyph g;
        g.cp = cp;
        g.xadvance = static_cast<int>(std::lround(ext.x_advance));
        int bx = static_cast<int>(std::floor(ext.x_bearing));
        int by = static_cast<int>(std::floor(ext.y_bearing));
        // The ink box is widened to whole pixels before padding. A bearing of 1.4 and a width of
        // 10.2 give bx = 1 and a right edge of 12, so with pad 3 the image is 17 wide and xoffset
        // is -2. A glyph without ink, such as the space, gets a single transparent pixel and keeps
        // its advance.
        int w = ext.width > 0 ? static_cast<int>(std::ceil(ext.x_bearing + ext.width)) - bx + 2 * pad : 1;
        int h = ext.height > 0 ? static_cast<int>(std::ceil(ext.y_bearing + ext.height)) - by + 2 * pad : 1;
        g.xoffset = ext.width > 0 ? bx - pad : 0;
        // y_bearing is measured from the baseline and is negative above it, so adding base turns
        // it into a distance from the line's top: 23 - 18 - 3 = 2.
        g.yoffset = ext.height > 0 ? base + by - pad : 0;
        Image image(w, h);
        if (ext.width > 0) {
            Pen cr(image);
            setFont(cr, face, size);
            cairo_move_to(cr, -bx + pad, -by + pad);
            cairo_text_path(cr, text.c_str());
            if (outline > 0) {
                setColour(cr, stroke);
                // A stroke lies half on each side of the path, hence the doubled width. The fill
                // comes second and covers the inner half, leaving `outline` pixels visible outside
                // the glyph.
                cairo_set_line_width(cr, outline * 2);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
            }
            setColour(cr, fill);
            cairo_fill(cr);
        }
        char name[16];
        std::snprintf(name, sizeof name, "%08X", cp);
        frames.push_back(Frame{name, std::move(image)});
        glyphs.push_back(g);
    }
    int pageW = 0, pageH = 0;
    if (!packFrames(frames, pageW, pageH)) {
        error = font.path + ": the glyphs do not fit on one page";
        return false;
    }
    std::string fntPath = font.path;
    // Drops the last four characters, so the directive's path has to end in a four-character
    // extension: "fonts/a.fnt" becomes "fonts/a.png". The page entry below names the picture
    // without its folder.
    std::string pngPath = fntPath.substr(0, fntPath.size() - 4) + ".png";
    std::string pngName = pngPath.substr(pngPath.rfind('/') + 1);
    Image page = composePage(frames, pageW, pageH);
    if (!page.writeGamePicture(outDir + "/" + pngPath)) {
        error = "cannot write " + pngPath;
        return false;
    }
    std::ostringstream out;
    out << "info face=\"" << (font.param("face").empty() ? "DejaVu Sans" : font.param("face"))
        << "\" size=" << static_cast<int>(size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
        << " spacing=2,2 outline=" << static_cast<int>(outline) << "\n";
    out << "common lineHeight=" << lineHeight << " base=" << base << " scaleW=" << pageW
        << " scaleH=" << pageH << " pages=1 packed=0\n";
    out << "page id=0 file=\"" << pngName << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    // frames and glyphs were filled in pairs, so one index stands for the same character in both;
    // this holds as long as packing leaves the order of frames alone.
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Glyph& g = glyphs[i];
        const Frame& f = frames[i];
        out << "char id=" << g.cp << " x=" << f.x << " y=" << f.y << " width=" << f.image.width()
            << " height=" << f.image.height() << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
            << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    std::ofstream file(outDir + "/" + fntPath, std::ios::binary);
    file << out.str();
    if (!file) {
        error = "cannot write " + fntPath;
        return false;
    }
    return true;
}

std::string stripCharacters(const Directive& strip) {
    std::string first = strip.param("first", "+");
    if (first == "0") return "0123456789";
    std::string chars;
    // Walks the character codes up to '9'. From '+' that gives "+,-./0123456789", 15 cells, so a
    // character's cell is its code minus the first one's.
    for (char c = first[0]; c <= '9'; ++c) chars += c;
    return chars;
}

Image drawDigitStrip(const Directive& strip) {
    std::string chars = stripCharacters(strip);
    const int cw = strip.width, ch = strip.height;
    Image image(cw * static_cast<int>(chars.size()), ch);
    Pen cr(image);
    Rgba fill = parseColour(strip.param("fill"), Rgba{1, 1, 1, 1});
    Rgba stroke = parseColour(strip.param("stroke"), Rgba{0, 0, 0, 1});
    // Digits fill the cell's height; glyphs wider than the cell are narrowed to fit it.
    const double outline = std::max(1.0, ch * 0.06);
    // Size 10 is only a probe: the height of "0" divided by 10 gives the digit height per unit of
    // font size.
    setFont(cr, FontFace::Latin, 10);
    cairo_text_extents_t zero;
    cairo_text_extents(cr, "0", &zero);
    const double capPerSize = -zero.y_bearing / 10;
    // Solves for the size whose digits leave room for the outline and one pixel at top and bottom.
    // A cell 50 high has an outline of 3 and digits 42 high; at 0.7 per unit that is size 60.
    const double size = (ch - 2 * outline - 2) / capPerSize;
    setFont(cr, FontFace::Latin, size);
    double widest = 0;
    for (char c : chars) {
        cairo_text_extents_t ext;
        cairo_text_extents(cr, std::string(1, c).c_str(), &ext);
        widest = std::max(widest, ext.width);
    }
    // One factor from the widest character serves them all, so the digits keep matching
    // proportions. It never exceeds 1: narrow glyphs are not stretched.
    const double squeeze = std::min(1.0, (cw - 2 * outline - 1) / widest);
    const double cap = capPerSize * size;
    for (size_t i = 0; i < chars.size(); ++i) {
        std::string text(1, chars[i]);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, text.c_str(), &ext);
        cairo_save(cr);
        cairo_rectangle(cr, i * cw, 0, cw, ch);
        cairo_clip(cr);
        // Centre the ink horizontally; sit every glyph on one baseline that centres the digits.
        cairo_translate(cr, i * cw + cw / 2.0, ch / 2.0 + cap / 2);
        cairo_scale(cr, squeeze, 1);
        cairo_move_to(cr, -(ext.x_bearing + ext.width / 2), 0);
        cairo_text_path(cr, text.c_str());
        // Cairo's current path is not part of the saved state, so the squeezed glyph survives this
        // restore while the scale does not. Stroking inside the scaled state would make the
        // outline thinner at the sides than at top and bottom.
        cairo_restore(cr);
        cairo_save(cr);
        setColour(cr, stroke);
        cairo_set_line_width(cr, outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, fill);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    return image;
}

}  // namespace artgen
