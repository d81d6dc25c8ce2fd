// Recipes: the drawing routines named in the inventory.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "Canvas.h"
#include "Inventory.h"

namespace artgen {

// What a recipe is asked to draw: one entry, one index of its family, one language.
struct Job {
    const Entry& entry;
    int index;         // the family index (0 for a single picture)
    int frame;         // position within the family, 0..count-1 (animation frame)
    std::string lang;  // "en" or "cn"

    int w() const { return entry.width; }
    int h() const { return entry.height; }
    // The caption in this job's language (text_cn for Chinese when given).
    std::string caption() const;
    Rgba colour(const std::string& key, Rgba fallback) const {
        return parseColour(entry.param(key), fallback);
    }
};

using Recipe = std::function<void(cairo_t*, const Job&)>;

// Draws a job into a new transparent image of the entry's size; unknown recipes fill `error`.
Image drawJob(const Job& job, std::string& error);
bool hasRecipe(const std::string& name);

// Registries filled by the recipe files.
void addUiRecipes(std::map<std::string, Recipe>& recipes);
void addCharacterRecipes(std::map<std::string, Recipe>& recipes);
void addEffectRecipes(std::map<std::string, Recipe>& recipes);

// The shared palette of the flat cartoon style.
namespace palette {
const Rgba kInk{0.16, 0.11, 0.09, 1};  // outlines
const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{0.96, 0.76, 0.29, 1};
const Rgba kCoin{1.0, 0.80, 0.18, 1};
const Rgba kRed{0.90, 0.33, 0.24, 1};
const Rgba kGreen{0.25, 0.68, 0.29, 1};
const Rgba kBlue{0.18, 0.56, 0.87, 1};
const Rgba kNight{0.11, 0.11, 0.2, 1};
}  // namespace palette

// Draws a named pictogram centred on (cx, cy) within a square of the given size.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Rgba& colour);
void drawCoin(cairo_t* cr, double cx, double cy, double r);

}  // namespace artgen
