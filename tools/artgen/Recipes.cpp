#include "Recipes.h"

#include <cmath>

namespace artgen {

using namespace palette;

namespace {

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

std::string Job::caption() const {
    if (lang == "cn" && entry.params.count("text_cn")) return entry.param("text_cn");
    return entry.param("text");
}

bool hasRecipe(const std::string& name) {
    return registry().count(name) != 0;
}

Image drawJob(const Job& job, std::string& error) {
    auto it = registry().find(job.entry.recipe);
    if (it == registry().end()) {
        error = "line " + std::to_string(job.entry.line) + ": unknown recipe " + job.entry.recipe;
        return {};
    }
    Image image(job.w(), job.h());
    {
        Pen cr(image);
        it->second(cr, job);
    }
    cairo_surface_flush(image.surface());
    return image;
}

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

void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Rgba& colour) {
    double s = size / 2;  // half size
    double lw = std::max(1.5, size * 0.07);
    cairo_save(cr);
    cairo_set_line_width(cr, lw);
    auto ink = [&] { setColour(cr, kInk); };
    if (name == "coin") {
        drawCoin(cr, cx, cy, s * 0.9);
    } else if (name == "coins" || name == "coinpile") {
        int n = name == "coins" ? 3 : 6;
        for (int i = 0; i < n; ++i) {
            double r = name == "coins" ? s * 0.55 : s * 0.42;
            double x =
                name == "coins" ? cx - s * 0.5 + i * s * 0.5 : cx + (i % 3 - 1) * r * 1.3 + (i / 3) * r * 0.6;
            double y = name == "coins" ? cy : cy + s * 0.3 - (i / 3) * r * 1.1;
            drawCoin(cr, x, y, r);
        }
    } else if (name == "coinbag") {
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.55);
        cairo_curve_to(cr, cx - s * 1.0, cy - s * 0.1, cx - s * 0.9, cy + s * 0.85, cx, cy + s * 0.85);
        cairo_curve_to(cr, cx + s * 0.9, cy + s * 0.85, cx + s * 1.0, cy - s * 0.1, cx + s * 0.3,
                       cy - s * 0.55);
        cairo_close_path(cr);
        fillStroke(cr, Rgba{0.72, 0.5, 0.27, 1}, kInk, lw);
        roundedRect(cr, cx - s * 0.4, cy - s * 0.8, s * 0.8, s * 0.3, s * 0.12);
        fillStroke(cr, Rgba{0.62, 0.4, 0.2, 1}, kInk, lw);
        drawCoin(cr, cx, cy + s * 0.25, s * 0.4);
    } else if (name == "lock") {
        cairo_arc(cr, cx, cy - s * 0.15, s * 0.48, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, s * 0.2);
        setColour(cr, Rgba{0.55, 0.58, 0.62, 1});
        cairo_stroke(cr);
        roundedRect(cr, cx - s * 0.75, cy - s * 0.15, s * 1.5, s * 1.05, s * 0.15);
        fillStroke(cr, kGold, kInk, lw);
        ellipse(cr, cx, cy + s * 0.25, s * 0.14, s * 0.14);
        ink();
        cairo_fill(cr);
        cairo_rectangle(cr, cx - s * 0.05, cy + s * 0.3, s * 0.1, s * 0.3);
        cairo_fill(cr);
    } else if (name == "star0" || name == "star1" || name == "star2" || name == "star") {
        star(cr, cx, cy + s * 0.05, s * 0.95, s * 0.42, 5);
        fillStroke(cr, name == "star0" ? Rgba{0.3, 0.3, 0.38, 1} : kGold, kInk, lw);
        if (name == "star1") {  // a half star: grey right half over the gold one
            cairo_save(cr);
            cairo_rectangle(cr, cx, cy - s, s, size);
            cairo_clip(cr);
            star(cr, cx, cy + s * 0.05, s * 0.95, s * 0.42, 5);
            fillStroke(cr, Rgba{0.3, 0.3, 0.38, 1}, kInk, lw);
            cairo_restore(cr);
        }
    } else if (name == "stars") {
        for (int i = 0; i < 5; ++i) {
            star(cr, cx + (i - 2) * s * 0.4, cy - s * 0.6, s * 0.18, s * 0.08, 5);
            fillStroke(cr, kGold, kInk, lw * 0.5);
        }
    } else if (name == "gear") {
        star(cr, cx, cy, s * 0.8, s * 0.62, 8);
        fillStroke(cr, colour, kInk, lw);
        ellipse(cr, cx, cy, s * 0.28, s * 0.28);
        ink();
        cairo_fill(cr);
    } else if (name == "question" || name == "heart" || name == "pause" || name == "close" ||
               name == "play" || name == "next" || name == "back" || name == "left" || name == "up") {
        setColour(cr, colour);
        cairo_set_line_width(cr, size * 0.16);
        if (name == "question") {
            cairo_arc(cr, cx, cy - s * 0.3, s * 0.38, M_PI * 1.0, M_PI * 2.3);
            cairo_line_to(cr, cx, cy + s * 0.25);
            cairo_stroke(cr);
            ellipse(cr, cx, cy + s * 0.62, size * 0.09, size * 0.09);
            cairo_fill(cr);
        } else if (name == "heart") {
            cairo_move_to(cr, cx, cy + s * 0.75);
            cairo_curve_to(cr, cx - s * 1.1, cy, cx - s * 0.6, cy - s * 0.9, cx, cy - s * 0.35);
            cairo_curve_to(cr, cx + s * 0.6, cy - s * 0.9, cx + s * 1.1, cy, cx, cy + s * 0.75);
            fillStroke(cr, colour, kInk, lw * 0.6);
        } else if (name == "pause") {
            roundedRect(cr, cx - s * 0.5, cy - s * 0.6, s * 0.35, s * 1.2, s * 0.1);
            roundedRect(cr, cx + s * 0.15, cy - s * 0.6, s * 0.35, s * 1.2, s * 0.1);
            cairo_fill(cr);
        } else if (name == "close") {
            cairo_move_to(cr, cx - s * 0.45, cy - s * 0.45);
            cairo_line_to(cr, cx + s * 0.45, cy + s * 0.45);
            cairo_move_to(cr, cx + s * 0.45, cy - s * 0.45);
            cairo_line_to(cr, cx - s * 0.45, cy + s * 0.45);
            cairo_stroke(cr);
        } else if (name == "play" || name == "next") {
            cairo_move_to(cr, cx - s * 0.4, cy - s * 0.6);
            cairo_line_to(cr, cx + s * 0.6, cy);
            cairo_line_to(cr, cx - s * 0.4, cy + s * 0.6);
            cairo_close_path(cr);
            cairo_fill(cr);
            if (name == "next") {
                cairo_rectangle(cr, cx + s * 0.6, cy - s * 0.6, s * 0.18, s * 1.2);
                cairo_fill(cr);
            }
        } else if (name == "back" || name == "left") {
            cairo_move_to(cr, cx + s * 0.4, cy - s * 0.65);
            cairo_line_to(cr, cx - s * 0.45, cy);
            cairo_line_to(cr, cx + s * 0.4, cy + s * 0.65);
            cairo_close_path(cr);
            cairo_fill(cr);
            if (name == "back") {
                cairo_rectangle(cr, cx, cy - s * 0.18, s * 0.6, s * 0.36);
                cairo_fill(cr);
            }
        } else {  // up
            cairo_move_to(cr, cx - s * 0.65, cy + s * 0.3);
            cairo_line_to(cr, cx, cy - s * 0.5);
            cairo_line_to(cr, cx + s * 0.65, cy + s * 0.3);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_rectangle(cr, cx - s * 0.2, cy + s * 0.2, s * 0.4, s * 0.45);
            cairo_fill(cr);
        }
    } else if (name == "replay") {
        setColour(cr, colour);
        cairo_set_line_width(cr, size * 0.14);
        cairo_arc(cr, cx, cy, s * 0.5, M_PI * 0.1, M_PI * 1.6);
        cairo_stroke(cr);
        double a = M_PI * 1.6;
        double tx = cx + s * 0.5 * std::cos(a), ty = cy + s * 0.5 * std::sin(a);
        cairo_move_to(cr, tx + s * 0.35, ty);
        cairo_line_to(cr, tx - s * 0.1, ty - s * 0.35);
        cairo_line_to(cr, tx - s * 0.1, ty + s * 0.35);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "home") {
        setColour(cr, colour);
        cairo_move_to(cr, cx - s * 0.7, cy);
        cairo_line_to(cr, cx, cy - s * 0.7);
        cairo_line_to(cr, cx + s * 0.7, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - s * 0.45, cy - s * 0.05, s * 0.9, s * 0.7);
        cairo_fill(cr);
        setColour(cr, colour.darker(0.5));
        cairo_rectangle(cr, cx - s * 0.13, cy + s * 0.25, s * 0.26, s * 0.4);
        cairo_fill(cr);
    } else if (name == "video") {
        roundedRect(cr, cx - s * 0.7, cy - s * 0.45, s * 1.1, s * 0.9, s * 0.15);
        fillStroke(cr, colour, kInk, lw);
        cairo_move_to(cr, cx + s * 0.4, cy);
        cairo_line_to(cr, cx + s * 0.8, cy - s * 0.4);
        cairo_line_to(cr, cx + s * 0.8, cy + s * 0.4);
        cairo_close_path(cr);
        fillStroke(cr, colour, kInk, lw);
        drawCoin(cr, cx - s * 0.15, cy, s * 0.3);
    } else if (name == "scroll") {
        roundedRect(cr, cx - s * 0.55, cy - s * 0.7, s * 1.1, s * 1.4, s * 0.12);
        fillStroke(cr, Rgba{1, 0.95, 0.82, 1}, kInk, lw);
        for (int i = 0; i < 3; ++i) {
            double y = cy - s * 0.35 + i * s * 0.35;
            cairo_move_to(cr, cx - s * 0.15, y);
            cairo_line_to(cr, cx + s * 0.35, y);
            setColour(cr, kInk);
            cairo_set_line_width(cr, lw);
            cairo_stroke(cr);
            cairo_move_to(cr, cx - s * 0.38, y);
            cairo_line_to(cr, cx - s * 0.3, y + s * 0.08);
            cairo_line_to(cr, cx - s * 0.22, y - s * 0.1);
            setColour(cr, kGreen);
            cairo_stroke(cr);
        }
    } else if (name == "racket") {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, M_PI / 4);
        ellipse(cr, 0, -s * 0.3, s * 0.42, s * 0.52);
        setColour(cr, kWhite);
        cairo_set_line_width(cr, size * 0.08);
        cairo_stroke(cr);
        for (int i = -2; i <= 2; ++i) {
            cairo_move_to(cr, i * s * 0.14, -s * 0.78);
            cairo_line_to(cr, i * s * 0.14, s * 0.18);
            cairo_move_to(cr, -s * 0.4, -s * 0.3 + i * s * 0.17);
            cairo_line_to(cr, s * 0.4, -s * 0.3 + i * s * 0.17);
        }
        cairo_save(cr);
        ellipse(cr, 0, -s * 0.3, s * 0.4, s * 0.5);
        cairo_clip(cr);
        cairo_set_line_width(cr, size * 0.02);
        cairo_stroke(cr);
        cairo_restore(cr);
        cairo_move_to(cr, 0, s * 0.22);
        cairo_line_to(cr, 0, s * 0.85);
        cairo_set_line_width(cr, size * 0.1);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (name == "bolt") {
        cairo_move_to(cr, cx + s * 0.15, cy - s * 0.85);
        cairo_line_to(cr, cx - s * 0.5, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.1);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.85);
        cairo_line_to(cr, cx + s * 0.5, cy - s * 0.15);
        cairo_line_to(cr, cx + s * 0.05, cy - s * 0.15);
        cairo_close_path(cr);
        fillStroke(cr, Rgba{1, 0.85, 0.2, 1}, kInk, lw);
    } else if (name == "fist") {
        roundedRect(cr, cx - s * 0.6, cy - s * 0.5, s * 1.2, s * 1.0, s * 0.35);
        fillStroke(cr, Rgba{1, 0.4, 0.3, 1}, kInk, lw);
        for (int i = 0; i < 3; ++i) {
            cairo_move_to(cr, cx - s * 0.6 + (i + 1) * s * 0.3, cy - s * 0.5);
            cairo_line_to(cr, cx - s * 0.6 + (i + 1) * s * 0.3, cy - s * 0.1);
        }
        ink();
        cairo_stroke(cr);
    } else if (name == "target") {
        for (int i = 3; i >= 1; --i) {
            ellipse(cr, cx, cy, s * 0.3 * i, s * 0.3 * i);
            fillStroke(cr, i % 2 ? Rgba{0.9, 0.3, 0.3, 1} : kWhite, kInk, lw * 0.6);
        }
    } else if (name == "music" || name == "speaker") {
        setColour(cr, colour);
        if (name == "music") {
            ellipse(cr, cx - s * 0.35, cy + s * 0.45, s * 0.28, s * 0.22);
            cairo_fill(cr);
            ellipse(cr, cx + s * 0.45, cy + s * 0.3, s * 0.28, s * 0.22);
            cairo_fill(cr);
            cairo_set_line_width(cr, size * 0.08);
            cairo_move_to(cr, cx - s * 0.1, cy + s * 0.45);
            cairo_line_to(cr, cx - s * 0.1, cy - s * 0.6);
            cairo_line_to(cr, cx + s * 0.7, cy - s * 0.75);
            cairo_line_to(cr, cx + s * 0.7, cy + s * 0.3);
            cairo_stroke(cr);
        } else {
            cairo_move_to(cr, cx - s * 0.7, cy - s * 0.25);
            cairo_line_to(cr, cx - s * 0.35, cy - s * 0.25);
            cairo_line_to(cr, cx + s * 0.1, cy - s * 0.65);
            cairo_line_to(cr, cx + s * 0.1, cy + s * 0.65);
            cairo_line_to(cr, cx - s * 0.35, cy + s * 0.25);
            cairo_line_to(cr, cx - s * 0.7, cy + s * 0.25);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, size * 0.07);
            cairo_arc(cr, cx + s * 0.1, cy, s * 0.4, -0.8, 0.8);
            cairo_stroke(cr);
            cairo_arc(cr, cx + s * 0.1, cy, s * 0.7, -0.8, 0.8);
            cairo_stroke(cr);
        }
    } else if (name == "wheel") {
        for (int i = 0; i < 8; ++i) {
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, s * 0.8, i * M_PI / 4, (i + 1) * M_PI / 4);
            cairo_close_path(cr);
            setColour(cr, i % 2 ? kWhite : kRed);
            cairo_fill(cr);
        }
        ellipse(cr, cx, cy, s * 0.8, s * 0.8);
        ink();
        cairo_stroke(cr);
        ellipse(cr, cx, cy, s * 0.18, s * 0.18);
        fillStroke(cr, kGold, kInk, lw * 0.6);
    } else if (name == "gift") {
        roundedRect(cr, cx - s * 0.6, cy - s * 0.2, s * 1.2, s * 0.85, s * 0.08);
        fillStroke(cr, kRed, kInk, lw);
        roundedRect(cr, cx - s * 0.7, cy - s * 0.45, s * 1.4, s * 0.3, s * 0.08);
        fillStroke(cr, kRed.lighter(0.2), kInk, lw);
        cairo_rectangle(cr, cx - s * 0.1, cy - s * 0.45, s * 0.2, s * 1.1);
        setColour(cr, kGold);
        cairo_fill(cr);
        ellipse(cr, cx - s * 0.25, cy - s * 0.6, s * 0.22, s * 0.14);
        ellipse(cr, cx + s * 0.25, cy - s * 0.6, s * 0.22, s * 0.14);
        fillStroke(cr, kGold, kInk, lw * 0.6);
    } else {
        ellipse(cr, cx, cy, s * 0.8, s * 0.8);
        fillStroke(cr, colour, kInk, lw);
    }
    cairo_restore(cr);
}

}  // namespace artgen
