// Recipes of the match's objects and effects: shuttlecock, net, halos, sparks, skill effects.
// Animated families draw frame `job.frame` of `job.entry.count()`.
#include <algorithm>
#include <cmath>

#include "Recipes.h"

namespace artgen {

using namespace palette;

namespace {

double progress(const Job& job) {
    int n = job.entry.count();
    return n <= 1 ? 0 : static_cast<double>(job.frame) / (n - 1);
}

void radialGlow(cairo_t* cr, double cx, double cy, double r, const Rgba& inner, const Rgba& outer) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(g, 1, outer.r, outer.g, outer.b, outer.a);
    ellipse(cr, cx, cy, r, r);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// The skirt points up from the head; the head sits at (cx, cy).
void shuttleShape(cairo_t* cr, double cx, double cy, double headR, double length, double width) {
    double top = cy - length;
    cairo_move_to(cr, cx - headR * 0.7, cy - headR * 0.4);
    cairo_line_to(cr, cx - width / 2, top);
    cairo_line_to(cr, cx + width / 2, top);
    cairo_line_to(cr, cx + headR * 0.7, cy - headR * 0.4);
    cairo_close_path(cr);
    fillStroke(cr, kWhite, kInk, 1.5);
    setColour(cr, Rgba{0.7, 0.72, 0.8, 1});
    cairo_set_line_width(cr, 1);
    for (int i = -2; i <= 2; ++i) {
        cairo_move_to(cr, cx + i * headR * 0.25, cy - headR * 0.5);
        cairo_line_to(cr, cx + i * width * 0.2, top + 1);
    }
    cairo_stroke(cr);
    cairo_move_to(cr, cx - width * 0.38, cy - length * 0.55);
    cairo_line_to(cr, cx + width * 0.38, cy - length * 0.55);
    setColour(cr, kRed);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    ellipse(cr, cx, cy, headR, headR);
    fillStroke(cr, Rgba{0.98, 0.92, 0.8, 1}, kInk, 1.5);
    cairo_arc(cr, cx, cy, headR, 0.2, M_PI - 0.2);
    setColour(cr, kRed);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

void shuttle(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    if (job.entry.param("style") == "skirt") {
        // Head at the picture's centre (the body origin), skirt end 40 pixels above it.
        shuttleShape(cr, w / 2, h / 2, 8, 40, w - 4);
    } else {
        shuttleShape(cr, w / 2, h - 9, 8, h - 18, w - 4);
    }
}

void streak(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    radialGlow(cr, w / 2, h / 2, w / 2, Rgba{1, 1, 1, 1}, Rgba{1, 1, 1, 0});
}

// The net seen from the side: post, white tape on top, mesh; frames 2..6 sway with the shake.
void net(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    int frame = job.index;  // 1 is the resting frame, 6 the first of a shake
    double sway = frame <= 1 ? 0 : (frame % 2 ? 1 : -1) * (frame - 1) * 0.9;
    double cx = w / 2;
    roundedRect(cr, cx - 3, 8, 6, h - 8, 2);  // post
    fillStroke(cr, Rgba{0.55, 0.58, 0.62, 1}, kInk, 1.5);
    ellipse(cr, cx, h - 2, w / 2 - 2, 3);  // foot on the floor
    fillStroke(cr, Rgba{0.35, 0.38, 0.42, 1}, kInk, 1);
    // The mesh hangs from the tape and sways below it.
    double meshTop = 10, meshBottom = h * 0.62;
    cairo_move_to(cr, cx - 9, meshTop);
    cairo_line_to(cr, cx + 9, meshTop);
    cairo_line_to(cr, cx + 9 + sway, meshBottom);
    cairo_line_to(cr, cx - 9 + sway, meshBottom);
    cairo_close_path(cr);
    setColour(cr, Rgba{0.1, 0.1, 0.12, 0.35});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    setColour(cr, Rgba{0.95, 0.95, 0.95, 0.9});
    cairo_set_line_width(cr, 1);
    for (double y = meshTop; y < meshBottom; y += 5) {
        double s = sway * (y - meshTop) / (meshBottom - meshTop);
        cairo_move_to(cr, cx - 12 + s, y);
        cairo_line_to(cr, cx + 12 + s, y);
    }
    for (double x = -9; x <= 9; x += 5) {
        cairo_move_to(cr, cx + x, meshTop);
        cairo_line_to(cr, cx + x + sway, meshBottom);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
    roundedRect(cr, cx - 11, 3, 22, 8, 3);  // tape
    fillStroke(cr, kWhite, kInk, 1.5);
}

void shadow(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, 1, h / w);
    radialGlow(cr, 0, 0, w / 2, Rgba{0, 0, 0, 0.45}, Rgba{0, 0, 0, 0});
    cairo_restore(cr);
}

void flame(cairo_t* cr, double cx, double bottom, double w, double h, double t) {
    double wobble = std::sin(t * 2 * M_PI) * w * 0.08;
    cairo_move_to(cr, cx, bottom);
    cairo_curve_to(cr, cx - w * 0.6, bottom, cx - w * 0.5, bottom - h * 0.5, cx + wobble, bottom - h);
    cairo_curve_to(cr, cx + w * 0.5, bottom - h * 0.5, cx + w * 0.6, bottom, cx, bottom);
    cairo_close_path(cr);
}

void fire(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    double t = progress(job);
    double grow = 0.85 + 0.15 * std::sin(t * 2 * M_PI);
    flame(cr, w / 2, h - 2, w * 0.9, (h - 4) * grow, t);
    fillStroke(cr, Rgba{1, 0.35, 0.1, 0.95}, Rgba{0.6, 0.1, 0.05, 0.8}, 1.5);
    flame(cr, w / 2, h - 4, w * 0.5, (h - 4) * 0.6 * grow, t + 0.3);
    setColour(cr, Rgba{1, 0.85, 0.2, 1});
    cairo_fill(cr);
}

void spark(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    double t = progress(job);
    // Anchored at its bottom centre on the shuttlecock: the burst starts there and fans out upwards,
    // away from the point of the hit.
    double cx = w / 2, cy = h - 2;
    double alpha = 1 - t * 0.6;
    const int rays = 9;
    for (int k = 0; k < rays; ++k) {
        double a = -M_PI * (0.1 + 0.8 * k / (rays - 1)) + 0.12 * std::sin(t * 6 + k);
        double reach = (0.35 + 0.65 * t) * (h - 6) * (k % 2 ? 0.7 : 1.0);
        double inner = reach * (0.15 + 0.5 * t);
        double side = 4.5 * (1 - t * 0.5);
        double ca = std::cos(a), sa = std::sin(a);
        cairo_move_to(cr, cx + ca * inner - sa * side, cy + sa * inner + ca * side);
        cairo_line_to(cr, cx + ca * reach, cy + sa * reach);
        cairo_line_to(cr, cx + ca * inner + sa * side, cy + sa * inner - ca * side);
        cairo_close_path(cr);
    }
    setColour(cr, Rgba{1, 0.78, 0.2, alpha});
    cairo_fill_preserve(cr);
    setColour(cr, Rgba{1, 0.55, 0.1, alpha});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    double core = (1 - t) * h * 0.22 + 3;
    cairo_arc(cr, cx, cy, core, M_PI, 2 * M_PI);
    cairo_close_path(cr);
    setColour(cr, Rgba{1, 1, 1, alpha});
    cairo_fill(cr);
}

void dizzy(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    double t = static_cast<double>(job.frame) / std::max(1, job.entry.count());
    for (int i = 0; i < 3; ++i) {
        double a = (t + i / 3.0) * 2 * M_PI;
        double x = w / 2 + std::cos(a) * w * 0.36, y = h / 2 + std::sin(a) * h * 0.28;
        star(cr, x, y, h * 0.26, h * 0.11, 5, a);
        fillStroke(cr, kGold, kInk, 1.5);
    }
}

void touch(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    bool pressed = job.frame % 2 == 1;
    // The hint is placed on the button's centre with its own centre, so the fingertip sits on the
    // picture's centre and the hand hangs below it; the lifted frame holds the tip a little lower.
    double tipX = w / 2, tipY = h / 2 + (pressed ? 0 : 10);
    if (pressed) {
        ellipse(cr, tipX, tipY, 22, 14);
        setColour(cr, kWhite.withAlpha(0.7));
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    const Rgba skin{1, 0.88, 0.75, 1};
    const double fw = 18;
    // Curled fingers and the palm, then the pointing finger over them.
    roundedRect(cr, tipX - fw / 2 - 4, tipY + 44, fw + 34, 50, 14);
    fillStroke(cr, skin, kInk, 3);
    for (int k = 0; k < 3; ++k) {
        roundedRect(cr, tipX + fw / 2 - 2 + k * 0.0, tipY + 40 + k * 13, 26, 14, 7);
        fillStroke(cr, skin, kInk, 2.5);
    }
    roundedRect(cr, tipX - fw / 2, tipY, fw, 66, fw / 2);
    fillStroke(cr, skin, kInk, 3);
    // The nail marks which end is the tip.
    roundedRect(cr, tipX - 5, tipY + 4, 10, 10, 4);
    setColour(cr, Rgba{1, 0.96, 0.92, 1});
    cairo_fill(cr);
}

void hitEffect(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    radialGlow(cr, w / 2, h / 2, w / 2, Rgba{1, 1, 0.9, 0.95}, Rgba{1, 0.8, 0.3, 0});
    star(cr, w / 2, h / 2, w * 0.45, w * 0.12, 6);
    setColour(cr, Rgba{1, 1, 1, 0.8});
    cairo_fill(cr);
}

void question(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    TextStyle style;
    style.size = h * 0.9;
    style.fill = Rgba{0.75, 0.2, 0.9, 1};
    style.outline = 3;
    style.face = FontFace::Latin;
    drawTextCentred(cr, "?", style, w / 2, h / 2);
}

void halo(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    double t = static_cast<double>(job.frame) / job.entry.count();
    bool second = job.entry.param("style") == "1";
    Rgba c = second ? Rgba{1, 0.45, 0.1, 1} : Rgba{0.35, 0.8, 1, 1};
    double pulse = 0.88 + 0.12 * std::sin(t * 2 * M_PI);
    radialGlow(cr, w / 2, h / 2, w / 2 * pulse, c.withAlpha(0.05), c.withAlpha(0));
    ellipse(cr, w / 2, h / 2, w * 0.4 * pulse, h * 0.4 * pulse);
    setColour(cr, c.withAlpha(0.55));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        double a = (t + i / 8.0) * 2 * M_PI * (second ? -1 : 1);
        double r = w * 0.4 * pulse;
        star(cr, w / 2 + r * std::cos(a), h / 2 + r * std::sin(a), second ? 12 : 9, 4, 4, a);
        setColour(cr, c.lighter(0.5));
        cairo_fill(cr);
    }
    if (second) {  // flames licking upwards
        for (int i = 0; i < 5; ++i) {
            flame(cr, w * (0.2 + i * 0.15), h * 0.85, 24,
                  h * (0.35 + 0.1 * std::sin((t + i * 0.2) * 2 * M_PI)), t);
            setColour(cr, Rgba{1, 0.55, 0.1, 0.45});
            cairo_fill(cr);
        }
    }
}

// One frame of a skill effect: picture size, progress t (0..1), grow-in and fade-out factors (0..1).
struct EffectFrame {
    double w, h, t, in, out;
};

// The skill effects; each one grows in over the first third (in) and fades at the end (out) where it should.
// A giant glove punching from the net side, anchored at the floor
void fistEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    double x = w * (0.95 - 0.45 * f.in);
    roundedRect(cr, x - w * 0.3, h * 0.3, w * 0.55, h * 0.45, w * 0.18);
    fillStroke(cr, Rgba{0.9, 0.15, 0.15, f.out}, kInk.withAlpha(f.out), 3);
    roundedRect(cr, x + w * 0.15, h * 0.4, w * 0.2, h * 0.25, 6);
    fillStroke(cr, Rgba{1, 1, 1, f.out}, kInk.withAlpha(f.out), 3);
    for (int i = 0; i < 3; ++i) {  // speed lines trail behind the cuff
        cairo_move_to(cr, x + w * 0.4, h * (0.42 + i * 0.08));
        cairo_line_to(cr, x + w * 0.55 + i * 6, h * (0.42 + i * 0.08));
    }
    ellipse(cr, x - w * 0.05, h * 0.3, w * 0.1, h * 0.07);  // the thumb
    fillStroke(cr, Rgba{0.9, 0.15, 0.15, f.out}, kInk.withAlpha(f.out), 3);
    setColour(cr, kWhite.withAlpha(f.out));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A golden aura round the body with streaks rising through it. The picture shows unmirrored on both
// sides of the court (player 2's is flipped on a mirrored body), so it is symmetric.
void accelerateEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    radialGlow(cr, w / 2, h * 0.6, w * 0.5 * f.in, Rgba{1, 0.85, 0.2, 0.5 * f.out}, Rgba{1, 0.6, 0, 0});
    for (int i = 0; i < 6; ++i) {
        double x = w * (0.12 + 0.152 * (i < 3 ? i : 8 - i));  // three streaks each side, outside in
        double len = h * 0.18 * (0.6 + 0.4 * std::sin(f.t * 10 + i % 3));
        double bottom = h * (0.95 - std::fmod(f.t * 2 + (i % 3) * 0.27, 1.0) * 0.6);
        cairo_move_to(cr, x, bottom);
        cairo_line_to(cr, x, bottom - len);
    }
    setColour(cr, Rgba{1, 1, 0.8, f.out});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A magic circle on the floor and a bolt from above
void magicEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    cairo_save(cr);
    // On the floor: the picture's bottom is 40 below the player's origin, whose soles are 25 below it.
    cairo_translate(cr, w / 2, h - 15);
    cairo_scale(cr, 1, 0.3);
    ellipse(cr, 0, 0, w * 0.45 * f.in, w * 0.45 * f.in);
    setColour(cr, Rgba{0.8, 0.4, 1, 0.8 * f.out});
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    star(cr, 0, 0, w * 0.4 * f.in, w * 0.16 * f.in, 5, f.t * 3);
    cairo_stroke(cr);
    cairo_restore(cr);
    if (f.t > 0.3) {
        cairo_move_to(cr, w * 0.55, 0);
        cairo_line_to(cr, w * 0.4, h * 0.4);
        cairo_line_to(cr, w * 0.58, h * 0.45);
        cairo_line_to(cr, w * 0.45, h - 17);
        setColour(cr, Rgba{1, 1, 0.6, f.out});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
    }
}

// Bats circling
void vampireEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    for (int i = 0; i < 4; ++i) {
        double a = (f.t * 2 + i / 4.0) * 2 * M_PI;
        double x = w / 2 + std::cos(a) * w * 0.35 * f.in, y = h / 2 + std::sin(a) * h * 0.3 * f.in;
        double s = 14;
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x - s * 0.5, y - s, x - s * 1.5, y - s * 0.8, x - s * 1.6, y);
        cairo_curve_to(cr, x - s, y - s * 0.1, x - s * 0.4, y + s * 0.5, x, y + s * 0.4);
        cairo_curve_to(cr, x + s * 0.4, y + s * 0.5, x + s, y - s * 0.1, x + s * 1.6, y);
        cairo_curve_to(cr, x + s * 1.5, y - s * 0.8, x + s * 0.5, y - s, x, y);
        fillStroke(cr, Rgba{0.2, 0.05, 0.25, f.out}, Rgba{0.8, 0.1, 0.2, f.out}, 1.5);
    }
}

// A robot springing up from the floor: an obstacle
void scientistEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    double rise = f.in;
    double base = h - 40;  // the floor line: the picture starts 40 below it
    double top = base - (h - 50) * rise;
    roundedRect(cr, w * 0.18, top, w * 0.64, base - top, 10);
    fillStroke(cr, Rgba{0.6, 0.65, 0.72, 1}, kInk, 3);
    if (rise > 0.5) {
        ellipse(cr, w * 0.38, top + 22, 7, 7);
        ellipse(cr, w * 0.62, top + 22, 7, 7);
        setColour(cr, Rgba{0.2, 1, 0.4, 1});
        cairo_fill(cr);
        cairo_move_to(cr, w / 2, top);
        cairo_line_to(cr, w / 2, top - 12);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        ellipse(cr, w / 2, top - 14, 4, 4);
        setColour(cr, kRed);
        cairo_fill(cr);
    }
    roundedRect(cr, w * 0.08, base - 8, w * 0.84, 12, 5);
    fillStroke(cr, Rgba{0.35, 0.38, 0.45, 1}, kInk, 2);
}

// Vines growing around the legs
void amazonEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    // The picture's bottom is 30 below the player's origin and the soles 25: the vines root at the feet.
    const double base = h - 6;
    for (int i = 0; i < 5; ++i) {
        double x = w * (0.15 + i * 0.17);
        double top = base - 6 - (base - 16) * f.in * (0.6 + 0.4 * ((i * 3) % 5) / 4.0);
        cairo_move_to(cr, x, base);
        cairo_curve_to(cr, x - 14, base - (base - top) * 0.3, x + 14, base - (base - top) * 0.6, x, top);
        setColour(cr, Rgba{0.2, 0.6, 0.15, 1});
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        ellipse(cr, x + 6, top + 10, 7, 4);
        setColour(cr, Rgba{0.45, 0.85, 0.3, 1});
        cairo_fill(cr);
    }
}

// A spinning shuriken in a puff of smoke
void assassinEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    radialGlow(cr, w / 2, h / 2, w * 0.48, Rgba{0.3, 0.3, 0.4, 0.6 * f.out}, Rgba{0.3, 0.3, 0.4, 0});
    star(cr, w / 2, h / 2, w * 0.3 * f.in, w * 0.09, 4, f.t * 8);
    fillStroke(cr, Rgba{0.75, 0.78, 0.85, f.out}, kInk.withAlpha(f.out), 2);
    ellipse(cr, w / 2, h / 2, 5, 5);
    setColour(cr, kInk.withAlpha(f.out));
    cairo_fill(cr);
}

// Ice: a block of ice closing around the player from the floor up
void iceEffect(cairo_t* cr, const EffectFrame& f) {
    const double w = f.w, h = f.h;
    // The picture's bottom is 45 below the player's origin and the soles 25: the ice starts at the floor.
    const double base = h - 20;
    double top = base - (base - 6) * f.in;
    cairo_move_to(cr, w * 0.08, base);
    cairo_line_to(cr, w * 0.05, std::min(base, top + 20));
    cairo_line_to(cr, w * 0.3, top);
    cairo_line_to(cr, w * 0.7, std::min(base, top + 8));
    cairo_line_to(cr, w * 0.95, std::min(base, top + 25));
    cairo_line_to(cr, w * 0.92, base);
    cairo_close_path(cr);
    fillStroke(cr, Rgba{0.65, 0.88, 1, 0.55}, Rgba{0.9, 0.98, 1, 0.95}, 3);
    cairo_move_to(cr, w * 0.25, top + 30);
    cairo_line_to(cr, w * 0.35, top + 60);
    setColour(cr, kWhite.withAlpha(0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

using EffectPainter = void (*)(cairo_t*, const EffectFrame&);

void skillEffect(cairo_t* cr, const Job& job) {
    static const std::map<int, EffectPainter> painters = {
        {0, fistEffect},      {1, accelerateEffect}, {4, magicEffect},    {5, vampireEffect},
        {6, scientistEffect}, {7, amazonEffect},     {8, assassinEffect}, {9, iceEffect}};
    double t = progress(job);
    double in = std::min(1.0, t * 3);
    double out = t > 0.75 ? 1 - (t - 0.75) * 4 : 1;
    auto it = painters.find(static_cast<int>(job.entry.number("skill", 9)));
    (it == painters.end() ? iceEffect : it->second)(
        cr, EffectFrame{double(job.w()), double(job.h()), t, in, out});
}

void beam(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    int skill = static_cast<int>(job.entry.number("skill", 0));
    static const Rgba colours[10] = {{1, 0.3, 0.2, 1},    {1, 0.8, 0.1, 1},    {0.8, 0.6, 0.2, 1},
                                     {0.8, 0.85, 0.9, 1}, {0.75, 0.4, 1, 1},   {0.8, 0.1, 0.25, 1},
                                     {0.2, 0.9, 0.8, 1},  {0.3, 0.85, 0.3, 1}, {0.45, 0.45, 0.6, 1},
                                     {0.5, 0.85, 1, 1}};
    Rgba c = colours[((skill % 10) + 10) % 10];
    // Anchored at its right end (the shot's start); it widens towards the left, where the ball flies.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.1);
    cairo_pattern_add_color_stop_rgba(g, 0.7, c.r, c.g, c.b, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 1);
    cairo_move_to(cr, 0, 2);
    cairo_line_to(cr, w - 4, h / 2 - 5);
    cairo_arc(cr, w - 6, h / 2, 5, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, 0, h - 2);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_move_to(cr, w * 0.1, h / 2);
    cairo_line_to(cr, w - 6, h / 2);
    setColour(cr, kWhite.withAlpha(0.9));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void banana(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    cairo_move_to(cr, w * 0.5, h * 0.35);
    for (int i = 0; i < 3; ++i) {  // three limp strips of peel around the middle
        double a = M_PI * (0.15 + i * 0.35);
        cairo_move_to(cr, w * 0.5, h * 0.4);
        cairo_curve_to(cr, w * 0.5 + std::cos(a) * w * 0.3, h * 0.2, w * 0.5 + std::cos(a) * w * 0.5, h * 0.7,
                       w * 0.5 + std::cos(a) * w * 0.48, h * 0.92);
        cairo_line_to(cr, w * 0.5 + std::cos(a) * w * 0.36, h * 0.92);
        cairo_curve_to(cr, w * 0.5 + std::cos(a) * w * 0.35, h * 0.6, w * 0.5, h * 0.5, w * 0.5, h * 0.4);
        fillStroke(cr, Rgba{1, 0.88, 0.2, 1}, Rgba{0.5, 0.35, 0.05, 1}, 1.5);
    }
    ellipse(cr, w * 0.5, h * 0.35, w * 0.1, h * 0.2);
    fillStroke(cr, Rgba{0.95, 0.95, 0.8, 1}, Rgba{0.5, 0.35, 0.05, 1}, 1.5);
}

void fog(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    for (int i = 0; i < 21; ++i) {
        double x = w * (0.12 + 0.76 * ((i * 37) % 21) / 20.0), y = h * (0.22 + 0.56 * ((i * 23) % 21) / 20.0);
        // Each puff fades out inside the picture, so the bank has no straight edge when it drifts in.
        double r = std::min({h * (0.2 + 0.1 * (i % 3)), x, w - x, y, h - y}) - 1;
        radialGlow(cr, x, y, r, Rgba{0.92, 0.93, 0.96, 0.8}, Rgba{0.9, 0.9, 0.95, 0});
    }
}

// Parts of the gift box animation: the box, its lid, the bow and the burst when it opens.
void giftPart(cairo_t* cr, const Job& job) {
    double w = job.w(), h = job.h();
    std::string which = job.entry.param("part");
    Rgba box{0.9, 0.25, 0.35, 1}, ribbon{1, 0.82, 0.2, 1};
    if (which == "base") {
        roundedRect(cr, 3, 3, w - 6, h - 6, 10);
        fillStroke(cr, box, kInk, 4);
        cairo_rectangle(cr, w / 2 - 12, 5, 24, h - 10);
        setColour(cr, ribbon);
        cairo_fill(cr);
    } else if (which == "lid") {
        roundedRect(cr, 3, 3, w - 6, h - 6, 10);
        fillStroke(cr, box.lighter(0.15), kInk, 4);
        cairo_rectangle(cr, w / 2 - 13, 5, 26, h - 10);
        setColour(cr, ribbon);
        cairo_fill(cr);
    } else if (which == "bow") {
        ellipse(cr, w * 0.28, h * 0.5, w * 0.25, h * 0.38);
        fillStroke(cr, ribbon, kInk, 3);
        ellipse(cr, w * 0.72, h * 0.5, w * 0.25, h * 0.38);
        fillStroke(cr, ribbon, kInk, 3);
        ellipse(cr, w / 2, h * 0.55, w * 0.12, h * 0.25);
        fillStroke(cr, ribbon.darker(0.15), kInk, 3);
    } else {
        star(cr, w / 2, h / 2, w * 0.48, w * 0.2, 12);
        radialGlow(cr, w / 2, h / 2, w * 0.48, Rgba{1, 1, 0.85, 1}, Rgba{1, 0.8, 0.2, 0});
    }
}

}  // namespace

void addEffectRecipes(std::map<std::string, Recipe>& r) {
    r["shuttle"] = shuttle;
    r["streak"] = streak;
    r["net"] = net;
    r["shadow"] = shadow;
    r["fire"] = fire;
    r["spark"] = spark;
    r["dizzy"] = dizzy;
    r["touch"] = touch;
    r["hiteff"] = hitEffect;
    r["question"] = question;
    r["halo"] = halo;
    r["skillfx"] = skillEffect;
    r["beam"] = beam;
    r["banana"] = banana;
    r["fog"] = fog;
    r["giftpart"] = giftPart;
}

}  // namespace artgen
