// Recipes of the interface: panels, buttons, captions, backgrounds and the turntable.
#include <cmath>

#include "Recipes.h"

namespace artgen {

using namespace palette;

namespace {

// Labels take their text colour from fill=; buttons and toggles, whose fill= is the face, from tfill=.
TextStyle captionStyle(const Job& job, double size, const char* fillKey = "tfill") {
    // Callers pass a size derived from the picture's height, which a tsize= in the entry
    // overrides. The outline is worked out from the final size, so tsize= rescales both together.
    TextStyle style;
    style.size = job.entry.number("tsize", size);
    style.fill = job.colour(fillKey, kWhite);
    style.stroke = job.colour("stroke", kInk);
    // The outline is 9 % of the text size but at least 1.5: size 10 would give 0.9 and gets 1.5,
    // size 40 gives 3.6. The raw parameter is compared because stroke=none must drop the outline
    // rather than pick a colour for it.
    style.outline = job.entry.param("stroke") == "none" ? 0 : std::max(1.5, style.size * 0.09);
    return style;
}

// Paints nothing, which leaves the image as transparent as drawJob made it. Both parameters stay
// unnamed as neither is used.
void blank(cairo_t*, const Job&) {}

// Paints from back to front: body, inner field, highlight, corner ribbon, title pills, court
// decoration, icon. Each optional part depends on its own parameter and covers what came before
// it, so reordering the blocks changes what hides what.
void panel(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    double radius = job.entry.number("radius", 20);
    Rgba fill = job.colour("fill", Rgba{1, 0.95, 0.84, 1});
    Rgba border = job.colour("border", kInk);
    // Together with the next line this keeps the border between 2 and 6 pixels at 4 % of the
    // shorter side: 40 gives 1.6 and becomes 2, 100 gives 4, 200 gives 8 and becomes 6.
    double bw = std::max(2.0, std::min(w, h) * 0.04);
    bw = std::min(bw, 6.0);
    // Cairo strokes half the line width on each side of a path, so the outline is inset by bw / 2
    // to keep the whole border inside the picture.
    roundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, radius);
    fillStroke(cr, fill, border, bw);
    // The mere presence of inner= turns the field on; its value only chooses the colour.
    if (job.entry.params.count("inner")) {
        // On a 200 by 200 panel bw is 6 and m is 16, and the default radius of 20 shrinks to 12,
        // so the inner corners follow the outer ones. The floor of 2 stops a small radius= from
        // going negative.
        double m = bw + std::min(w, h) * 0.05;
        roundedRect(cr, m, m, w - 2 * m, h - 2 * m, std::max(2.0, radius - m / 2));
        setColour(cr, job.colour("inner", fill));
        cairo_fill(cr);
    }
    // A soft highlight along the top edge keeps the flat look from being dull.
    roundedRect(cr, bw * 2, bw * 2, w - bw * 4, std::min(h * 0.18, 24.0), radius * 0.6);
    setColour(cr, kWhite.withAlpha(0.12));
    cairo_fill(cr);
    if (job.entry.flag("corner")) {  // a ribbon in the top-left corner for a rotated number
        // The clip trims the triangle's sharp corner to the panel's rounded one. It has to be
        // undone by the restore below, or the title, decoration and icon would be clipped as well.
        // The ribbon's legs are 52 pixels whatever the panel's size.
        cairo_save(cr);
        roundedRect(cr, bw / 2, bw / 2, w - bw, h - bw, radius);
        cairo_clip(cr);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 52, 0);
        cairo_line_to(cr, 0, 52);
        cairo_close_path(cr);
        setColour(cr, kGold);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    std::string title = job.entry.param("title");
    if (!title.empty()) {
        double th = std::min(70.0, h * 0.14);
        roundedRect(cr, w * 0.3, bw, w * 0.4, th, th / 2);
        fillStroke(cr, kGold, kInk, 3);
        TextStyle style;
        style.size = th * 0.62;
        style.fill = kWhite;
        style.outline = 3;
        drawTextInBox(cr, title, style, w * 0.3, bw, w * 0.4, th, false);
    }
    // title_icon= puts a picture instead of words on the title pill, for panels shared by both languages.
    std::string titleIcon = job.entry.param("title_icon");
    if (!titleIcon.empty()) {
        // title_h= sets the pill's height directly; otherwise it is 14 % of the panel, at most 56.
        // Icon, stars and corner radius are all measured from th, so they scale with it.
        double th = job.entry.number("title_h", std::min(56.0, h * 0.14));
        roundedRect(cr, w * 0.32, bw, w * 0.36, th, th / 2);
        fillStroke(cr, kGold, kInk, 3);
        drawIcon(cr, titleIcon, w / 2, bw + th / 2, th * 0.8, kWhite);
        // The pill runs from 0.32 w to 0.68 w, so these two centres lie 0.55 th in from either
        // end, one star on each side of the icon.
        for (double sx : {w * 0.32 + th * 0.55, w * 0.68 - th * 0.55}) {
            star(cr, sx, bw + th / 2, th * 0.26, th * 0.11, 5);
            fillStroke(cr, kWhite, kInk, 1.5);
        }
    }
    // deco=court fills a panel's lower part with a net between two rackets, faint, for a panel whose
    // controls sit in its upper part.
    if (job.entry.param("deco") == "court") {
        // s is the unit of the whole decoration: a panel 400 high gives min(144, 80) = 80 and puts
        // the centre line at 280.
        const double cy = h * 0.7, s = std::min(h * 0.36, 80.0);
        cairo_save(cr);
        cairo_rectangle(cr, w * 0.12, cy + s * 0.45, w * 0.76, 4);
        setColour(cr, border.withAlpha(0.25));
        cairo_fill(cr);
        drawIcon(cr, "racket", w * 0.3, cy, s, border.withAlpha(0.3));
        drawIcon(cr, "racket", w * 0.7, cy, s, border.withAlpha(0.3));
        // The post spans cy - 0.35 s to cy + 0.45 s, so its foot lands exactly on the top of the
        // ground line drawn above. Change one and the other has to follow.
        cairo_rectangle(cr, w / 2 - 2, cy - s * 0.35, 4, s * 0.8);
        cairo_fill(cr);
        // The four cords start at the post's top and lie 0.12 s apart. With s = 80 that is 9.6
        // pixels, which puts the last one just below cy.
        for (int k = 0; k < 4; ++k) {
            cairo_rectangle(cr, w / 2 - 10, cy - s * 0.35 + k * s * 0.12, 20, 1.5);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    std::string icon = job.entry.param("icon");
    if (icon == "stars") {
        drawIcon(cr, "stars", w / 2, h * 0.3, h * 0.5, kGold);
    } else if (!icon.empty()) {
        // Both position and size are capped, so the icon stays near the top of tall panels. At h =
        // 200 with a 6 pixel border the centre is 32 + 6 = 38 and the size 44, so it covers about
        // 16 to 60.
        drawIcon(cr, icon, w / 2, std::min(h * 0.16, 44.0) + bw, std::min(h * 0.22, 56.0), kGold);
    }
}

// A frame stretched by nine-slice: plain fill, rounded border in the corners. border=none leaves a plain
// fill (a dimming overlay must stay even up to the window's edges).
void frame9(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    Rgba fill = job.colour("fill", kNight);
    Rgba border = job.colour("border", kGold);
    // The fill is a plain rectangle, not a rounded one, so the area outside the border's corners
    // is painted too.
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, fill);
    cairo_fill(cr);
    if (job.entry.param("border") == "none") return;
    // Inset 6 plus radius 30 puts the whole curve in the outer 36 pixels of each corner. Slice
    // margins narrower than that would stretch part of the curve.
    roundedRect(cr, 6, 6, w - 12, h - 12, 30);
    setColour(cr, border);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

// A radius of half the height gives the bar semicircular ends. The gloss strip below starts 0.3 h
// from each end, so the bar must be wider than 0.6 h for the strip to have any width.
void bar(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    Rgba fill = job.colour("fill", kGreen);
    Rgba border = job.colour("border", kInk);
    roundedRect(cr, 1, 1, w - 2, h - 2, (h - 2) / 2);
    fillStroke(cr, fill, border, 2);
    roundedRect(cr, h * 0.3, h * 0.15, w - h * 0.6, h * 0.28, h * 0.14);
    setColour(cr, kWhite.withAlpha(0.3));
    cairo_fill(cr);
}

void label(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    // Only a label that names bg= gets the pill behind its text; all others keep a transparent
    // background.
    if (job.entry.params.count("bg")) {
        roundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
        fillStroke(cr, job.colour("bg", kRed), kWhite, 2);
    }
    TextStyle style = captionStyle(job, h * 0.6, "fill");
    double x = 4;
    std::string icon = job.entry.param("icon");
    if (!icon.empty()) {
        // The icon takes the text's fill colour so that the two match. At h = 40 it is centred on
        // 18 and 32 wide, covering 2 to 34, and the text then starts at 36. Without an icon the
        // text starts at 4.
        drawIcon(cr, icon, h * 0.45, h / 2, h * 0.8, style.fill);
        x = h * 0.9;
    }
    drawTextInBox(cr, job.caption(), style, x, 2, w - x - 4, h - 4, job.entry.flag("wrap"));
}

void button(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    // centre_y= draws a square button in a taller picture with its centre at that fraction of the
    // height from the bottom, where a layout that anchors the picture off-centre expects the button.
    double centreY = job.entry.number("centre_y", 0);
    // Cairo's y axis points down while centre_y counts from the bottom, hence 1 - centreY. For a
    // 100 by 200 picture and centre_y=0.3 the shift is 140 - 50 = 90, so the button covers 90 to
    // 190 and its centre is 60 above the bottom. Setting h to w makes the remaining code lay out
    // the square alone; the shift stays in force to the end of the function.
    if (centreY > 0 && h > w) {
        cairo_translate(cr, 0, h * (1 - centreY) - w / 2);
        h = w;
    }
    bool pressed = job.entry.flag("pressed");
    bool disabled = job.entry.flag("disabled");
    std::string shape = job.entry.param("shape", "pill");
    Rgba fill = job.colour("fill", Rgba{1, 0.62, 0.11, 1});
    if (disabled) {
        // Weighted brightness, so that buttons of different colours turn into greys of matching
        // lightness. The default orange gives 0.3 + 0.366 + 0.012, about 0.68. Alpha is kept, so a
        // translucent button stays translucent.
        double grey = 0.3 * fill.r + 0.59 * fill.g + 0.11 * fill.b;
        fill = Rgba{grey, grey, grey, fill.a}.darker(0.2);
    }
    // Derived from fill after the greying above, so a button that is both pressed and disabled
    // becomes a darker grey rather than regaining its colour.
    Rgba face = pressed ? fill.darker(0.22) : fill;
    double lw = std::max(2.0, std::min(w, h) * 0.05);
    // An arrow is also shown turned upside down (scale -1 on both axes), so it has no drop shadow
    // below it that would then show above it.
    double drop = pressed || shape == "arrow" ? 0 : std::min(w, h) * 0.06;
    // Only builds the path of the chosen shape, moved down by dy; painting or clipping is up to
    // the caller. Base, face and gloss clip all go through it, so they share one silhouette. The
    // shape ends drop short of the bottom margin, which leaves room for the base: a 100 pixel
    // circle has lw 5 and drop 6, so its face covers 5 to 89 and its base 11 to 95.
    auto outline = [&](double dy) {
        if (shape == "circle") {
            double r = std::min(w, h) / 2 - lw - drop / 2;
            ellipse(cr, w / 2, h / 2 + dy - drop / 2, r, r);
        } else if (shape == "arrow") {
            double top = lw, bottom = h - lw - drop;
            cairo_move_to(cr, w - lw, top + dy);
            cairo_line_to(cr, lw * 1.5, (top + bottom) / 2 + dy);
            cairo_line_to(cr, w - lw, bottom + dy);
            cairo_close_path(cr);
        } else {
            roundedRect(cr, lw, lw + dy, w - 2 * lw, h - 2 * lw - drop,
                        shape == "square" ? h * 0.18 : (h - drop) / 2);
        }
    };
    if (drop > 0) {  // the darker base that makes the button look raised
        outline(drop);
        setColour(cr, fill.darker(0.45));
        cairo_fill(cr);
    }
    // A pressed face moves down by 3 % of the shorter side, 3 pixels on a 100 pixel button. Gloss,
    // icon and caption all add the same dy, so they travel with the face.
    double dy = pressed ? drop * 0.5 + std::min(w, h) * 0.03 : 0;
    outline(dy);
    // A translucent button gets a translucent outline too, as a solid one would stand out around a
    // faint face.
    fillStroke(cr, face, kInk.withAlpha(fill.a < 1 ? 0.6 : 1), lw);
    if (shape != "arrow") {  // gloss on the upper half
        cairo_save(cr);
        // The gloss ellipse is cut to the face's outline. The save and restore around it end the
        // clip before the icon and caption are drawn.
        outline(dy);
        cairo_clip(cr);
        ellipse(cr, w / 2, h * 0.12 + dy, w * 0.42, h * 0.22);
        setColour(cr, kWhite.withAlpha(pressed ? 0.12 : 0.25));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Height without the raised base, so that contents are centred on the face and not on the
    // whole picture: at 100 pixels with a drop of 6 the middle is 47, the same as the circle's
    // centre.
    double bodyH = h - drop;
    std::string icon = job.entry.param("icon");
    std::string text = job.caption();
    Rgba iconColour = disabled ? Rgba{0.85, 0.85, 0.85, 1} : kWhite;
    // With both icon and caption a circle stacks them, as it has no room side by side. With bodyH
    // 94 the icon covers about 15 to 53 and the caption's box starts near 55.
    if (!icon.empty() && !text.empty() && shape == "circle") {
        drawIcon(cr, icon, w / 2, bodyH * 0.36 + dy, bodyH * 0.4, iconColour);
        TextStyle style = captionStyle(job, bodyH * 0.2);
        drawTextInBox(cr, text, style, w * 0.15, bodyH * 0.58 + dy, w * 0.7, bodyH * 0.26, false);
    } else if (!icon.empty() && !text.empty()) {
        // Other shapes put the icon to the left of the words. It covers 0.3 to 0.8 of bodyH, the
        // text box starts at 0.95 and stops 0.35 before the right edge, clear of a pill's round
        // end.
        drawIcon(cr, icon, bodyH * 0.55, bodyH / 2 + dy, bodyH * 0.5, iconColour);
        TextStyle style = captionStyle(job, bodyH * 0.45);
        drawTextInBox(cr, text, style, bodyH * 0.95, dy + 4, w - bodyH * 0.95 - bodyH * 0.35, bodyH - 8,
                      false);
    } else if (!icon.empty()) {
        drawIcon(cr, icon, w / 2, bodyH / 2 + dy, std::min(w, bodyH) * 0.5, iconColour);
    } else if (!text.empty()) {
        TextStyle style = captionStyle(job, bodyH * 0.45);
        if (disabled) style.fill = Rgba{0.85, 0.85, 0.85, 1};
        drawTextInBox(cr, text, style, bodyH * 0.3, dy + 4, w - bodyH * 0.6, bodyH - 8, false);
    }
}

// The knob sits at the right when on and at the left when off, and the caption takes the side left
// free. At 120 by 50 the knob has radius 19: on, the text covers 6 to 72 and the knob starts at
// 76; off, the knob ends at 44 and the text covers 48 to 114.
void toggle(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    bool on = job.entry.flag("on");
    Rgba fill = on ? kGreen : Rgba{0.55, 0.55, 0.6, 1};
    roundedRect(cr, 2, 2, w - 4, h - 4, (h - 4) / 2);
    fillStroke(cr, fill, kInk, 3);
    double knob = h / 2 - 6;
    double kx = on ? w - h / 2 : h / 2;
    ellipse(cr, kx, h / 2, knob, knob);
    fillStroke(cr, kWhite, kInk, 2);
    TextStyle style = captionStyle(job, h * 0.42);
    double tx = on ? 6 : h - 2;
    drawTextInBox(cr, job.caption(), style, tx, 4, w - h - 4, h - 8, false);
}

void icon(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    std::string name = job.entry.param("icon");
    if (name == "coins" && w > h * 1.5) {  // a small row of coins
        // The first coin is centred h / 2 from the left edge and the last h / 2 from the right. At
        // 100 by 40 the centres are 20, 50 and 80 with radius 16.8, so neighbours overlap slightly
        // and the right one lies on top.
        for (int i = 0; i < 3; ++i) drawCoin(cr, h * 0.5 + i * (w - h) / 2, h / 2, h * 0.42);
        return;
    }
    drawIcon(cr, name, w / 2, h / 2, std::min(w, h) * 0.96, job.colour("fill", kGold));
}

// The item slot of the equipment list; the selected one is a glowing frame.
void card(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    // The selected picture is only a translucent glow and a bright rim, with no plate, so it can
    // lie over a normal slot without hiding it. The return keeps the plate below from being
    // painted.
    if (job.entry.flag("selected")) {
        roundedRect(cr, 3, 3, w - 6, h - 6, 14);
        setColour(cr, kGold.withAlpha(0.35));
        // Filling with preserve keeps the path for the stroke that follows; a plain fill would
        // clear it and leave no rim.
        cairo_fill_preserve(cr);
        setColour(cr, Rgba{1, 0.9, 0.3, 1});
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        return;
    }
    roundedRect(cr, 2, 2, w - 4, h - 4, 14);
    fillStroke(cr, Rgba{0.2, 0.29, 0.55, 1}, Rgba{0.45, 0.6, 0.95, 1}, 3);
    roundedRect(cr, 8, 8, w - 16, h * 0.5, 10);
    setColour(cr, kWhite.withAlpha(0.08));
    cairo_fill(cr);
}

void badge(cairo_t* cr, const Job& job) {
    // w() and h() are integers, so the radius is a whole number: a 41 pixel badge gives 20 - 2 =
    // 18. The centre divides by 2.0 and keeps the half pixel.
    double r = std::min(job.w(), job.h()) / 2 - 2;
    ellipse(cr, job.w() / 2.0, job.h() / 2.0, r, r);
    fillStroke(cr, kRed, kWhite, 3);
}

void stamp(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    cairo_save(cr);
    // The origin moves to the picture's middle so that the tilt turns about it; this is why the
    // coordinates below start at -w / 2 and -h / 2. The angle is in radians, about 7 degrees
    // anticlockwise.
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, -0.12);
    roundedRect(cr, -w / 2 + 6, -h / 2 + 8, w - 12, h - 16, 10);
    setColour(cr, Rgba{0.8, 0.15, 0.15, 0.9});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    TextStyle style;
    style.size = h * 0.42;
    style.fill = Rgba{0.8, 0.15, 0.15, 0.95};
    style.outline = 0;
    drawTextInBox(cr, job.caption(), style, -w / 2 + 12, -h / 2 + 10, w - 24, h - 20, false);
    cairo_restore(cr);
}

// A speech bubble with its tail pointing down (or up for tail=top).
// Speech bubbles are dark with a light rim: the match writes on them in the labels' default white.
void bubble(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    const Rgba face = Rgba{0.12, 0.13, 0.24, 0.94};
    const std::string tailAt = job.entry.param("tail");
    if (tailAt == "side") {
        // Below and beside a head up to its left: the tail leaves the upper left edge towards it.
        const double tw = 16, x0 = tw, bw = w - tw - 3;
        roundedRect(cr, x0, 3, bw, h - 6, (h - 6) * 0.35);
        // The tail's base lies 4 pixels inside the body, where the second, smaller rectangle
        // covers its outline. Moving the base outwards would leave a light line across the joint.
        cairo_move_to(cr, x0 + 4, h * 0.22);
        cairo_line_to(cr, 2, h * 0.06);
        cairo_line_to(cr, x0 + 4, h * 0.48);
        cairo_close_path(cr);
        fillStroke(cr, face, kWhite, 3);
        roundedRect(cr, x0 + 3, 6, bw - 6, h - 12, (h - 12) * 0.32);  // hides the seam
        setColour(cr, face);
        cairo_fill(cr);
        return;
    }
    bool top = tailAt == "top";
    double tail = h * 0.2;
    // At h = 100 the tail takes 20. Pointing down, the body covers 2 to 80 and the tip is at 98;
    // with tail=top the body covers 20 to 98 and the tip is at 2. Other values of tail=, or none,
    // point down, apart from side, which has returned above.
    double y0 = top ? tail : 2, bh = h - tail - 2;
    roundedRect(cr, 3, y0, w - 6, bh, bh * 0.35);
    if (top) {
        cairo_move_to(cr, w * 0.7, y0 + 2);
        cairo_line_to(cr, w * 0.82, 2);
        cairo_line_to(cr, w * 0.84, y0 + 2);
    } else {
        cairo_move_to(cr, w * 0.28, y0 + bh - 2);
        cairo_line_to(cr, w * 0.2, h - 2);
        cairo_line_to(cr, w * 0.42, y0 + bh - 2);
    }
    cairo_close_path(cr);
    fillStroke(cr, face, kWhite, 3);
    roundedRect(cr, 6, y0 + 3, w - 12, bh - 6, bh * 0.32);  // hides the seam between tail and bubble
    setColour(cr, face);
    cairo_fill(cr);
}

// The "this is you" marker over player 1: a tag with an arrow under it.
void marker(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    roundedRect(cr, 3, 3, w - 6, h * 0.62, 12);
    // The arrow's base is 3 pixels above the tag's lower edge, so the two shapes overlap without a
    // gap. The path is left open: cairo fills it as if closed but strokes just the two slanting
    // sides.
    cairo_move_to(cr, w / 2 - 10, h * 0.62);
    cairo_line_to(cr, w / 2, h - 3);
    cairo_line_to(cr, w / 2 + 10, h * 0.62);
    fillStroke(cr, kRed, kWhite, 3);
    TextStyle style;
    style.size = h * 0.42;
    style.outline = 2;
    drawTextInBox(cr, job.caption(), style, 6, 4, w - 12, h * 0.6, false);
}

// Where the shuttlecock is while it flies above the screen: a tag with an arrow up to the top
// edge; the match writes the shuttlecock and its height on it.
void skyMarker(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    const double top = h * 0.26;
    roundedRect(cr, 3, top, w - 6, h - top - 3, 14);
    cairo_move_to(cr, w / 2 - 12, top + 1);
    cairo_line_to(cr, w / 2, 3);
    cairo_line_to(cr, w / 2 + 12, top + 1);
    cairo_close_path(cr);
    fillStroke(cr, job.colour("fill", kRed), kWhite, 3);
    roundedRect(cr, 6, top + 3, w - 12, h - top - 9, 11);  // hides the seam between arrow and tag
    setColour(cr, job.colour("fill", kRed));
    cairo_fill(cr);
}

// The game's logo: a two-line title on a banner, a shuttlecock flying off its top-left corner.
void logo(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    roundedRect(cr, 6, h * 0.2, w - 12, h * 0.74, h * 0.18);
    fillStroke(cr, kBlue, kInk, 5);
    TextStyle big;
    big.size = h * 0.34;
    big.fill = Rgba{1, 0.86, 0.25, 1};
    big.stroke = kInk;
    big.outline = 5;
    const std::string title = job.entry.param("title"), subtitle = job.entry.param("subtitle");
    drawTextInBox(cr, title.empty() ? "SMASH" : title, big, w * 0.12, h * 0.22, w * 0.8, h * 0.4, false);
    TextStyle small = big;
    small.size = h * 0.2;
    small.fill = kWhite;
    small.outline = 4;
    drawTextInBox(cr, subtitle.empty() ? "BADMINTON" : subtitle, small, w * 0.08, h * 0.6, w * 0.84, h * 0.28,
                  false);
    // The shuttlecock, whole inside the picture: a cork, a skirt whose open end is a rounded rim of
    // feathers, and the feather shafts.
    cairo_save(cr);
    cairo_translate(cr, w * 0.15, h * 0.36);
    cairo_rotate(cr, -M_PI * 0.8);  // skirt towards the upper left
    const double r = h * 0.065, len = h * 0.22, half = h * 0.12;
    cairo_move_to(cr, r * 0.6, -r * 0.8);
    cairo_line_to(cr, len, -half);
    cairo_curve_to(cr, len + half * 0.45, -half * 0.5, len + half * 0.45, half * 0.5, len, half);
    cairo_line_to(cr, r * 0.6, r * 0.8);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, kInk, 3);
    setColour(cr, kInk.withAlpha(0.45));
    cairo_set_line_width(cr, 1.5);
    for (double f : {-0.5, 0.0, 0.5}) {
        cairo_move_to(cr, r, f * r * 0.8);
        cairo_line_to(cr, len + half * 0.3 * (1 - std::fabs(f)), f * half);
    }
    cairo_stroke(cr);
    cairo_rectangle(cr, len * 0.42, -half * 0.62, len * 0.08, half * 1.24);
    setColour(cr, kRed);
    cairo_fill(cr);
    ellipse(cr, 0, 0, r, r);
    fillStroke(cr, kRed, kInk, 3);
    cairo_restore(cr);
}

// Paints an opaque vertical gradient, since its colour stops ignore alpha. The context holds its
// own reference to the pattern once it is the source, so dropping ours after the fill only gives
// up this function's share.
void sky(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

// The crowd of the court's stands, in kCrowdRows rows (0 the front one, 34 apart) of
// kCrowdParts parts each, so that a part can hop on its own. A frame holds the spectators whose
// centre lies in its part of the 1136-wide court, with a margin for those at its edges; the
// row's bench line lies at the frame's middle.
constexpr int kCrowdRows = 4;
constexpr int kCrowdParts = 4;
constexpr double kCrowdWidth = 1136.0 / kCrowdParts;

// crowd%02d.png: index (row × kCrowdParts + part) × 2 + pose; pose 0 sits, pose 1 cheers with
// its arms up.
void crowd(cairo_t* cr, const Job& job) {
    const int row = job.index / 2 / kCrowdParts, part = job.index / 2 % kCrowdParts;
    const bool cheer = job.index % 2 == 1;
    const double margin = (job.w() - kCrowdWidth) / 2, y = job.h() / 2;
    for (int i = 0; i < 60; ++i) {
        const double court = (i * 37 + row * 17) % 1136;
        if (court < part * kCrowdWidth || court >= (part + 1) * kCrowdWidth) continue;
        const double x = court - part * kCrowdWidth + margin;
        // Muted colours keep the crowd behind the players.
        Rgba c = hsv((i * 47 + row * 90) % 360, 0.32, 0.78 - row * 0.04);
        const double lift = cheer ? 3 : 0;
        if (cheer) {  // both arms up, a little apart
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_width(cr, 4);
            setColour(cr, c.darker(0.3));
            cairo_move_to(cr, x - 8, y + 8);
            cairo_line_to(cr, x - 12, y - 14);
            cairo_move_to(cr, x + 8, y + 8);
            cairo_line_to(cr, x + 12, y - 14);
            cairo_stroke(cr);
        }
        ellipse(cr, x, y - 2 - lift, 8, 8);
        setColour(cr, c);
        cairo_fill(cr);
        ellipse(cr, x, y + 14 - lift * 0.5, 11, 9);
        setColour(cr, c.darker(0.3));
        cairo_fill(cr);
    }
}

// A camera's flash in the stands: a white core and four soft rays.
void crowdFlash(cairo_t* cr, const Job& job) {
    const double w = job.w(), c = w / 2;
    cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(glow, 0.25, 1, 1, 0.9, 0.8);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 0.8, 0);
    cairo_set_source(cr, glow);
    ellipse(cr, c, c, c, c);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    setColour(cr, kWhite.withAlpha(0.85));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 2);
    for (int ray = 0; ray < 4; ++ray) {
        const double a = ray * M_PI / 2 + M_PI / 4;
        cairo_move_to(cr, c + std::cos(a) * c * 0.2, c + std::sin(a) * c * 0.2);
        cairo_line_to(cr, c + std::cos(a) * c * 0.95, c + std::sin(a) * c * 0.95);
    }
    cairo_stroke(cr);
}

// The court: stands and crowd at the back, the floor with its lines; the floor's top is 175 above the bottom.
void court(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    const double floorTop = h - 175;
    static const Rgba skies[][2] = {{{0.36, 0.62, 0.92, 1}, {0.75, 0.9, 1, 1}},
                                    {{0.98, 0.6, 0.35, 1}, {1, 0.85, 0.6, 1}},
                                    {{0.12, 0.14, 0.35, 1}, {0.3, 0.3, 0.6, 1}}};
    static const Rgba floors[] = {{0.2, 0.55, 0.35, 1}, {0.72, 0.45, 0.25, 1}, {0.25, 0.35, 0.65, 1}};
    int k = job.index % 3;
    sky(cr, w, floorTop, skies[k][0], skies[k][1]);
    for (int i = 0; i < 5; ++i) {  // a few soft clouds high up
        double cx = (i * 263 + k * 90) % static_cast<int>(w), cy = 90 + (i * 53) % 150;
        for (int j = 0; j < 3; ++j) ellipse(cr, cx + j * 40 - 40, cy - (j == 1 ? 14 : 0), 46, 26);
        setColour(cr, kWhite.withAlpha(k == 2 ? 0.08 : 0.35));
        cairo_fill(cr);
    }
    for (int i = 0; i < 6; ++i) {  // floodlights on their masts
        double x = 90 + i * (w - 180) / 5;
        cairo_rectangle(cr, x - 3, floorTop - 300, 6, 150);
        setColour(cr, Rgba{0.35, 0.38, 0.45, 1});
        cairo_fill(cr);
        roundedRect(cr, x - 26, floorTop - 320, 52, 24, 6);
        fillStroke(cr, Rgba{1, 0.97, 0.85, 1}, Rgba{0.35, 0.38, 0.45, 1}, 3);
    }
    // Stands: the benches only; the spectators on them are the crowd frames, which the match
    // moves.
    for (int row = 0; row < kCrowdRows; ++row) {
        double y = floorTop - 40 - row * 34;
        cairo_rectangle(cr, 0, y - 12, w, 34);
        setColour(cr, Rgba{0.2, 0.2, 0.3, 0.35 + row * 0.05});
        cairo_fill(cr);
    }
    // Advertising boards behind the court.
    cairo_rectangle(cr, 0, floorTop - 26, w, 26);
    setColour(cr, Rgba{0.95, 0.95, 0.98, 1});
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        roundedRect(cr, 20 + i * w / 8, floorTop - 22, w / 8 - 40, 18, 6);
        setColour(cr, hsv(i * 45 + k * 20, 0.6, 0.85));
        cairo_fill(cr);
    }
    // Floor.
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    setColour(cr, floors[k]);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, floorTop, w, 6);
    setColour(cr, floors[k].lighter(0.35));
    cairo_fill(cr);
    setColour(cr, kWhite.withAlpha(0.85));
    cairo_set_line_width(cr, 4);
    double cx = w / 2;
    for (double x : {cx - 485.0, cx - 330.0, cx + 330.0, cx + 485.0}) {
        cairo_move_to(cr, x, floorTop + 3);
        cairo_line_to(cr, x + (x - cx) * 0.12, h);
        cairo_stroke(cr);
    }
    cairo_move_to(cr, 0, floorTop + 60);
    cairo_line_to(cr, w, floorTop + 60);
    cairo_stroke(cr);
}

// Shared backdrop of the menu, role and loading pictures. The seed shifts the remainders that
// place the shapes, so each caller gets its own fixed arrangement. Both sizes must be at least 1,
// as they are used as divisors.
void menuScene(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom, int seed) {
    sky(cr, w, h, top, bottom);
    for (int i = 0; i < 14; ++i) {  // large soft circles as a playful pattern
        double x = (i * 173 + seed * 61) % static_cast<int>(w);
        double y = (i * 97 + seed * 43) % static_cast<int>(h);
        double r = 40 + (i * 29) % 90;
        ellipse(cr, x, y, r, r);
        setColour(cr, kWhite.withAlpha(0.06 + (i % 3) * 0.02));
        cairo_fill(cr);
    }
    for (int i = 0; i < 9; ++i) {  // drifting shuttlecocks
        double x = (i * 131 + 40 + seed * 17) % static_cast<int>(w), y = (i * 83 + 60) % static_cast<int>(h);
        // Saved and restored on every pass, or the shifts and turns of earlier shuttlecocks would
        // add up.
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, i * 0.7);
        ellipse(cr, 0, 10, 6, 6);
        setColour(cr, kWhite.withAlpha(0.25));
        cairo_fill(cr);
        // The skirt is filled with the colour set for the cork, which a fill leaves in place.
        cairo_move_to(cr, -4, 6);
        cairo_line_to(cr, -12, -16);
        cairo_line_to(cr, 12, -16);
        cairo_line_to(cr, 4, 6);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// Picks the scene by style=. The three named styles return early; a missing or unknown one falls
// through to the main menu.
void background(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    std::string style = job.entry.param("style");
    if (style == "court") {
        court(cr, job);
        return;
    }
    if (style == "role") {
        menuScene(cr, w, h, Rgba{0.12, 0.16, 0.4, 1}, Rgba{0.35, 0.2, 0.55, 1}, 3);
        cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
        setColour(cr, Rgba{0, 0, 0, 0.2});
        cairo_fill(cr);
        return;
    }
    if (style == "loading") {
        menuScene(cr, w, h, Rgba{0.1, 0.35, 0.7, 1}, Rgba{0.3, 0.7, 0.95, 1}, 5);
        TextStyle text;
        text.size = 54;
        text.outline = 5;
        text.fill = Rgba{1, 0.86, 0.25, 1};
        drawTextInBox(cr, job.caption(), text, w * 0.1, h * 0.4, w * 0.8, h * 0.2, true);
        return;
    }
    // The main menu: sky, a court seen from far away and a big shuttlecock on the left.
    menuScene(cr, w, h, Rgba{0.25, 0.58, 0.95, 1}, Rgba{0.7, 0.9, 1, 1}, 1);
    cairo_move_to(cr, 0, h * 0.78);
    cairo_curve_to(cr, w * 0.3, h * 0.72, w * 0.7, h * 0.74, w, h * 0.7);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    setColour(cr, Rgba{0.3, 0.7, 0.35, 1});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, w * 0.26, h * 0.52);
    cairo_rotate(cr, -0.5);
    // The scale applies to line widths too: the cork's radius of 55 comes out as 38.5 and the 6
    // pixel outlines as 4.2.
    cairo_scale(cr, 0.7, 0.7);
    ellipse(cr, 0, 120, 55, 55);
    fillStroke(cr, kRed, kInk, 6);
    cairo_move_to(cr, -40, 90);
    cairo_line_to(cr, -130, -170);
    cairo_line_to(cr, 130, -170);
    cairo_line_to(cr, 40, 90);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, kInk, 6);
    // Five feather lines fan out from the cork. The outermost go from 28 to 96 off the axis,
    // inside the skirt's edges at 40 and 130.
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, i * 14, 85);
        cairo_line_to(cr, i * 48, -168);
    }
    setColour(cr, Rgba{0.7, 0.75, 0.85, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void vs(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    // Leaves the star as the current path for the gradient fill below. Both radii come from the
    // width, so the star keeps its shape in a picture that is not square.
    star(cr, w / 2, h / 2, w * 0.48, w * 0.32, 12);
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 5, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.7, 1);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.5, 0.1, 0.9);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    TextStyle style;
    style.size = h * 0.34;
    style.fill = kRed;
    style.stroke = kWhite;
    style.outline = 4;
    drawTextInBox(cr, job.caption(), style, w * 0.15, h * 0.25, w * 0.7, h * 0.5, false);
}

// The help picture: the four match buttons with what they do.
void help(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    roundedRect(cr, 4, 4, w - 8, h - 8, 30);
    fillStroke(cr, Rgba{1, 0.95, 0.84, 1}, Rgba{0.55, 0.29, 0.17, 1}, 6);
    static const char* icons[] = {"left", "up", "racket", "bolt"};
    static const Rgba fills[] = {kBlue, kGreen, Rgba{1, 0.62, 0.11, 1}, kRed};
    // Icons and fills are matched by position, so a change to one list needs the same change in
    // the other. The centres are 0.24 w apart and each disc is about 108 wide with its outline, so
    // they stay separate above a width of 450.
    for (int i = 0; i < 4; ++i) {
        double cx = w * (0.14 + i * 0.24), cy = h * 0.3;
        ellipse(cr, cx, cy, 52, 52);
        fillStroke(cr, fills[i], kInk, 4);
        drawIcon(cr, icons[i], cx, cy, 56, kWhite);
    }
    TextStyle style;
    style.size = 30;
    style.fill = Rgba{0.35, 0.16, 0.07, 1};
    style.outline = 0;
    drawTextInBox(cr, job.caption(), style, w * 0.08, h * 0.5, w * 0.84, h * 0.42, true);
}

void resultBackground(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    bool win = job.entry.flag("win");
    Rgba base = win ? Rgba{0.85, 0.45, 0.1, 1} : Rgba{0.2, 0.28, 0.5, 1};
    roundedRect(cr, 4, 4, w - 8, h - 8, 36);
    fillStroke(cr, base, kGold, 8);
    cairo_save(cr);
    // The rays are 900 long and would run past the plate, so they are clipped to its outline. The
    // restore lifts the clip again.
    roundedRect(cr, 4, 4, w - 8, h - 8, 36);
    cairo_clip(cr);
    for (int i = 0; i < 16; ++i) {  // rays from the title
        // A ray starts every 22.5 degrees and is 11.25 wide, so rays and gaps are equal.
        double a0 = i * M_PI / 8, a1 = a0 + M_PI / 16;
        cairo_move_to(cr, w / 2, h * 0.18);
        cairo_line_to(cr, w / 2 + 900 * std::cos(a0), h * 0.18 + 900 * std::sin(a0));
        cairo_line_to(cr, w / 2 + 900 * std::cos(a1), h * 0.18 + 900 * std::sin(a1));
        cairo_close_path(cr);
        setColour(cr, kWhite.withAlpha(win ? 0.12 : 0.06));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // The band behind the score and coin row only: at 640 and 768 high that row sits at 69 % and
    // 73 % of the picture's height.
    roundedRect(cr, w * 0.08, h * 0.645, w * 0.84, h * 0.155, 20);
    setColour(cr, Rgba{0, 0, 0, 0.25});
    cairo_fill(cr);
}

// A top panel of the match: a rounded plate that meets the centre board, with a slot for the skill icon.
void hudPanel(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    bool flip = job.entry.flag("flip");
    if (flip) {
        // Mirrors the panel by mapping x to w - x. The scale alone would put everything left of
        // the picture, hence the shift first. The icon slot moves from 0.125 w to 0.875 w, while
        // the strip, being centred, stays where it is.
        cairo_translate(cr, w, 0);
        cairo_scale(cr, -1, 1);
    }
    Rgba fill = job.colour("fill", kBlue);
    roundedRect(cr, 3, 8, w - 6, h - 16, 26);
    fillStroke(cr, fill.withAlpha(0.85), kInk, 4);
    ellipse(cr, w * 0.125, h * 0.48, 36, 36);
    fillStroke(cr, kNight, kGold, 3);
    roundedRect(cr, w * 0.25, h * 0.52, w * 0.5, h * 0.3, 10);
    setColour(cr, Rgba{0, 0, 0, 0.25});
    cairo_fill(cr);
}

// The preview's podium: its top face lies along the picture's top edge, where the preview's soles are.
void stand(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    const double rx = w / 2 - 3, topY = 9, ry = 7.5;
    cairo_move_to(cr, 3, topY);
    cairo_line_to(cr, 3, h - 3 - ry);
    // The front edge bulges to about 3.4 above the picture's bottom, so its 3 pixel outline still
    // fits.
    cairo_curve_to(cr, 3, h - 1, w - 3, h - 1, w - 3, h - 3 - ry);
    cairo_line_to(cr, w - 3, topY);
    cairo_close_path(cr);
    fillStroke(cr, Rgba{0.45, 0.3, 0.6, 1}, kInk, 3);
    // Drawn after the body to cover its straight upper edge. The ellipse reaches up to 1.5 and its
    // outline to 0.5, which leaves no room to raise topY or ry.
    ellipse(cr, w / 2, topY, rx, ry);
    fillStroke(cr, Rgba{0.65, 0.5, 0.85, 1}, kInk, 2);
    ellipse(cr, w / 2, topY, rx * 0.7, ry * 0.55);
    setColour(cr, kWhite.withAlpha(0.18));
    cairo_fill(cr);
}

void rays(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    Rgba fill = job.colour("fill", kGold);
    double r = std::min(w, h) / 2;
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(g, 0, fill.r, fill.g, fill.b, 0.95);
    cairo_pattern_add_color_stop_rgba(g, 1, fill.r, fill.g, fill.b, 0);
    // Twelve wedges of 15 degrees with gaps of 15 are gathered in one path and filled once. The
    // gradient fades to nothing at r, so they have no visible outer end.
    for (int i = 0; i < 12; ++i) {
        double a0 = i * M_PI / 6, a1 = a0 + M_PI / 12;
        cairo_move_to(cr, w / 2, h / 2);
        cairo_line_to(cr, w / 2 + r * std::cos(a0), h / 2 + r * std::sin(a0));
        cairo_line_to(cr, w / 2 + r * std::cos(a1), h / 2 + r * std::sin(a1));
        cairo_close_path(cr);
    }
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The disc uses the same gradient a second time, which makes the centre denser, so the pattern
    // is released only after this fill.
    ellipse(cr, w / 2, h / 2, r * 0.45, r * 0.45);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void wheel(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    ellipse(cr, w / 2, h / 2, w / 2 - 4, h / 2 - 4);
    fillStroke(cr, Rgba{0.75, 0.2, 0.2, 1}, kInk, 6);
    ellipse(cr, w / 2, h / 2, w / 2 - 28, h / 2 - 28);
    fillStroke(cr, Rgba{0.45, 0.1, 0.1, 1}, kGold, 5);
}

// One tenth of the wheel: a wedge from the disc's centre (bottom middle) outwards.
void sector(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    // Half of 36 degrees, a tenth of the full turn. At h = 202 the radius is 200 and the wedge is
    // about 124 wide, so the picture must be at least that wide plus the outline.
    double half = 18 * M_PI / 180;
    double r = h - 2;
    cairo_move_to(cr, w / 2, h);
    cairo_line_to(cr, w / 2 - r * std::sin(half), h - r * std::cos(half));
    // Cairo's angles grow clockwise on screen and -M_PI / 2 points up, so the arc goes from left
    // to right and starts where the line before it ended.
    cairo_arc(cr, w / 2, h, r, -M_PI / 2 - half, -M_PI / 2 + half);
    cairo_close_path(cr);
    fillStroke(cr, job.colour("fill", kGold), kInk, 2.5);
}

void pointer(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    cairo_move_to(cr, w / 2, h - 2);
    cairo_line_to(cr, 4, h * 0.3);
    // Going from M_PI to 2 * M_PI passes over the top, giving a round cap that joins the slanting
    // sides at both ends; closing the path returns to the tip.
    cairo_arc(cr, w / 2, h * 0.3, w / 2 - 4, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    fillStroke(cr, kGold, kInk, 3);
    ellipse(cr, w / 2, h * 0.3, w * 0.18, w * 0.18);
    setColour(cr, kRed);
    cairo_fill(cr);
}

void lamp(cairo_t* cr, const Job& job) {
    // The radius follows the width alone, so the picture must not be lower than it is wide.
    double r = job.w() / 2.0 - 2;
    ellipse(cr, job.w() / 2.0, job.h() / 2.0, r, r);
    fillStroke(cr, Rgba{1, 0.95, 0.7, 1}, kInk, 2);
}

void glow(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, w / 2);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.85, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.4, 1, 0.9, 0.3, 0.9);
    // Alpha reaches 0 at half the width. Cairo extends the last stop beyond that, so the corners
    // of the filled rectangle stay transparent.
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.7, 0.1, 0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void coinPrize(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    std::string amount = job.entry.param("text");
    // Chosen from the text's length and first character, not its numeric value: "1000" gives 4
    // coins, "500" gives 3, "200" and "20" give 2, "100" and "50" give 1. An empty text also gives
    // 1, as amount[0] is then the terminating null.
    int coins = amount.size() >= 4                       ? 4
                : amount.size() == 3 && amount[0] >= '5' ? 3
                : amount[0] == '2'                       ? 2
                                                         : 1;
    // The coins lie 10 pixels apart around the middle and each is 3 higher than the one before:
    // four of them sit at -15, -5, 5 and 15, later ones on top.
    for (int i = 0; i < coins; ++i)
        drawCoin(cr, w / 2 + (i - (coins - 1) / 2.0) * 10, h * 0.38 - i * 3, h * 0.26);
    TextStyle style;
    style.size = h * 0.3;
    style.fill = kWhite;
    style.outline = 3;
    drawTextInBox(cr, amount, style, 2, h * 0.64, w - 4, h * 0.34, false);
}

void winBall(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    cairo_save(cr);
    // The shuttlecock occupies the square of side h at the left and the caption starts at x = h,
    // so the picture must be wider than h + 6.
    cairo_translate(cr, h * 0.5, h * 0.5);
    cairo_rotate(cr, -0.6);
    ellipse(cr, 0, h * 0.25, h * 0.12, h * 0.12);
    fillStroke(cr, kRed, kInk, 3);
    cairo_move_to(cr, -h * 0.1, h * 0.18);
    cairo_line_to(cr, -h * 0.28, -h * 0.35);
    cairo_line_to(cr, h * 0.28, -h * 0.35);
    cairo_line_to(cr, h * 0.1, h * 0.18);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, kInk, 3);
    cairo_restore(cr);
    TextStyle style;
    style.size = h * 0.45;
    style.fill = Rgba{1, 0.86, 0.25, 1};
    style.outline = 4;
    drawTextInBox(cr, job.caption(), style, h, 4, w - h - 6, h - 8, false);
}

// The icons of the advertisement tasks: a coin-filled screen in a different colour per task.
// A screen on a stand with a coin, in the upper part: the row puts its reward number over the
// icon's bottom, which stays clear for it.
void adIcon(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    Rgba c = hsv(job.index * 36 + 120, 0.6, 0.85);
    // At h = 100 the screen covers 3 to 60 and its foot ends at 70, which leaves the lowest 30 for
    // the reward number.
    const double cardBottom = h * 0.6;
    roundedRect(cr, 6, 3, w - 12, cardBottom - 3, 8);
    fillStroke(cr, c, kInk, 3);
    cairo_move_to(cr, w * 0.38, cardBottom);
    cairo_line_to(cr, w * 0.62, cardBottom);
    cairo_line_to(cr, w * 0.66, h * 0.7);
    cairo_line_to(cr, w * 0.34, h * 0.7);
    cairo_close_path(cr);
    fillStroke(cr, c.darker(0.3), kInk, 2);
    drawCoin(cr, w / 2, h * 0.33, h * 0.17);
    TextStyle style;
    style.size = h * 0.2;
    style.outline = 2;
    // Ad task N shows icon N, so the icon's number is the task's.
    drawTextCentred(cr, std::to_string(job.index), style, w * 0.8, h * 0.16);
}

}  // namespace

void addUiRecipes(std::map<std::string, Recipe>& r) {
    r["blank"] = blank;
    r["panel"] = panel;
    r["frame9"] = frame9;
    r["bar"] = bar;
    r["label"] = label;
    r["button"] = button;
    r["toggle"] = toggle;
    r["icon"] = icon;
    r["card"] = card;
    r["badge"] = badge;
    r["stamp"] = stamp;
    r["bubble"] = bubble;
    r["marker"] = marker;
    r["skymarker"] = skyMarker;
    r["logo"] = logo;
    r["bg"] = background;
    r["crowd"] = crowd;
    r["crowdflash"] = crowdFlash;
    r["vs"] = vs;
    r["help"] = help;
    r["result"] = resultBackground;
    r["hudpanel"] = hudPanel;
    r["stand"] = stand;
    r["rays"] = rays;
    r["wheel"] = wheel;
    r["sector"] = sector;
    r["pointer"] = pointer;
    r["lamp"] = lamp;
    r["glow"] = glow;
    r["coinprize"] = coinPrize;
    r["winball"] = winBall;
    r["adicon"] = adIcon;
}

}  // namespace artgen
