/*
 * Turns a job into a finished image by looking up its recipe by name, and provides the coin and
 * pictogram drawing that goes with it. A job passes through drawJob, which finds the drawing
 * function in a table built on first use, lets it paint on a new image and flushes the result.
 * Pictograms take a similar path: drawIcon packs position and size into an IconBox, picks a
 * painter from a second name table and calls it between a cairo save and restore. Painters measure
 * nearly everything as fractions of the half size s around the centre, so one shape scales to
 * whatever size is asked for. Shapes are layered back to front, which makes the order of calls
 * inside a painter part of the picture.
 */
#include "Recipes.h"

#include <cmath>

namespace artgen {

using namespace palette;

namespace {

// The map is built on the first call by handing the same object to the three add functions, and it
// is const from then on. Because every call returns that one object, the iterator and the end()
// that drawJob gets from separate calls can be compared.
const std::map<std::string, Recipe>& registry() {
    static const std::map<std::string, Recipe> recipes = [] {
        std::map<std::string, Recipe> r;
        addUiRecipes(r);
        addCharacterRecipes(r);
        addEffectRecipes(r);
        return r;
    }();
    return recipes;
}

}  // namespace

// The Chinese text is chosen only when lang is "cn" and the entry has a text_cn key at all. The
// test is for presence, so a text_cn that is present but empty is still used instead of text.
std::string Job::caption() const {
    if (lang == "cn" && entry.params.count("text_cn")) return entry.param("text_cn");
    return entry.param("text");
}

// Looks in the same table as drawJob, so a true result means drawJob will not fail with an unknown
// recipe for that name.
bool hasRecipe(const std::string& name) {
    return registry().count(name) != 0;
}

// On an unknown recipe this sets error and returns a default-constructed Image. On success error
// is left untouched, so a caller that reuses the string must clear it between jobs.
Image drawJob(const Job& job, std::string& error) {
    auto it = registry().find(job.entry.recipe);
    if (it == registry().end()) {
        error = "line " + std::to_string(job.entry.line) + ": unknown recipe " + job.entry.recipe;
        return {};
    }
    Image image(job.w(), job.h());
    {
        // The inner block destroys the Pen before the surface is flushed and the image is
        // returned, so no drawing object outlives this step.
        Pen cr(image);
        it->second(cr, job);
    }
    // Cairo may hold back drawing operations; the flush completes them so that the pixels can be
    // read directly.
    cairo_surface_flush(image.surface());
    return image;
}

// Builds the coin from a filled disc with a dark rim, an inner ring and a star. Line widths follow
// the radius but never drop below 1: r = 20 gives a rim of 2.8, while r = 5 would give 0.7 and
// gets 1. Colour and line width are not restored, so callers must set their own afterwards.
void drawCoin(cairo_t* cr, double cx, double cy, double r) {
    ellipse(cr, cx, cy, r, r);
    fillStroke(cr, kCoin, kCoin.darker(0.45), std::max(1.0, r * 0.14));
    ellipse(cr, cx, cy, r * 0.66, r * 0.66);
    setColour(cr, kCoin.darker(0.2));
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
    star(cr, cx, cy, r * 0.42, r * 0.2, 5);
    setColour(cr, kCoin.lighter(0.5));
    cairo_fill(cr);
}

namespace {

// Where and how big a pictogram is drawn: centre, half size, size, line width and its main colour.
struct IconBox {
    // A reference, not a copy: the box is valid only as long as the string given to drawIcon.
    // Painters that serve several names branch on it.
    const std::string& name;
    double cx, cy, s, size, lw;
    Rgba colour;
};

void paintCoin(cairo_t* cr, const IconBox& b) {
    // The 0.9 leaves room for the outer half of the rim. With s = 50 the radius is 45 and the rim
    // 6.3 wide, so the coin reaches 48.15 from the centre.
    drawCoin(cr, b.cx, b.cy, b.s * 0.9);
}

void paintCoins(cairo_t* cr, const IconBox& b) {
    // Any name other than "coins" that is mapped here gets the six-coin pile.
    int n = b.name == "coins" ? 3 : 6;
    for (int i = 0; i < n; ++i) {
        double r = b.name == "coins" ? b.s * 0.55 : b.s * 0.38;
        // The pile's two rows sit half a step either side of the middle, so neither leaves the picture.
        double x = b.name == "coins" ? b.cx - b.s * 0.5 + i * b.s * 0.5
                                     : b.cx + (i % 3 - 1) * r * 1.3 + (i / 3 - 0.5) * r * 0.6;
        // i / 3 is integer division and gives the row, i % 3 the column. For the pile with s = 50,
        // r is 19: coins 0 to 2 lie 15 below the centre and coins 3 to 5 lie 5.9 above it. The
        // lower row is drawn first, so the upper one overlaps it.
        double y = b.name == "coins" ? b.cy : b.cy + b.s * 0.3 - (i / 3) * r * 1.1;
        drawCoin(cr, x, y, r);
    }
}

void paintCoinbag(cairo_t* cr, const IconBox& b) {
    cairo_move_to(cr, b.cx - b.s * 0.3, b.cy - b.s * 0.55);
    cairo_curve_to(cr, b.cx - b.s * 1.0, b.cy - b.s * 0.1, b.cx - b.s * 0.9, b.cy + b.s * 0.85, b.cx,
                   b.cy + b.s * 0.85);
    cairo_curve_to(cr, b.cx + b.s * 0.9, b.cy + b.s * 0.85, b.cx + b.s * 1.0, b.cy - b.s * 0.1,
                   b.cx + b.s * 0.3, b.cy - b.s * 0.55);
    cairo_close_path(cr);
    fillStroke(cr, Rgba{0.72, 0.5, 0.27, 1}, kInk, b.lw);
    // The band spans cy - 0.8s to cy - 0.5s and so hides the flat top edge of the bag at cy -
    // 0.55s. It has to come after the body.
    roundedRect(cr, b.cx - b.s * 0.4, b.cy - b.s * 0.8, b.s * 0.8, b.s * 0.3, b.s * 0.12);
    fillStroke(cr, Rgba{0.62, 0.4, 0.2, 1}, kInk, b.lw);
    drawCoin(cr, b.cx, b.cy + b.s * 0.25, b.s * 0.4);
}

void paintLock(cairo_t* cr, const IconBox& b) {
    // Y grows downwards, so the arc from pi to 2 pi is the upper half of the circle. Its ends lie
    // at the height of the body's top edge, and the body is painted afterwards to cover the joint.
    cairo_arc(cr, b.cx, b.cy - b.s * 0.15, b.s * 0.48, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, b.s * 0.2);
    setColour(cr, Rgba{0.55, 0.58, 0.62, 1});
    cairo_stroke(cr);
    roundedRect(cr, b.cx - b.s * 0.75, b.cy - b.s * 0.15, b.s * 1.5, b.s * 1.05, b.s * 0.15);
    fillStroke(cr, kGold, kInk, b.lw);
    ellipse(cr, b.cx, b.cy + b.s * 0.25, b.s * 0.14, b.s * 0.14);
    setColour(cr, kInk);
    cairo_fill(cr);
    cairo_rectangle(cr, b.cx - b.s * 0.05, b.cy + b.s * 0.3, b.s * 0.1, b.s * 0.3);
    cairo_fill(cr);
}

void paintStar(cairo_t* cr, const IconBox& b) {
    star(cr, b.cx, b.cy + b.s * 0.05, b.s * 0.95, b.s * 0.42, 5);
    // Only star0 starts out grey; star1, star2 and star all begin as a full gold star.
    fillStroke(cr, b.name == "star0" ? Rgba{0.3, 0.3, 0.38, 1} : kGold, kInk, b.lw);
    if (b.name == "star1") {  // a half star: grey right half over the gold one
        cairo_save(cr);
        // The clip starts at the centre line and is 2s high, so it covers the full right half. A
        // cairo clip can only be narrowed, hence the save and restore around it.
        cairo_rectangle(cr, b.cx, b.cy - b.s, b.s, b.size);
        cairo_clip(cr);
        star(cr, b.cx, b.cy + b.s * 0.05, b.s * 0.95, b.s * 0.42, 5);
        fillStroke(cr, Rgba{0.3, 0.3, 0.38, 1}, kInk, b.lw);
        cairo_restore(cr);
    }
}

void paintStars(cairo_t* cr, const IconBox& b) {
    for (int i = 0; i < 5; ++i) {
        // i - 2 centres the row: the five stars sit at -0.8s, -0.4s, 0, 0.4s and 0.8s, and with a
        // radius of 0.18s their outlines reach at most about 0.98s before the stroke is added.
        star(cr, b.cx + (i - 2) * b.s * 0.4, b.cy - b.s * 0.6, b.s * 0.18, b.s * 0.08, 5);
        fillStroke(cr, kGold, kInk, b.lw * 0.5);
    }
}

void paintGear(cairo_t* cr, const IconBox& b) {
    // An inner radius close to the outer one (0.62 against 0.8) turns the eight-pointed star into
    // short, blunt teeth.
    star(cr, b.cx, b.cy, b.s * 0.8, b.s * 0.62, 8);
    fillStroke(cr, b.colour, kInk, b.lw);
    ellipse(cr, b.cx, b.cy, b.s * 0.28, b.s * 0.28);
    setColour(cr, kInk);
    cairo_fill(cr);
}

// The flat one-colour symbols: question mark, heart, pause, close, play, next, back, left, up.
void paintSymbol(cairo_t* cr, const IconBox& b) {
    // Colour and width are set once for all the branches below; those that only fill ignore the
    // width.
    setColour(cr, b.colour);
    cairo_set_line_width(cr, b.size * 0.16);
    if (b.name == "question") {
        // The arc runs from the left over the top to 2.3 pi, ending near cx + 0.22s, cy. The
        // following line_to continues from that point, so hook and stem form a single stroke.
        cairo_arc(cr, b.cx, b.cy - b.s * 0.3, b.s * 0.38, M_PI * 1.0, M_PI * 2.3);
        cairo_line_to(cr, b.cx, b.cy + b.s * 0.25);
        cairo_stroke(cr);
        ellipse(cr, b.cx, b.cy + b.s * 0.62, b.size * 0.09, b.size * 0.09);
        cairo_fill(cr);
    } else if (b.name == "heart") {
        cairo_move_to(cr, b.cx, b.cy + b.s * 0.75);
        cairo_curve_to(cr, b.cx - b.s * 1.1, b.cy, b.cx - b.s * 0.6, b.cy - b.s * 0.9, b.cx,
                       b.cy - b.s * 0.35);
        cairo_curve_to(cr, b.cx + b.s * 0.6, b.cy - b.s * 0.9, b.cx + b.s * 1.1, b.cy, b.cx,
                       b.cy + b.s * 0.75);
        fillStroke(cr, b.colour, kInk, b.lw * 0.6);
    } else if (b.name == "pause") {
        // Both bars go on the path before the single fill, which relies on roundedRect adding to
        // the current path rather than clearing it.
        roundedRect(cr, b.cx - b.s * 0.5, b.cy - b.s * 0.6, b.s * 0.35, b.s * 1.2, b.s * 0.1);
        roundedRect(cr, b.cx + b.s * 0.15, b.cy - b.s * 0.6, b.s * 0.35, b.s * 1.2, b.s * 0.1);
        cairo_fill(cr);
    } else if (b.name == "close") {
        cairo_move_to(cr, b.cx - b.s * 0.45, b.cy - b.s * 0.45);
        cairo_line_to(cr, b.cx + b.s * 0.45, b.cy + b.s * 0.45);
        cairo_move_to(cr, b.cx + b.s * 0.45, b.cy - b.s * 0.45);
        cairo_line_to(cr, b.cx - b.s * 0.45, b.cy + b.s * 0.45);
        cairo_stroke(cr);
    } else if (b.name == "play" || b.name == "next") {
        cairo_move_to(cr, b.cx - b.s * 0.4, b.cy - b.s * 0.6);
        cairo_line_to(cr, b.cx + b.s * 0.6, b.cy);
        cairo_line_to(cr, b.cx - b.s * 0.4, b.cy + b.s * 0.6);
        cairo_close_path(cr);
        cairo_fill(cr);
        if (b.name == "next") {
            // The bar starts exactly at the tip of the triangle, at cx + 0.6s.
            cairo_rectangle(cr, b.cx + b.s * 0.6, b.cy - b.s * 0.6, b.s * 0.18, b.s * 1.2);
            cairo_fill(cr);
        }
    } else if (b.name == "back" || b.name == "left") {
        cairo_move_to(cr, b.cx + b.s * 0.4, b.cy - b.s * 0.65);
        cairo_line_to(cr, b.cx - b.s * 0.45, b.cy);
        cairo_line_to(cr, b.cx + b.s * 0.4, b.cy + b.s * 0.65);
        cairo_close_path(cr);
        cairo_fill(cr);
        if (b.name == "back") {
            // The shaft begins inside the triangle, whose base is at cx + 0.4s, and sticks out
            // 0.2s behind it.
            cairo_rectangle(cr, b.cx, b.cy - b.s * 0.18, b.s * 0.6, b.s * 0.36);
            cairo_fill(cr);
        }
    } else {  // up
        // This branch takes every name not matched above. A new name mapped to paintSymbol needs
        // its own branch, or it will appear as an up arrow.
        cairo_move_to(cr, b.cx - b.s * 0.65, b.cy + b.s * 0.3);
        cairo_line_to(cr, b.cx, b.cy - b.s * 0.5);
        cairo_line_to(cr, b.cx + b.s * 0.65, b.cy + b.s * 0.3);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, b.cx - b.s * 0.2, b.cy + b.s * 0.2, b.s * 0.4, b.s * 0.45);
        cairo_fill(cr);
    }
}

void paintReplay(cairo_t* cr, const IconBox& b) {
    setColour(cr, b.colour);
    cairo_set_line_width(cr, b.size * 0.14);
    cairo_arc(cr, b.cx, b.cy, b.s * 0.5, M_PI * 0.1, M_PI * 1.6);
    cairo_stroke(cr);
    // Must equal the end angle of the arc above, since the arrowhead is placed there. At 1.6 pi
    // (288 degrees) the point is about cx + 0.15s, cy - 0.48s, where the clockwise arc is heading
    // right, so the head points right.
    double a = M_PI * 1.6;
    double tx = b.cx + b.s * 0.5 * std::cos(a), ty = b.cy + b.s * 0.5 * std::sin(a);
    cairo_move_to(cr, tx + b.s * 0.35, ty);
    cairo_line_to(cr, tx - b.s * 0.1, ty - b.s * 0.35);
    cairo_line_to(cr, tx - b.s * 0.1, ty + b.s * 0.35);
    cairo_close_path(cr);
    cairo_fill(cr);
}

void paintHome(cairo_t* cr, const IconBox& b) {
    setColour(cr, b.colour);
    cairo_move_to(cr, b.cx - b.s * 0.7, b.cy);
    cairo_line_to(cr, b.cx, b.cy - b.s * 0.7);
    cairo_line_to(cr, b.cx + b.s * 0.7, b.cy);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The walls start 0.05s above the base of the roof, and this overlap avoids a seam between the
    // two fills.
    cairo_rectangle(cr, b.cx - b.s * 0.45, b.cy - b.s * 0.05, b.s * 0.9, b.s * 0.7);
    cairo_fill(cr);
    setColour(cr, b.colour.darker(0.5));
    cairo_rectangle(cr, b.cx - b.s * 0.13, b.cy + b.s * 0.25, b.s * 0.26, b.s * 0.4);
    cairo_fill(cr);
}

void paintVideo(cairo_t* cr, const IconBox& b) {
    roundedRect(cr, b.cx - b.s * 0.7, b.cy - b.s * 0.45, b.s * 1.1, b.s * 0.9, b.s * 0.15);
    fillStroke(cr, b.colour, kInk, b.lw);
    // The lens triangle touches the right edge of the body, which lies at -0.7s + 1.1s = 0.4s from
    // the centre.
    cairo_move_to(cr, b.cx + b.s * 0.4, b.cy);
    cairo_line_to(cr, b.cx + b.s * 0.8, b.cy - b.s * 0.4);
    cairo_line_to(cr, b.cx + b.s * 0.8, b.cy + b.s * 0.4);
    cairo_close_path(cr);
    fillStroke(cr, b.colour, kInk, b.lw);
    drawCoin(cr, b.cx - b.s * 0.15, b.cy, b.s * 0.3);
}

void paintScroll(cairo_t* cr, const IconBox& b) {
    roundedRect(cr, b.cx - b.s * 0.55, b.cy - b.s * 0.7, b.s * 1.1, b.s * 1.4, b.s * 0.12);
    fillStroke(cr, Rgba{1, 0.95, 0.82, 1}, kInk, b.lw);
    for (int i = 0; i < 3; ++i) {
        // Rows fall at -0.35s, 0 and 0.35s. Ink and green alternate within a row, so the colour is
        // set before each stroke; the tick reuses the line width set for the text line.
        double y = b.cy - b.s * 0.35 + i * b.s * 0.35;
        cairo_move_to(cr, b.cx - b.s * 0.15, y);
        cairo_line_to(cr, b.cx + b.s * 0.35, y);
        setColour(cr, kInk);
        cairo_set_line_width(cr, b.lw);
        cairo_stroke(cr);
        cairo_move_to(cr, b.cx - b.s * 0.38, y);
        cairo_line_to(cr, b.cx - b.s * 0.3, y + b.s * 0.08);
        cairo_line_to(cr, b.cx - b.s * 0.22, y - b.s * 0.1);
        setColour(cr, kGreen);
        cairo_stroke(cr);
    }
}

void paintRacket(cairo_t* cr, const IconBox& b) {
    cairo_save(cr);
    // From here the racket is drawn upright around its own origin; the 45 degree clockwise turn
    // then puts the head at the upper right and the handle at the lower left.
    cairo_translate(cr, b.cx - b.s * 0.1, b.cy + b.s * 0.1);
    cairo_rotate(cr, M_PI / 4);
    setColour(cr, kWhite);
    cairo_save(cr);  // strings inside the head
    ellipse(cr, 0, -b.s * 0.3, b.s * 0.4, b.s * 0.5);
    cairo_clip(cr);
    // The strings are deliberately longer than the head, from -0.85s to 0.25s against -0.8s to
    // 0.2s for the ellipse, and the clip trims them to its curve. The clip must be gone before the
    // frame is stroked, or the frame's outer part would be cut off.
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, i * b.s * 0.12, -b.s * 0.85);
        cairo_line_to(cr, i * b.s * 0.12, b.s * 0.25);
        cairo_move_to(cr, -b.s * 0.45, -b.s * 0.3 + i * b.s * 0.14);
        cairo_line_to(cr, b.s * 0.45, -b.s * 0.3 + i * b.s * 0.14);
    }
    cairo_set_line_width(cr, b.size * 0.03);
    cairo_stroke(cr);
    cairo_restore(cr);
    ellipse(cr, 0, -b.s * 0.3, b.s * 0.42, b.s * 0.52);
    cairo_set_line_width(cr, b.size * 0.08);
    cairo_stroke(cr);
    // The handle starts at the lowest point of the frame: -0.3s + 0.52s = 0.22s.
    cairo_move_to(cr, 0, b.s * 0.22);
    cairo_line_to(cr, 0, b.s * 0.85);
    cairo_set_line_width(cr, b.size * 0.1);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The shuttlecock about to be hit.
    ellipse(cr, b.cx + b.s * 0.55, b.cy - b.s * 0.55, b.s * 0.12, b.s * 0.12);
    cairo_fill(cr);
}

void paintBolt(cairo_t* cr, const IconBox& b) {
    cairo_move_to(cr, b.cx + b.s * 0.15, b.cy - b.s * 0.85);
    cairo_line_to(cr, b.cx - b.s * 0.5, b.cy + b.s * 0.1);
    cairo_line_to(cr, b.cx - b.s * 0.02, b.cy + b.s * 0.1);
    cairo_line_to(cr, b.cx - b.s * 0.2, b.cy + b.s * 0.85);
    cairo_line_to(cr, b.cx + b.s * 0.5, b.cy - b.s * 0.15);
    cairo_line_to(cr, b.cx + b.s * 0.05, b.cy - b.s * 0.15);
    cairo_close_path(cr);
    fillStroke(cr, Rgba{1, 0.85, 0.2, 1}, kInk, b.lw);
}

void paintFist(cairo_t* cr, const IconBox& b) {
    roundedRect(cr, b.cx - b.s * 0.6, b.cy - b.s * 0.5, b.s * 1.2, b.s * 1.0, b.s * 0.35);
    fillStroke(cr, Rgba{1, 0.4, 0.3, 1}, kInk, b.lw);
    // Three lines at -0.3s, 0 and 0.3s split the 1.2s wide block into four fingers. No width is
    // set for them; they use the one already in the context, which drawIcon sets to lw.
    for (int i = 0; i < 3; ++i) {
        cairo_move_to(cr, b.cx - b.s * 0.6 + (i + 1) * b.s * 0.3, b.cy - b.s * 0.5);
        cairo_line_to(cr, b.cx - b.s * 0.6 + (i + 1) * b.s * 0.3, b.cy - b.s * 0.1);
    }
    setColour(cr, kInk);
    cairo_stroke(cr);
}

void paintTarget(cairo_t* cr, const IconBox& b) {
    // Counts down so that the largest disc is painted first and the smaller ones stay visible: red
    // at 0.9s, white at 0.6s, red at 0.3s.
    for (int i = 3; i >= 1; --i) {
        ellipse(cr, b.cx, b.cy, b.s * 0.3 * i, b.s * 0.3 * i);
        fillStroke(cr, i % 2 ? Rgba{0.9, 0.3, 0.3, 1} : kWhite, kInk, b.lw * 0.6);
    }
}

void paintMusic(cairo_t* cr, const IconBox& b) {
    setColour(cr, b.colour);
    if (b.name == "music") {
        ellipse(cr, b.cx - b.s * 0.35, b.cy + b.s * 0.45, b.s * 0.28, b.s * 0.22);
        cairo_fill(cr);
        ellipse(cr, b.cx + b.s * 0.45, b.cy + b.s * 0.3, b.s * 0.28, b.s * 0.22);
        cairo_fill(cr);
        cairo_set_line_width(cr, b.size * 0.08);
        // Stem, beam and second stem are one stroke. The stems stand 0.03s inside the right edges
        // of the note heads, so they join without a gap.
        cairo_move_to(cr, b.cx - b.s * 0.1, b.cy + b.s * 0.45);
        cairo_line_to(cr, b.cx - b.s * 0.1, b.cy - b.s * 0.6);
        cairo_line_to(cr, b.cx + b.s * 0.7, b.cy - b.s * 0.75);
        cairo_line_to(cr, b.cx + b.s * 0.7, b.cy + b.s * 0.3);
        cairo_stroke(cr);
    } else {
        cairo_move_to(cr, b.cx - b.s * 0.7, b.cy - b.s * 0.25);
        cairo_line_to(cr, b.cx - b.s * 0.35, b.cy - b.s * 0.25);
        cairo_line_to(cr, b.cx + b.s * 0.1, b.cy - b.s * 0.65);
        cairo_line_to(cr, b.cx + b.s * 0.1, b.cy + b.s * 0.65);
        cairo_line_to(cr, b.cx - b.s * 0.35, b.cy + b.s * 0.25);
        cairo_line_to(cr, b.cx - b.s * 0.7, b.cy + b.s * 0.25);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_set_line_width(cr, b.size * 0.07);
        // Cairo links an arc to an existing current point with a straight line. Filling or
        // stroking clears the path, so stroking each sound wave separately keeps the two
        // unconnected.
        cairo_arc(cr, b.cx + b.s * 0.1, b.cy, b.s * 0.4, -0.8, 0.8);
        cairo_stroke(cr);
        cairo_arc(cr, b.cx + b.s * 0.1, b.cy, b.s * 0.7, -0.8, 0.8);
        cairo_stroke(cr);
    }
}

// A prize wheel, not a lifebuoy: coloured sectors, lamps on the rim and a pointer over the top.
void paintWheel(cairo_t* cr, const IconBox& b) {
    // Moving the wheel down by 0.1s makes room for the pointer: the pointer's top and the wheel's
    // bottom both end 0.82s from the icon's centre.
    const double r = b.s * 0.72, cy = b.cy + b.s * 0.1;
    const Rgba colours[] = {kRed, kGold, kBlue, kGreen};
    for (int i = 0; i < 8; ++i) {
        cairo_move_to(cr, b.cx, cy);
        // The pi / 8 offset puts the middle of a sector, not a border, under the pointer: sector 5
        // runs from 247.5 to 292.5 degrees, and the top is 270. Eight sectors over four colours
        // give opposite sectors the same colour and never put equal ones side by side.
        cairo_arc(cr, b.cx, cy, r, i * M_PI / 4 + M_PI / 8, (i + 1) * M_PI / 4 + M_PI / 8);
        cairo_close_path(cr);
        setColour(cr, colours[i % 4]);
        cairo_fill(cr);
    }
    ellipse(cr, b.cx, cy, r, r);
    setColour(cr, kInk);
    cairo_set_line_width(cr, b.lw);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        // The same offset as the sectors, so each lamp sits on a border between two of them.
        double a = i * M_PI / 4 + M_PI / 8;
        ellipse(cr, b.cx + r * 0.86 * std::cos(a), cy + r * 0.86 * std::sin(a), b.s * 0.05, b.s * 0.05);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
    ellipse(cr, b.cx, cy, b.s * 0.15, b.s * 0.15);
    fillStroke(cr, kGold, kInk, b.lw * 0.6);
    cairo_move_to(cr, b.cx - b.s * 0.24, cy - r - b.s * 0.2);
    cairo_line_to(cr, b.cx + b.s * 0.24, cy - r - b.s * 0.2);
    cairo_line_to(cr, b.cx, cy - r + b.s * 0.3);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, kInk, b.lw * 0.7);
}

void paintGift(cairo_t* cr, const IconBox& b) {
    roundedRect(cr, b.cx - b.s * 0.6, b.cy - b.s * 0.2, b.s * 1.2, b.s * 0.85, b.s * 0.08);
    fillStroke(cr, kRed, kInk, b.lw);
    roundedRect(cr, b.cx - b.s * 0.7, b.cy - b.s * 0.45, b.s * 1.4, b.s * 0.3, b.s * 0.08);
    fillStroke(cr, kRed.lighter(0.2), kInk, b.lw);
    // Drawn after box and lid so that the ribbon crosses both, from the lid's top at -0.45s to the
    // box's bottom at 0.65s.
    cairo_rectangle(cr, b.cx - b.s * 0.1, b.cy - b.s * 0.45, b.s * 0.2, b.s * 1.1);
    setColour(cr, kGold);
    cairo_fill(cr);
    // Both loops share one path and one fillStroke, so ellipse must not clear the path.
    ellipse(cr, b.cx - b.s * 0.25, b.cy - b.s * 0.6, b.s * 0.22, b.s * 0.14);
    ellipse(cr, b.cx + b.s * 0.25, b.cy - b.s * 0.6, b.s * 0.22, b.s * 0.14);
    fillStroke(cr, kGold, kInk, b.lw * 0.6);
}

using IconPainter = void (*)(cairo_t*, const IconBox&);

// Several names may share a painter, which then tells them apart by IconBox::name. An entry added
// here is all drawIcon needs to find a new icon.
const std::map<std::string, IconPainter>& iconPainters() {
    static const std::map<std::string, IconPainter> painters = {
        {"coin", paintCoin},     {"coins", paintCoins},   {"coinpile", paintCoins}, {"coinbag", paintCoinbag},
        {"lock", paintLock},     {"star0", paintStar},    {"star1", paintStar},     {"star2", paintStar},
        {"star", paintStar},     {"stars", paintStars},   {"gear", paintGear},      {"question", paintSymbol},
        {"heart", paintSymbol},  {"pause", paintSymbol},  {"close", paintSymbol},   {"play", paintSymbol},
        {"next", paintSymbol},   {"back", paintSymbol},   {"left", paintSymbol},    {"up", paintSymbol},
        {"replay", paintReplay}, {"home", paintHome},     {"video", paintVideo},    {"scroll", paintScroll},
        {"racket", paintRacket}, {"bolt", paintBolt},     {"fist", paintFist},      {"target", paintTarget},
        {"music", paintMusic},   {"speaker", paintMusic}, {"wheel", paintWheel},    {"gift", paintGift},
    };
    return painters;
}

}  // namespace

// Size is the full width, and the line width is 7% of it but at least 1.5: size 100 gives 7, size
// 20 gives 1.5 instead of 1.4. The colour reaches only painters that read b.colour; others, such
// as the lock or the gift, have fixed colours. Save and restore undo a painter's colour, width,
// clip and transform, but cairo does not save the path, so a painter must fill or stroke whatever
// it adds.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Rgba& colour) {
    IconBox box{name, cx, cy, size / 2, size, std::max(1.5, size * 0.07), colour};
    cairo_save(cr);
    cairo_set_line_width(cr, box.lw);
    auto it = iconPainters().find(name);
    if (it != iconPainters().end()) {
        it->second(cr, box);
    } else {  // an unknown name still shows something: a plain disc
        ellipse(cr, cx, cy, box.s * 0.8, box.s * 0.8);
        fillStroke(cr, colour, kInk, box.lw);
    }
    cairo_restore(cr);
}

}  // namespace artgen
