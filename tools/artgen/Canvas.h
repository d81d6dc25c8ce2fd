// Drawing helpers on top of Cairo: owned images, colours, shapes and text.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace artgen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
    Rgba lighter(double amount) const;  // towards white by amount 0..1
    Rgba darker(double amount) const;   // towards black by amount 0..1
    Rgba withAlpha(double alpha) const { return {r, g, b, alpha}; }
};

// "#rrggbb" or "#rrggbbaa"; anything else gives the fallback.
Rgba parseColour(const std::string& text, Rgba fallback);
Rgba hsv(double hueDegrees, double saturation, double value, double alpha = 1);

// An ARGB32 picture that owns its surface.
class Image {
public:
    Image() = default;
    Image(int width, int height);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image();

    int width() const { return width_; }
    int height() const { return height_; }
    bool valid() const { return surface_ != nullptr; }
    cairo_surface_t* surface() const { return surface_; }
    bool writePng(const std::string& path) const;
    // A picture of the game: the PNG at `path` (for review, tools and tests) and beside it the
    // same pixels as QOI ("x.png" -> "x.qoi"), which the game decodes instead: at about half
    // the cost of a copy, with no checksum to work through.
    bool writeGamePicture(const std::string& path) const;

private:
    cairo_surface_t* surface_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// A drawing context on an image, destroyed with the scope.
class Pen {
public:
    explicit Pen(const Image& image);
    ~Pen();
    Pen(const Pen&) = delete;
    Pen& operator=(const Pen&) = delete;
    cairo_t* operator*() const { return cr_; }
    operator cairo_t*() const { return cr_; }

private:
    cairo_t* cr_;
};

void setColour(cairo_t* cr, const Rgba& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void fillStroke(cairo_t* cr, const Rgba& fill, const Rgba& stroke, double lineWidth);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);

// Text. Latin-only strings use DejaVu Sans Bold, anything with CJK uses WenQuanYi Micro Hei emboldened.
enum class FontFace { Latin, Cjk, Auto };

struct TextStyle {
    double size = 24;
    Rgba fill{1, 1, 1, 1};
    Rgba stroke{0.11, 0.11, 0.2, 1};
    double outline = 0;  // stroke width; 0 draws no outline
    FontFace face = FontFace::Auto;
};

bool initFonts(std::string& error);
void shutdownFonts();
bool hasCjk(const std::string& utf8);
// Measures one line of text (width, height of the font's ascent + descent).
void measureText(const std::string& text, const TextStyle& style, double& width, double& height);
// Draws one line centred on (cx, cy).
void drawTextCentred(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy);
// Draws text centred in a box, shrinking it to fit and wrapping between words: at spaces, after CJK
// punctuation or at a zero-width space (U+200B, not drawn) between two Chinese words.
void drawTextInBox(cairo_t* cr, const std::string& text, TextStyle style, double x, double y, double w,
                   double h, bool wrap);
// The Cairo font face for a face kind (owned by the font module).
cairo_font_face_t* fontFace(FontFace face);
// Whether a face has a glyph for the code point.
bool faceHasGlyph(FontFace face, unsigned codepoint);

}  // namespace artgen
