// Recipes of the people and their equipment: the match puppet's parts, the dressed preview,
// the item pictures, portraits and skill icons. Each character and each item has its own colours
// and shape, chosen from its index.
#include <cmath>
#include <cstdlib>

#include "Recipes.h"

namespace artgen {

using namespace palette;

namespace {

struct Character {
    Rgba skin;
    Rgba hair;
    Rgba accent;
    int hairStyle;  // 0 short, 1 ponytail, 2 spiky, 3 long, 4 bun, 5 bald with band
    bool female;
    const char* feature;  // the extra on the face that tells the character apart
};

// In play every character wears a hat over its crown, so what tells them apart lies below it:
// skin, the hair at the temple and the nape (a ponytail, long hair, a low bun, spikes), and a
// feature across the face. The role pictures draw the same head.

// Even indices are the women, odd ones the men, as the game's sounds expect.
const Character kCharacters[10] = {
    {{1.0, 0.84, 0.7, 1}, {0.85, 0.2, 0.15, 1}, {0.9, 0.2, 0.2, 1}, 1, true, "plaster"},      // fist
    {{0.85, 0.62, 0.45, 1}, {0.15, 0.12, 0.1, 1}, {1.0, 0.7, 0.1, 1}, 2, false, "bolt"},      // accelerate
    {{0.9, 0.7, 0.5, 1}, {0.55, 0.33, 0.15, 1}, {0.6, 0.4, 0.2, 1}, 0, true, "ears"},         // monkey
    {{0.95, 0.8, 0.68, 1}, {0.45, 0.45, 0.5, 1}, {0.5, 0.5, 0.65, 1}, 0, false, "cloth"},     // fog
    {{1.0, 0.86, 0.76, 1}, {0.5, 0.2, 0.7, 1}, {0.6, 0.3, 0.85, 1}, 3, true, "star"},         // magic
    {{0.92, 0.9, 0.92, 1}, {0.08, 0.08, 0.12, 1}, {0.6, 0.05, 0.12, 1}, 2, false, "fangs"},   // vampire
    {{1.0, 0.85, 0.72, 1}, {0.92, 0.92, 0.95, 1}, {0.1, 0.65, 0.65, 1}, 4, true, "glasses"},  // scientist
    {{0.65, 0.45, 0.3, 1}, {0.2, 0.14, 0.08, 1}, {0.2, 0.6, 0.2, 1}, 5, false, "paint"},      // amazon
    {{0.96, 0.82, 0.7, 1}, {0.1, 0.1, 0.18, 1}, {0.2, 0.2, 0.35, 1}, 1, true, "domino"},      // assassin
    {{0.9, 0.92, 1.0, 1}, {0.55, 0.85, 1.0, 1}, {0.3, 0.7, 1.0, 1}, 2, false, "frost"},       // ice
};

const Character& character(int index) {
    return kCharacters[((index % 10) + 10) % 10];
}

// Items: a hue spread by the golden angle, a second colour and a pattern, all from the index.
struct ItemLook {
    Rgba main;
    Rgba second;
    int pattern;  // 0 plain, 1 stripe, 2 two-tone, 3 dots, 4 emblem
    int style;    // shape variant of the item kind
};

ItemLook itemLook(int index, int styles) {
    double hue = std::fmod(index * 137.508 + 12, 360);
    double sat = 0.55 + 0.15 * (index % 3);
    double val = 0.95 - 0.12 * ((index / 3) % 3);
    ItemLook look;
    look.main = hsv(hue, sat, val);
    look.second = index % 2 ? hsv(hue + 180, 0.5, 0.95) : kWhite;
    look.pattern = index % 5;
    // Consecutive items differ in shape and colour; the shape cycle is offset so the same shape
    // never comes back with a similar colour.
    look.style = (index + index / styles) % styles;
    return look;
}

// Hats cycle through six shapes (see hat()); a hat whose name says its shape has it: item 4 is
// the "Bucket Hat".
constexpr int kBucketHatStyle = 6;
ItemLook hatLook(int index) {
    ItemLook look = itemLook(index, 6);
    if (index == 4) look.style = kBucketHatStyle;
    return look;
}

// Shoes come in four cuts (see shoe()), so neighbouring items differ in shape as well as colour.
ItemLook shoeLook(int index) {
    return itemLook(index, 4);
}

void outlineFill(cairo_t* cr, const Rgba& fill, double lw = 2) {
    fillStroke(cr, fill, kInk, lw);
}

// Decorates the current path with the item's pattern, clipped to it.
void pattern(cairo_t* cr, const ItemLook& look, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_clip(cr);  // consumes the path, so the pattern's shapes are filled alone
    setColour(cr, look.second);
    switch (look.pattern) {
        case 1:
            cairo_rectangle(cr, x, y + h * 0.42, w, h * 0.16);
            cairo_fill(cr);
            break;
        case 2:
            cairo_rectangle(cr, x + w / 2, y, w / 2, h);
            cairo_fill(cr);
            break;
        case 3:
            for (int i = 0; i < 6; ++i) {
                ellipse(cr, x + w * (0.2 + 0.3 * (i % 3)), y + h * (0.3 + 0.4 * (i / 3)), w * 0.07, w * 0.07);
                cairo_fill(cr);
            }
            break;
        case 4:
            star(cr, x + w / 2, y + h * 0.45, std::min(w, h) * 0.22, std::min(w, h) * 0.1, 5);
            cairo_fill(cr);
            break;
        default:
            break;
    }
    cairo_restore(cr);
}

void face(cairo_t* cr, const Character& c, double cx, double cy, double r, int dir) {
    // Eye, brow and mouth on the side the character faces (dir +1 right, -1 left).
    double ex = cx + dir * r * 0.42, ey = cy - r * 0.08;
    ellipse(cr, ex, ey, r * 0.13, r * 0.17);
    setColour(cr, kWhite);
    cairo_fill(cr);
    ellipse(cr, ex + dir * r * 0.04, ey + r * 0.02, r * 0.08, r * 0.11);
    setColour(cr, kInk);
    cairo_fill(cr);
    if (c.female) {  // lashes
        cairo_move_to(cr, ex - r * 0.1, ey - r * 0.16);
        cairo_line_to(cr, ex + dir * r * 0.2, ey - r * 0.24);
        cairo_set_line_width(cr, r * 0.06);
        cairo_stroke(cr);
        ellipse(cr, cx + dir * r * 0.35, cy + r * 0.25, r * 0.1, r * 0.06);
        setColour(cr, Rgba{1, 0.55, 0.55, 0.7});
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, ex - r * 0.15, ey - r * 0.28);
        cairo_line_to(cr, ex + dir * r * 0.18, ey - r * 0.24);
        cairo_set_line_width(cr, r * 0.09);
        setColour(cr, c.hair.darker(0.3));
        cairo_stroke(cr);
    }
    cairo_move_to(cr, cx + dir * r * 0.3, cy + r * 0.42);
    cairo_curve_to(cr, cx + dir * r * 0.45, cy + r * 0.52, cx + dir * r * 0.6, cy + r * 0.45,
                   cx + dir * r * 0.66, cy + r * 0.35);
    setColour(cr, kInk);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    std::string f = c.feature;
    if (f == "glasses") {  // round goggles with a thick rim
        ellipse(cr, ex, ey, r * 0.27, r * 0.25);
        setColour(cr, Rgba{0.75, 0.95, 1, 0.35});
        cairo_fill_preserve(cr);
        setColour(cr, c.accent.darker(0.3));
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        cairo_move_to(cr, ex - dir * r * 0.22, ey);
        cairo_line_to(cr, cx - dir * r * 0.2, ey - r * 0.05);
        cairo_stroke(cr);
    } else if (f == "fangs") {  // red eyes under dark lids, and a fang
        ellipse(cr, ex + dir * r * 0.04, ey + r * 0.02, r * 0.08, r * 0.11);
        setColour(cr, Rgba{0.85, 0.05, 0.1, 1});
        cairo_fill(cr);
        cairo_move_to(cr, ex - r * 0.16, ey - r * 0.2);
        cairo_line_to(cr, ex + dir * r * 0.18, ey - r * 0.16);
        setColour(cr, Rgba{0.35, 0.2, 0.4, 1});
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        cairo_move_to(cr, cx + dir * r * 0.43, cy + r * 0.46);
        cairo_line_to(cr, cx + dir * r * 0.5, cy + r * 0.7);
        cairo_line_to(cr, cx + dir * r * 0.57, cy + r * 0.45);
        cairo_close_path(cr);
        fillStroke(cr, kWhite, kInk, r * 0.03);
    } else if (f == "domino") {  // a black mask across the eyes, and a scar below it
        cairo_save(cr);
        ellipse(cr, cx, cy, r * 0.98, r * 0.98);
        cairo_clip(cr);
        roundedRect(cr, cx - r, ey - r * 0.2, r * 2, r * 0.36, r * 0.14);
        setColour(cr, Rgba{0.08, 0.08, 0.14, 1});
        cairo_fill(cr);
        cairo_restore(cr);
        ellipse(cr, ex, ey, r * 0.11, r * 0.09);
        setColour(cr, kWhite);
        cairo_fill(cr);
        cairo_move_to(cr, cx + dir * r * 0.12, cy + r * 0.16);
        cairo_line_to(cr, cx + dir * r * 0.34, cy + r * 0.4);
        setColour(cr, Rgba{0.8, 0.25, 0.25, 1});
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    } else if (f == "cloth") {  // a cloth over nose and mouth, its knot at the back
        cairo_save(cr);
        ellipse(cr, cx, cy, r * 0.98, r * 0.98);
        cairo_clip(cr);
        cairo_rectangle(cr, cx - r, cy + r * 0.14, r * 2, r * 0.9);
        setColour(cr, c.accent);
        cairo_fill(cr);
        setColour(cr, c.accent.darker(0.3));
        cairo_set_line_width(cr, r * 0.05);
        for (int i = 1; i <= 2; ++i) {
            cairo_move_to(cr, cx - r, cy + r * (0.14 + 0.22 * i));
            cairo_line_to(cr, cx + r, cy + r * (0.14 + 0.22 * i));
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (f == "paint") {  // three bold stripes on the cheek
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx + dir * r * 0.08, cy + r * (0.1 + i * 0.13));
            cairo_line_to(cr, cx + dir * r * 0.4, cy + r * (0.1 + i * 0.13));
        }
        setColour(cr, Rgba{1, 0.85, 0.2, 1});
        cairo_set_line_width(cr, r * 0.08);
        cairo_stroke(cr);
    } else if (f == "frost") {  // icy brows and a snowflake on the cheek
        cairo_move_to(cr, ex - r * 0.15, ey - r * 0.28);
        cairo_line_to(cr, ex + dir * r * 0.2, ey - r * 0.26);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
        const double fx = cx + dir * r * 0.22, fy = cy + r * 0.22;
        for (int i = 0; i < 3; ++i) {
            const double a = i * M_PI / 3;
            cairo_move_to(cr, fx - std::cos(a) * r * 0.14, fy - std::sin(a) * r * 0.14);
            cairo_line_to(cr, fx + std::cos(a) * r * 0.14, fy + std::sin(a) * r * 0.14);
        }
        setColour(cr, Rgba{0.3, 0.6, 1, 1});
        cairo_set_line_width(cr, r * 0.05);
        cairo_stroke(cr);
    } else if (f == "star") {  // a big gold star by the eye, and violet lips
        star(cr, cx + dir * r * 0.12, cy + r * 0.18, r * 0.2, r * 0.09, 5);
        fillStroke(cr, kGold, kInk, r * 0.03);
        cairo_move_to(cr, cx + dir * r * 0.3, cy + r * 0.42);
        cairo_curve_to(cr, cx + dir * r * 0.45, cy + r * 0.52, cx + dir * r * 0.6, cy + r * 0.45,
                       cx + dir * r * 0.66, cy + r * 0.35);
        setColour(cr, Rgba{0.6, 0.2, 0.7, 1});
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
    } else if (f == "plaster") {  // freckles and a plaster across the cheek
        cairo_save(cr);
        cairo_translate(cr, cx + dir * r * 0.2, cy + r * 0.22);
        cairo_rotate(cr, dir * -0.5);
        roundedRect(cr, -r * 0.22, -r * 0.08, r * 0.44, r * 0.16, r * 0.05);
        fillStroke(cr, Rgba{1, 0.92, 0.8, 1}, kInk, r * 0.03);
        cairo_rectangle(cr, -r * 0.07, -r * 0.08, r * 0.14, r * 0.16);
        setColour(cr, Rgba{0.95, 0.75, 0.65, 1});
        cairo_fill(cr);
        cairo_restore(cr);
        setColour(cr, Rgba{0.75, 0.4, 0.25, 0.8});
        for (int i = 0; i < 3; ++i) {
            ellipse(cr, cx + dir * r * (0.5 + 0.08 * i), cy + r * (0.12 + 0.05 * (i % 2)), r * 0.03,
                    r * 0.03);
            cairo_fill(cr);
        }
    } else if (f == "bolt") {  // a lightning bolt on the cheek
        const double bx = cx + dir * r * 0.18, by = cy + r * 0.08;
        cairo_move_to(cr, bx + dir * r * 0.08, by - r * 0.1);
        cairo_line_to(cr, bx - dir * r * 0.06, by + r * 0.12);
        cairo_line_to(cr, bx + dir * r * 0.05, by + r * 0.12);
        cairo_line_to(cr, bx - dir * r * 0.08, by + r * 0.36);
        cairo_line_to(cr, bx + dir * r * 0.14, by + r * 0.06);
        cairo_line_to(cr, bx + dir * r * 0.02, by + r * 0.06);
        cairo_close_path(cr);
        fillStroke(cr, c.accent, kInk, r * 0.03);
    } else if (f == "ears") {  // a pale muzzle round the mouth
        ellipse(cr, cx + dir * r * 0.5, cy + r * 0.4, r * 0.42, r * 0.32);
        fillStroke(cr, Rgba{1, 0.93, 0.82, 1}, c.skin.darker(0.3), r * 0.04);
        ellipse(cr, cx + dir * r * 0.72, cy + r * 0.26, r * 0.05, r * 0.04);
        setColour(cr, kInk);
        cairo_fill(cr);
        cairo_move_to(cr, cx + dir * r * 0.35, cy + r * 0.48);
        cairo_curve_to(cr, cx + dir * r * 0.48, cy + r * 0.58, cx + dir * r * 0.6, cy + r * 0.52,
                       cx + dir * r * 0.68, cy + r * 0.42);
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
    }
}

// A whole head (skull, hair, face) facing dir, centred on (cx, cy) with radius r.
void head(cairo_t* cr, const Character& c, double cx, double cy, double r, int dir) {
    // Hair behind the head.
    setColour(cr, c.hair);
    if (c.hairStyle == 1) {  // ponytail at the back
        ellipse(cr, cx - dir * r * 1.05, cy + r * 0.05, r * 0.35, r * 0.55);
        outlineFill(cr, c.hair, r * 0.06);
    } else if (c.hairStyle == 3) {  // long hair down the back
        roundedRect(cr, cx - r * 0.95, cy - r * 0.5, r * 1.9, r * 1.45, r * 0.4);
        outlineFill(cr, c.hair, r * 0.06);
    } else if (c.hairStyle == 4) {  // a bun low at the back, where a hat leaves it seen
        ellipse(cr, cx - dir * r * 0.92, cy + r * 0.05, r * 0.38, r * 0.36);
        outlineFill(cr, c.hair, r * 0.06);
        ellipse(cr, cx - dir * r * 0.92, cy + r * 0.05, r * 0.16, r * 0.14);
        setColour(cr, c.accent);
        cairo_fill(cr);
    } else if (c.hairStyle == 2) {  // spikes sticking out at the nape
        for (int i = 0; i < 3; ++i) {
            const double y = cy - r * 0.25 + i * r * 0.3;
            cairo_move_to(cr, cx - dir * r * 0.8, y - r * 0.14);
            cairo_line_to(cr, cx - dir * r * 1.32, y + r * 0.04);
            cairo_line_to(cr, cx - dir * r * 0.8, y + r * 0.16);
            cairo_close_path(cr);
            outlineFill(cr, c.hair, r * 0.05);
        }
    }
    if (std::string(c.feature) == "ears") {  // monkey ears, large and round
        ellipse(cr, cx - dir * r * 0.92, cy - r * 0.05, r * 0.4, r * 0.4);
        outlineFill(cr, c.skin.darker(0.15), r * 0.06);
        ellipse(cr, cx - dir * r * 0.92, cy - r * 0.05, r * 0.22, r * 0.22);
        setColour(cr, Rgba{1, 0.75, 0.7, 1});
        cairo_fill(cr);
    }
    ellipse(cr, cx, cy, r, r);
    outlineFill(cr, c.skin, r * 0.07);
    ellipse(cr, cx - dir * r * 0.25, cy + r * 0.05, r * 0.15, r * 0.2);  // ear
    outlineFill(cr, c.skin.darker(0.08), r * 0.05);
    // Hair on top: a cap of hair over the back and crown.
    cairo_save(cr);
    ellipse(cr, cx, cy, r * 1.02, r * 1.02);
    cairo_clip(cr);
    if (c.hairStyle == 5) {
        cairo_rectangle(cr, cx - r, cy - r * 0.62, r * 2, r * 0.26);
        setColour(cr, c.accent);
        cairo_fill(cr);
    } else {
        cairo_move_to(cr, cx - dir * r * 1.1, cy + r * 0.2);  // behind the ear, on the back
        cairo_curve_to(cr, cx - dir * r * 1.2, cy - r * 1.4, cx + dir * r * 1.2, cy - r * 1.4,
                       cx + dir * r * 1.05, cy - r * 0.35);
        cairo_line_to(cr, cx + dir * r * 0.2, cy - r * 0.45);
        cairo_line_to(cr, cx - dir * r * 0.05, cy - r * 0.2);
        cairo_line_to(cr, cx - dir * r * 0.45, cy + r * 0.3);
        cairo_close_path(cr);
        setColour(cr, c.hair);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (c.hairStyle == 2) {  // spikes
        for (int i = 0; i < 4; ++i) {
            double a = -M_PI / 2 - dir * (0.9 - i * 0.45);
            double bx = cx + r * 0.9 * std::cos(a), by = cy + r * 0.9 * std::sin(a);
            cairo_move_to(cr, bx - r * 0.18, by + r * 0.1);
            cairo_line_to(cr, cx + r * 1.35 * std::cos(a - dir * 0.25),
                          cy + r * 1.35 * std::sin(a - dir * 0.25));
            cairo_line_to(cr, bx + r * 0.18, by + r * 0.1);
            cairo_close_path(cr);
            outlineFill(cr, c.hair, r * 0.05);
        }
    }
    ellipse(cr, cx, cy, r, r);
    setColour(cr, kInk);
    cairo_set_line_width(cr, r * 0.07);
    cairo_stroke(cr);
    face(cr, c, cx, cy, r, dir);
}

// Where the head sits under a hat, in units of the hat's radius: its centre (dx, drop) from the dome's
// centre and its radius. Only a headband needs it, to wrap the forehead.
struct SkullUnderHat {
    double dx = 0, drop = 0, radius = 1;
};

// A headband round the forehead, its knot and two tails fluttering at the back. Without a head under it
// (the item icons) the band is a ring seen from a little above.
void headband(cairo_t* cr, const ItemLook& look, double cx, double cy, double r, int dir,
              const SkullUnderHat* skull, double lw) {
    double sx = skull ? cx + skull->dx * r : cx, sy = skull ? cy + skull->drop * r : cy;
    double sr = skull ? skull->radius * r : r;
    double top = sy - sr * 0.62, height = sr * 0.28;
    double bx = sx - dir * sr * 0.9, by = top + height * 0.5;  // the knot, on the back of the head
    if (!skull) {
        bx = cx - dir * r * 0.9;
        by = cy - r * 0.35;
    }
    for (int k = 0; k < 2; ++k) {
        double reach = sr * (k == 0 ? 0.48 : 0.36), fall = sr * (k == 0 ? 0.18 : 0.34);
        cairo_move_to(cr, bx, by - height * 0.35);
        cairo_line_to(cr, bx - dir * reach, by + fall - height * 0.3);
        cairo_line_to(cr, bx - dir * (reach - sr * 0.1), by + fall + height * 0.3);
        cairo_line_to(cr, bx, by + height * 0.35);
        cairo_close_path(cr);
        outlineFill(cr, k == 0 ? look.main : look.main.darker(0.15), lw);
    }
    if (skull) {
        // The band itself, cut to the skull so that it wraps round it; the skull's outline shows at its ends.
        cairo_save(cr);
        ellipse(cr, sx, sy, sr * 1.03, sr * 1.03);
        cairo_clip(cr);
        cairo_rectangle(cr, sx - sr * 1.1, top, sr * 2.2, height);
        outlineFill(cr, look.main, lw);
        cairo_rectangle(cr, sx - sr * 1.1, top + height * 0.58, sr * 2.2, height * 0.18);
        setColour(cr, look.second);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_rectangle(cr, sx - sr * 1.2, top - lw, sr * 2.4, height + 2 * lw);
        cairo_clip(cr);
        ellipse(cr, sx, sy, sr, sr);
        setColour(cr, kInk);
        cairo_set_line_width(cr, sr * 0.07);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else {
        ellipse(cr, cx, cy - r * 0.35, r * 0.95, r * 0.36);
        ellipse(cr, cx, cy - r * 0.35, r * 0.72, r * 0.2);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        outlineFill(cr, look.main, lw);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    ellipse(cr, bx, by, sr * 0.13, sr * 0.13);
    outlineFill(cr, look.main.darker(0.1), lw);
}

// Hats share one geometry: a dome over the skull centred on (cx, cy) with radius r.
void hat(cairo_t* cr, const ItemLook& look, double cx, double cy, double r, int dir,
         const SkullUnderHat* skull = nullptr) {
    double lw = std::max(1.5, r * 0.08);
    switch (look.style) {
        case 0: {  // cap with a brim forward
            cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            outlineFill(cr, look.main, lw);
            cairo_arc(cr, cx, cy, r, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            pattern(cr, look, cx - r, cy - r, 2 * r, r);
            roundedRect(cr, dir > 0 ? cx : cx - r * 1.75, cy - r * 0.14, r * 1.75, r * 0.28, r * 0.14);
            outlineFill(cr, look.main.darker(0.2), lw);
            break;
        }
        case 1: {  // beanie with a pompom
            cairo_arc(cr, cx, cy, r * 1.02, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            outlineFill(cr, look.main, lw);
            roundedRect(cr, cx - r * 1.06, cy - r * 0.28, r * 2.12, r * 0.32, r * 0.12);
            outlineFill(cr, look.second, lw);
            ellipse(cr, cx, cy - r * 1.05, r * 0.22, r * 0.22);
            outlineFill(cr, look.second, lw);
            break;
        }
        case 2: {  // top hat
            roundedRect(cr, cx - r * 1.2, cy - r * 0.45, r * 2.4, r * 0.3, r * 0.12);
            outlineFill(cr, look.main.darker(0.3), lw);
            cairo_rectangle(cr, cx - r * 0.7, cy - r * 1.45, r * 1.4, r * 1.05);
            outlineFill(cr, look.main.darker(0.3), lw);
            cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.75, r * 1.4, r * 0.22);
            setColour(cr, look.main);
            cairo_fill(cr);
            break;
        }
        case 3:
            headband(cr, look, cx, cy, r, dir, skull, lw);
            break;
        case 4: {  // crown
            cairo_move_to(cr, cx - r * 0.8, cy - r * 0.35);
            cairo_line_to(cr, cx - r * 0.9, cy - r * 1.2);
            cairo_line_to(cr, cx - r * 0.45, cy - r * 0.8);
            cairo_line_to(cr, cx, cy - r * 1.35);
            cairo_line_to(cr, cx + r * 0.45, cy - r * 0.8);
            cairo_line_to(cr, cx + r * 0.9, cy - r * 1.2);
            cairo_line_to(cr, cx + r * 0.8, cy - r * 0.35);
            cairo_close_path(cr);
            outlineFill(cr, look.main.lighter(0.15), lw);
            ellipse(cr, cx, cy - r * 0.6, r * 0.14, r * 0.14);
            outlineFill(cr, kGold, lw * 0.6);
            break;
        }
        case kBucketHatStyle: {  // bucket hat: a soft round crown and a short brim sloping down
            cairo_move_to(cr, cx - r * 0.8, cy - r * 0.28);
            cairo_curve_to(cr, cx - r * 0.78, cy - r * 0.8, cx - r * 0.66, cy - r * 1.08, cx, cy - r * 1.08);
            cairo_curve_to(cr, cx + r * 0.66, cy - r * 1.08, cx + r * 0.78, cy - r * 0.8, cx + r * 0.8,
                           cy - r * 0.28);
            cairo_close_path(cr);
            outlineFill(cr, look.main, lw);
            cairo_rectangle(cr, cx - r * 0.79, cy - r * 0.5, r * 1.58, r * 0.2);
            setColour(cr, look.second);
            cairo_fill(cr);
            cairo_move_to(cr, cx - r * 0.84, cy - r * 0.34);
            cairo_line_to(cr, cx + r * 0.84, cy - r * 0.34);
            cairo_curve_to(cr, cx + r * 1.1, cy - r * 0.26, cx + r * 1.28, cy - r * 0.06, cx + r * 1.3,
                           cy + r * 0.06);
            cairo_curve_to(cr, cx + r * 0.6, cy - r * 0.06, cx - r * 0.6, cy - r * 0.06, cx - r * 1.3,
                           cy + r * 0.06);
            cairo_curve_to(cr, cx - r * 1.28, cy - r * 0.06, cx - r * 1.1, cy - r * 0.26, cx - r * 0.84,
                           cy - r * 0.34);
            cairo_close_path(cr);
            outlineFill(cr, look.main.darker(0.12), lw);
            break;
        }
        default: {  // sun hat with a wide brim and band
            cairo_arc(cr, cx, cy - r * 0.1, r * 0.85, M_PI, 2 * M_PI);
            cairo_close_path(cr);
            outlineFill(cr, look.main, lw);
            ellipse(cr, cx, cy - r * 0.1, r * 1.4, r * 0.22);
            outlineFill(cr, look.main.darker(0.1), lw);
            cairo_rectangle(cr, cx - r * 0.85, cy - r * 0.4, r * 1.7, r * 0.2);
            setColour(cr, look.second);
            cairo_fill(cr);
            break;
        }
    }
}

// A T-shirt seen from the side or front: torso (x, y, w, h) with optional sleeves.
void shirtTorso(cairo_t* cr, const ItemLook& look, double x, double y, double w, double h, double lw) {
    roundedRect(cr, x, y, w, h, std::min(w, h) * 0.25);
    outlineFill(cr, look.main, lw);
    roundedRect(cr, x, y, w, h, std::min(w, h) * 0.25);
    pattern(cr, look, x, y, w, h);
    roundedRect(cr, x, y, w, h, std::min(w, h) * 0.25);
    setColour(cr, kInk);
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    if (look.style % 2 == 0) {  // a collar
        cairo_arc(cr, x + w / 2, y, w * 0.18, 0, M_PI);
        setColour(cr, look.second);
        cairo_set_line_width(cr, lw * 1.3);
        cairo_stroke(cr);
    }
}

// Shoe seen from the side in a box, toe towards dir.
// Four cuts, chosen by the look's style, all with the sole's bottom at 85 % of the box so every
// pair stands on the same line: a low sneaker, a high-top with laces, a runner with a thick sole and
// a swoosh, and a court shoe with straps and a toe cap.
void shoe(cairo_t* cr, const ItemLook& look, double x, double y, double w, double h, int dir) {
    double lw = std::max(1.2, h * 0.12);
    cairo_save(cr);
    if (dir < 0) {
        cairo_translate(cr, 2 * x + w, 0);
        cairo_scale(cr, -1, 1);
    }
    auto X = [&](double f) { return x + w * f; };
    auto Y = [&](double f) { return y + h * f; };
    const int cut = look.style % 4;
    const double top = cut == 1 ? 0.0 : cut == 2 ? 0.3 : 0.15;
    const double soleTop = cut == 2 ? 0.62 : 0.7;
    cairo_move_to(cr, X(0.05), Y(top));
    cairo_line_to(cr, X(cut == 1 ? 0.4 : 0.45), Y(top));
    if (cut == 1) cairo_line_to(cr, X(0.45), Y(0.3));
    cairo_curve_to(cr, X(0.7), Y(cut == 2 ? 0.32 : 0.2 + top * 0.1), X(cut == 2 ? 1.0 : 0.98), Y(0.4),
                   X(cut == 2 ? 1.0 : 0.98), Y(0.75));
    cairo_line_to(cr, X(0.98), Y(0.85));
    cairo_line_to(cr, X(0.05), Y(0.85));
    cairo_close_path(cr);
    outlineFill(cr, look.main, lw);
    cairo_rectangle(cr, X(0.05), Y(soleTop), w * 0.93, h * (0.85 - soleTop));
    setColour(cr, look.style % 2 ? kWhite : look.second);
    cairo_fill(cr);
    setColour(cr, look.second);
    cairo_set_line_width(cr, lw);
    switch (cut) {
        case 0:  // a stripe along the side
            cairo_move_to(cr, X(0.3), Y(0.5));
            cairo_line_to(cr, X(0.65), Y(0.45));
            cairo_stroke(cr);
            break;
        case 1:  // laces up the tongue
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, X(0.3 + k * 0.08), Y(0.18 + k * 0.12));
                cairo_line_to(cr, X(0.48 + k * 0.08), Y(0.26 + k * 0.12));
            }
            cairo_stroke(cr);
            break;
        case 2:  // a swoosh from the heel to the toe
            cairo_move_to(cr, X(0.12), Y(0.5));
            cairo_curve_to(cr, X(0.35), Y(0.62), X(0.6), Y(0.5), X(0.85), Y(0.4));
            cairo_stroke(cr);
            break;
        default:  // two straps and a toe cap
            for (double sx : {0.25, 0.45}) {
                cairo_rectangle(cr, X(sx), Y(0.2), w * 0.1, h * 0.45);
                cairo_fill(cr);
            }
            cairo_move_to(cr, X(0.72), Y(0.7));
            cairo_curve_to(cr, X(0.78), Y(0.4), X(0.95), Y(0.5), X(0.98), Y(0.7));
            cairo_close_path(cr);
            cairo_fill(cr);
            break;
    }
    cairo_restore(cr);
}

void racketShape(cairo_t* cr, int index, double x, double y, double w, double h) {
    // Handle end at the bottom left, head at the top right; grip, shaft and head lie on one straight
    // axis (drawn upright in a turned frame), and the whole racket fits the box (x, y, w, h).
    Rgba frame = hsv(index * 36 + 200, 0.7, 0.9);
    Rgba grip = hsv(index * 36 + 20, 0.5, 0.45);
    int shape = index % 3;
    const double endX = x + w * 0.27, endY = y + h * 0.99;
    const double headX = x + w * 0.44, headY = y + h * 0.3;
    const double length = std::hypot(headX - endX, endY - headY);
    cairo_save(cr);
    cairo_translate(cr, endX, endY);
    cairo_rotate(cr, std::atan2(headX - endX, endY - headY));
    double hx = 0, hy = -length;
    double rx = w * 0.42, ry = shape == 1 ? w * 0.42 : h * 0.27;
    cairo_move_to(cr, 0, -h * 0.2);
    cairo_line_to(cr, 0, hy + ry * 0.98);
    setColour(cr, kInk);
    cairo_set_line_width(cr, w * 0.16);
    cairo_stroke_preserve(cr);
    setColour(cr, frame.darker(0.35));
    cairo_set_line_width(cr, w * 0.09);
    cairo_stroke(cr);
    cairo_move_to(cr, 0, -h * 0.01);
    cairo_line_to(cr, 0, -h * 0.27);
    setColour(cr, grip);
    cairo_set_line_width(cr, w * 0.2);
    cairo_stroke(cr);
    if (shape == 2) {  // teardrop head
        cairo_move_to(cr, hx, hy + ry);
        cairo_curve_to(cr, hx - rx * 1.5, hy + ry * 0.2, hx - rx, hy - ry * 1.1, hx, hy - ry);
        cairo_curve_to(cr, hx + rx, hy - ry * 1.1, hx + rx * 1.5, hy + ry * 0.2, hx, hy + ry);
        cairo_close_path(cr);
    } else {
        ellipse(cr, hx, hy, rx, ry);
    }
    cairo_path_t* headPath = cairo_copy_path(cr);
    setColour(cr, kWhite.withAlpha(0.35));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_append_path(cr, headPath);
    cairo_clip(cr);
    setColour(cr, frame.darker(0.25).withAlpha(0.8));
    cairo_set_line_width(cr, std::max(0.6, w * 0.03));
    for (int i = -4; i <= 4; ++i) {
        cairo_move_to(cr, hx + i * rx * 0.24, hy - ry);
        cairo_line_to(cr, hx + i * rx * 0.24, hy + ry);
        cairo_move_to(cr, hx - rx, hy + i * ry * 0.24);
        cairo_line_to(cr, hx + rx, hy + i * ry * 0.24);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_append_path(cr, headPath);
    cairo_path_destroy(headPath);
    setColour(cr, frame);
    cairo_set_line_width(cr, w * 0.11);
    cairo_stroke_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, w * 0.03);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// ---- the match puppet: one part per picture, geometry tied to the anchors of the player ----

void part(cairo_t* cr, const Job& job) {
    std::string which = job.entry.param("part");
    double w = job.w(), h = job.h();
    int i = job.index;
    bool far = which.size() > 2 && which.substr(which.size() - 2) == "_L";  // the limb behind the body
    auto shade = [&](Rgba c) { return far ? c.darker(0.18) : c; };
    if (which == "head") {
        // Neck first; the trunk is drawn later and covers its lower end.
        const Character& c = character(i);
        roundedRect(cr, w * 0.48, h * 0.62, w * 0.16, h * 0.32, 3);
        outlineFill(cr, c.skin.darker(0.08), 1.5);
        head(cr, c, w * 0.6, h * 0.5, 25, 1);
    } else if (which == "hat") {
        // Centred on the head at (48, 64) of the head picture: the dome matches the skull there, whose
        // centre is 11 below the dome's (the head is drawn at (42, 36) with radius 25). The picture has
        // room round the dome for a headband's tails.
        const SkullUnderHat skull{0, 11 / 26.5, 25 / 26.5};
        hat(cr, hatLook(i), w / 2 - 6, h / 2 + 17, 26.5, 1, &skull);
    } else if (which == "trunk") {
        ItemLook look = itemLook(i, 4);
        shirtTorso(cr, look, 3, 1, w - 6, h - 2, 2);
    } else if (which == "arm_L" || which == "arm_R") {
        ItemLook look = itemLook(i, 4);
        roundedRect(cr, 1.5, 1, w - 3, h - 2, (w - 3) / 2);
        outlineFill(cr, shade(look.main), 1.6);
        cairo_rectangle(cr, 2, h * 0.62, w - 4, h * 0.12);
        setColour(cr, shade(look.second));
        cairo_fill(cr);
    } else if (which == "hand_L" || which == "hand_R") {
        ItemLook look = itemLook(i, 4);
        ellipse(cr, w / 2, h / 2, w / 2 - 1, h / 2 - 1);
        outlineFill(cr, shade(Rgba{0.98, 0.98, 0.95, 1}), 1.4);
        cairo_rectangle(cr, 1, 0, w - 2, h * 0.25);
        setColour(cr, shade(look.main));
        cairo_fill(cr);
    } else if (which == "buttock") {
        ItemLook look = itemLook(i, 4);
        roundedRect(cr, 2, 1, w - 4, h - 2, 7);
        outlineFill(cr, look.main, 1.8);
        cairo_rectangle(cr, 3, 2, w - 6, h * 0.2);
        setColour(cr, look.second);
        cairo_fill(cr);
    } else if (which == "leg_L" || which == "leg_R") {
        ItemLook look = itemLook(i, 2);
        bool shorts = look.style == 0;
        roundedRect(cr, 2, 1, w - 4, h - 2, (w - 4) / 2);
        outlineFill(cr, shade(shorts ? Rgba{0.97, 0.97, 0.97, 1} : look.main), 1.6);
        if (shorts) {  // shorts over the thigh, knee sock below
            roundedRect(cr, 2, 1, w - 4, h * 0.5, (w - 4) / 2);
            outlineFill(cr, shade(look.main), 1.6);
            cairo_rectangle(cr, 3, h * 0.78, w - 6, h * 0.08);
            setColour(cr, shade(look.second));
            cairo_fill(cr);
        } else {
            cairo_rectangle(cr, w * 0.62, 2, w * 0.14, h - 4);
            setColour(cr, shade(look.second));
            cairo_fill(cr);
        }
    } else if (which == "foot_L" || which == "foot_R") {
        // A high-top: the ankle collar hangs from the attachment point (the top left) down to the shoe,
        // whose sole is the player's lowest point.
        ItemLook look = shoeLook(i);
        look.main = shade(look.main);
        double shoeH = std::min(h * 0.5, 12.0);
        roundedRect(cr, w * 0.25 - 6, 1, 12, h - shoeH + 2, 4);
        outlineFill(cr, look.main.darker(0.12), 1.5);
        cairo_rectangle(cr, w * 0.25 - 5, h * 0.25, 10, 2.5);
        setColour(cr, look.second);
        cairo_fill(cr);
        shoe(cr, look, 0.5, h - shoeH - 1, w - 1, shoeH + 1, 1);
    }
}

// ---- the dressed preview (faces left) ----

void skillGlyph(cairo_t* cr, int index, double cx, double cy, double s);

// The character in its own sports kit: a vest with its skill's emblem, shorts, wristbands and
// sneakers in its colours. The preview dresses it in the worn items, which cover the kit.
void bodyFigure(cairo_t* cr, const Character& c, int index, double w, double drop) {
    // Picture coordinates: frame centre offset (0, +30) puts the picture centre at (w/2, 95).
    auto X = [&](double fx) { return w / 2 + fx; };
    auto Y = [&](double fy) { return 125 - fy; };
    Rgba kit = c.accent;
    Rgba trim = c.accent.lighter(0.55);
    // Arms (skin) behind and in front, with wristbands.
    for (double ax : {-28.0, 24.0}) {
        roundedRect(cr, X(ax - 6), Y(44), 12, 60, 6);
        outlineFill(cr, c.skin.darker(ax > 0 ? 0.1 : 0), 2);
        roundedRect(cr, X(ax - 6.5), Y(-6), 13, 7, 2);
        outlineFill(cr, trim, 1.5);
        ellipse(cr, X(ax), Y(-16), 7, 7);
        outlineFill(cr, c.skin, 2);
    }
    // Legs, socks and sneakers; the legs reach down by `drop` to the stand of the preview.
    for (double lx : {-13.0, 9.0}) {
        roundedRect(cr, X(lx - 7), Y(4), 14, 66 + drop, 6);
        outlineFill(cr, c.skin, 2);
        cairo_rectangle(cr, X(lx - 6), Y(-42 - drop), 12, 9);
        setColour(cr, kWhite);
        cairo_fill(cr);
        roundedRect(cr, X(lx - 14), Y(-51 - drop), 22, 11, 5);
        outlineFill(cr, kit.darker(0.2), 2);
        cairo_rectangle(cr, X(lx - 13), Y(-58 - drop), 20, 3);
        setColour(cr, kWhite);
        cairo_fill(cr);
    }
    // Vest with trimmed edges and the skill's emblem, shorts below.
    roundedRect(cr, X(-22), Y(46), 42, 50, 12);
    outlineFill(cr, c.skin, 2);
    roundedRect(cr, X(-21), Y(44), 40, 46, 10);
    outlineFill(cr, kit, 2);
    cairo_rectangle(cr, X(-21), Y(8), 40, 5);
    setColour(cr, trim);
    cairo_fill(cr);
    ellipse(cr, X(-1), Y(24), 12, 12);
    fillStroke(cr, kit.darker(0.35), kWhite, 2);
    skillGlyph(cr, index, X(-1), Y(24), 26);
    roundedRect(cr, X(-23), Y(6), 44, 22, 6);
    outlineFill(cr, kit.darker(0.3), 2);
    cairo_rectangle(cr, X(-1.5), Y(-2), 3, 14);
    setColour(cr, trim);
    cairo_fill(cr);
    roundedRect(cr, X(-7), Y(60), 12, 16, 4);  // neck
    outlineFill(cr, c.skin.darker(0.08), 2);
    head(cr, c, X(-2), Y(84), 27, -1);
}

void body(cairo_t* cr, const Job& job) {
    const Character& c = character(job.index);
    double w = job.w(), h = job.h();
    Image figure(job.w(), job.h());
    {
        Pen pen(figure);
        // drop= lengthens the legs; the picture is 2 x drop taller and its top stays where it was.
        double drop = job.entry.number("drop", 0);
        cairo_translate(pen, 0, drop);
        bodyFigure(pen, c, job.index, w, drop);
    }
    cairo_surface_flush(figure.surface());
    // A light rim round the whole figure keeps its outline visible on the unlock screen's black.
    setColour(cr, Rgba{1, 0.96, 0.85, 0.9});
    for (int k = 0; k < 16; ++k) {
        double a = k * M_PI / 8;
        cairo_mask_surface(cr, figure.surface(), 2.5 * std::cos(a), 2.5 * std::sin(a));
    }
    cairo_set_source_surface(cr, figure.surface(), 0, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
}

void preview(cairo_t* cr, const Job& job) {
    std::string which = job.entry.param("part");
    int i = job.index;
    double w = job.w(), h = job.h();
    // drop= matches the body's longer legs: the picture is 2 x drop taller round the same centre;
    // trousers keep their top and reach drop further down, shoes are drawn drop lower.
    double drop = job.entry.number("drop", 0);
    if (which == "shoes") {
        cairo_translate(cr, 0, 2 * drop);
        h -= 2 * drop;
    } else if (which == "pants") {
        cairo_translate(cr, 0, drop);
        h -= drop;
    }
    if (which == "hat") {
        // The picture's centre sits 85 above the preview's centre, the skull's centre (radius 27) 84, 1 px
        // below it. The dome sits 12 above the skull's centre, as on the match puppet, so that brims stay
        // above the eyes; the picture is tall enough for a top hat.
        const SkullUnderHat skull{0, 12.0 / 29, 27.0 / 29};
        hat(cr, hatLook(i), w / 2 + 1, h / 2 + 1 - 12, 29, -1, &skull);
    } else if (which == "clothes") {
        ItemLook look = itemLook(i, 4);
        // Sleeves first, then the torso over them; the picture's top is at the shoulders.
        for (double sx : {w / 2 - 29, w / 2 + 23}) {
            roundedRect(cr, sx - 9, 2, 18, 30, 7);
            outlineFill(cr, look.main.darker(sx > w / 2 ? 0.1 : 0), 2);
        }
        shirtTorso(cr, look, w / 2 - 22, 1, 42, 76, 2);
    } else if (which == "pants") {
        ItemLook look = itemLook(i, 2);
        bool shorts = look.style == 0;
        double legH = shorts ? 36 : h - 4;
        for (double lx : {w / 2 - 14, w / 2 + 8}) {
            roundedRect(cr, lx - 8, 4, 16, legH, 6);
            outlineFill(cr, look.main, 2);
        }
        roundedRect(cr, w / 2 - 23, 1, 44, 18, 6);
        outlineFill(cr, look.main, 2);
        cairo_rectangle(cr, w / 2 - 22, 2, 42, 5);
        setColour(cr, look.second);
        cairo_fill(cr);
    } else if (which == "shoes") {
        ItemLook look = shoeLook(i);
        ItemLook back = look;
        back.main = look.main.darker(0.15);
        shoe(cr, back, w / 2 - 1, 3, 28, h - 6, -1);
        shoe(cr, look, w / 2 - 27, 3, 28, h - 6, -1);
    }
}

// ---- item pictures of the lists and prizes ----

void item(cairo_t* cr, const Job& job) {
    std::string kind = job.entry.param("kind");
    double w = job.w(), h = job.h();
    int i = job.index;
    if (kind == "hat") {
        hat(cr, hatLook(i), w / 2 - 2, h * 0.74, w * 0.34, 1);
    } else if (kind == "clothes") {
        ItemLook look = itemLook(i, 4);
        cairo_move_to(cr, w * 0.3, h * 0.15);
        cairo_line_to(cr, w * 0.08, h * 0.32);
        cairo_line_to(cr, w * 0.18, h * 0.48);
        cairo_line_to(cr, w * 0.28, h * 0.42);
        cairo_line_to(cr, w * 0.28, h * 0.88);
        cairo_line_to(cr, w * 0.72, h * 0.88);
        cairo_line_to(cr, w * 0.72, h * 0.42);
        cairo_line_to(cr, w * 0.82, h * 0.48);
        cairo_line_to(cr, w * 0.92, h * 0.32);
        cairo_line_to(cr, w * 0.7, h * 0.15);
        cairo_curve_to(cr, w * 0.62, h * 0.24, w * 0.38, h * 0.24, w * 0.3, h * 0.15);
        cairo_close_path(cr);
        cairo_path_t* path = cairo_copy_path(cr);
        outlineFill(cr, look.main, 2.5);
        cairo_append_path(cr, path);
        pattern(cr, look, w * 0.08, h * 0.15, w * 0.84, h * 0.73);
        cairo_new_path(cr);
        cairo_append_path(cr, path);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_path_destroy(path);
    } else if (kind == "pants") {
        ItemLook look = itemLook(i, 2);
        bool shorts = look.style == 0;
        double bottom = shorts ? h * 0.6 : h * 0.9;
        cairo_move_to(cr, w * 0.25, h * 0.15);
        cairo_line_to(cr, w * 0.75, h * 0.15);
        cairo_line_to(cr, w * 0.8, bottom);
        cairo_line_to(cr, w * 0.54, bottom);
        cairo_line_to(cr, w * 0.5, h * 0.4);
        cairo_line_to(cr, w * 0.46, bottom);
        cairo_line_to(cr, w * 0.2, bottom);
        cairo_close_path(cr);
        outlineFill(cr, look.main, 2.5);
        cairo_rectangle(cr, w * 0.26, h * 0.16, w * 0.48, h * 0.07);
        setColour(cr, look.second);
        cairo_fill(cr);
        cairo_move_to(cr, w * 0.72, h * 0.26);
        cairo_line_to(cr, w * 0.75, bottom - 2);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else if (kind == "shoes") {
        shoe(cr, shoeLook(i), w * 0.08, h * 0.3, w * 0.84, h * 0.45, 1);
    } else if (kind == "racket") {
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, M_PI / 5);
        racketShape(cr, i, -w * 0.22, -h * 0.47, w * 0.44, h * 0.94);
    }
}

// pad= keeps a margin (a fraction of the width) on every side, for a racket shown on its own.
void racket(cairo_t* cr, const Job& job) {
    const std::string pad = job.entry.param("pad");
    const double m = pad.empty() ? 0.0 : std::atof(pad.c_str()) * job.w();
    racketShape(cr, job.index, m, m, job.w() - 2 * m, job.h() - 2 * m);
}

void profile(cairo_t* cr, const Job& job) {
    const Character& c = character(job.index);
    double w = job.w(), h = job.h();
    ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    fillStroke(cr, c.accent, kGold, 5);
    cairo_save(cr);
    ellipse(cr, w / 2, h / 2, w / 2 - 7, h / 2 - 7);
    cairo_clip(cr);
    roundedRect(cr, w * 0.2, h * 0.72, w * 0.6, h * 0.5, 24);
    outlineFill(cr, c.accent.lighter(0.35), 3);
    head(cr, c, w * 0.5, h * 0.46, w * 0.27, 1);
    cairo_restore(cr);
}

// The picture of a character's skill, in a box of size s centred on (cx, cy).
void skillGlyph(cairo_t* cr, int index, double cx, double cy, double s) {
    switch (index % 10) {
        case 0:
            drawIcon(cr, "fist", cx, cy, s * 0.6, kWhite);
            break;
        case 1:
            drawIcon(cr, "bolt", cx, cy, s * 0.62, kWhite);
            break;
        case 2:  // banana
            cairo_move_to(cr, cx - s * 0.25, cy - s * 0.15);
            cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.3, cx + s * 0.2, cy + s * 0.3, cx + s * 0.28,
                           cy - s * 0.2);
            cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.08, cx - s * 0.1, cy + s * 0.08, cx - s * 0.25,
                           cy - s * 0.15);
            outlineFill(cr, Rgba{1, 0.9, 0.2, 1}, 2);
            break;
        case 3:  // fog cloud
            for (int k = 0; k < 3; ++k)
                ellipse(cr, cx - s * 0.16 + k * s * 0.16, cy + (k == 1 ? -s * 0.06 : 0), s * 0.15, s * 0.13);
            outlineFill(cr, Rgba{0.9, 0.92, 0.95, 1}, 2);
            break;
        case 4:
            drawIcon(cr, "star", cx, cy, s * 0.6, kGold);
            break;
        case 5:  // bat
            cairo_move_to(cr, cx, cy - s * 0.05);
            cairo_curve_to(cr, cx - s * 0.1, cy - s * 0.2, cx - s * 0.3, cy - s * 0.2, cx - s * 0.34, cy);
            cairo_curve_to(cr, cx - s * 0.2, cy - s * 0.02, cx - s * 0.1, cy + s * 0.12, cx, cy + s * 0.12);
            cairo_curve_to(cr, cx + s * 0.1, cy + s * 0.12, cx + s * 0.2, cy - s * 0.02, cx + s * 0.34, cy);
            cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.2, cx + s * 0.1, cy - s * 0.2, cx, cy - s * 0.05);
            outlineFill(cr, Rgba{0.15, 0.1, 0.2, 1}, 1.5);
            break;
        case 6:  // flask
            cairo_move_to(cr, cx - s * 0.08, cy - s * 0.3);
            cairo_line_to(cr, cx - s * 0.08, cy - s * 0.05);
            cairo_line_to(cr, cx - s * 0.25, cy + s * 0.27);
            cairo_line_to(cr, cx + s * 0.25, cy + s * 0.27);
            cairo_line_to(cr, cx + s * 0.08, cy - s * 0.05);
            cairo_line_to(cr, cx + s * 0.08, cy - s * 0.3);
            cairo_close_path(cr);
            outlineFill(cr, Rgba{0.6, 1, 0.6, 1}, 2);
            break;
        case 7:  // leaf
            cairo_move_to(cr, cx - s * 0.28, cy + s * 0.25);
            cairo_curve_to(cr, cx - s * 0.3, cy - s * 0.2, cx + s * 0.1, cy - s * 0.3, cx + s * 0.28,
                           cy - s * 0.28);
            cairo_curve_to(cr, cx + s * 0.25, cy, cx, cy + s * 0.3, cx - s * 0.28, cy + s * 0.25);
            outlineFill(cr, Rgba{0.4, 0.85, 0.3, 1}, 2);
            break;
        case 8:
            star(cr, cx, cy, s * 0.32, s * 0.1, 4, M_PI / 8);
            outlineFill(cr, Rgba{0.8, 0.82, 0.88, 1}, 2);
            break;
        default:  // snowflake
            setColour(cr, kWhite);
            cairo_set_line_width(cr, s * 0.06);
            for (int k = 0; k < 3; ++k) {
                double a = k * M_PI / 3;
                cairo_move_to(cr, cx - s * 0.3 * std::cos(a), cy - s * 0.3 * std::sin(a));
                cairo_line_to(cr, cx + s * 0.3 * std::cos(a), cy + s * 0.3 * std::sin(a));
            }
            cairo_stroke(cr);
            break;
    }
}

void skillIcon(cairo_t* cr, const Job& job) {
    const Character& c = character(job.index);
    double w = job.w(), h = job.h(), s = std::min(w, h);
    ellipse(cr, w / 2, h / 2, s / 2 - 2, s / 2 - 2);
    fillStroke(cr, c.accent, kWhite, 3);
    skillGlyph(cr, job.index, w / 2, h / 2, s);
}

void tauntFace(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    ellipse(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    outlineFill(cr, Rgba{1, 0.85, 0.2, 1}, 3);
    for (double ex : {w * 0.35, w * 0.65}) {
        cairo_move_to(cr, ex - 6, h * 0.38);
        cairo_line_to(cr, ex + 6, h * 0.42);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    cairo_arc(cr, w / 2, h * 0.55, w * 0.22, 0.2, M_PI - 0.2);
    cairo_stroke(cr);
    ellipse(cr, w * 0.55, h * 0.74, w * 0.1, h * 0.1);  // tongue
    outlineFill(cr, Rgba{1, 0.4, 0.45, 1}, 2);
}

}  // namespace

void addCharacterRecipes(std::map<std::string, Recipe>& r) {
    r["part"] = part;
    r["body"] = body;
    r["preview"] = preview;
    r["item"] = item;
    r["racket"] = racket;
    r["profile"] = profile;
    r["skillicon"] = skillIcon;
    r["face"] = tauntFace;
}

}  // namespace artgen
