// The art inventory: what to draw, where it goes and with which recipe.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace artgen {

// One line of the inventory: a single picture or a family of numbered pictures.
struct Entry {
    std::string name;    // file or frame name, possibly a printf pattern ("head%04d.png")
    std::string recipe;  // which drawing routine makes it
    int width = 0;
    int height = 0;
    int first = 0;  // index range of a family; first == last == -1 for a single picture
    int last = -1;
    std::map<std::string, std::string> params;
    int line = 0;

    bool isFamily() const { return last >= 0; }
    int count() const { return isFamily() ? last - first + 1 : 1; }
    // The concrete name for one index of a family (the plain name for a single picture).
    std::string nameFor(int index) const;
    std::string param(const std::string& key, const std::string& fallback = "") const;
    double number(const std::string& key, double fallback) const;
    bool flag(const std::string& key) const { return number(key, 0) != 0; }
};

enum class SectionKind { Atlas, Files };

struct Section {
    SectionKind kind = SectionKind::Files;
    std::string base;                // atlas path without extension; may hold a %s for the language
    std::vector<std::string> langs;  // languages of a localised atlas ({"en"} otherwise)
    std::vector<Entry> entries;
    std::string atlasPath(const std::string& lang) const;
};

struct Directive {
    std::string kind;  // "font", "strip", "armature", "particle"
    std::string path;
    int width = 0;
    int height = 0;
    std::map<std::string, std::string> params;
    std::string param(const std::string& key, const std::string& fallback = "") const;
};

struct Inventory {
    std::vector<Section> sections;
    std::vector<Directive> directives;
};

// Parses the inventory text; on a malformed line fills `error` with "line N: ..." and returns nothing.
std::optional<Inventory> parseInventory(const std::string& text, std::string& error);

// Formats a printf-style pattern holding one integer conversion.
std::string formatIndex(const std::string& pattern, int index);

}  // namespace artgen
