/*
 * Reads the inventory text line by line into sections and directives. Each line loses its comment,
 * is cut into tokens and is then sorted by its first word: a section header opens a new section, a
 * directive goes into its own list, and any other line is an entry of the section opened last.
 * Directives do not close a section, so entries may go on after one. Parsing stops at the first
 * bad line, and its number goes into the message. The name helpers expand the patterns later, when
 * pictures are drawn.
 */
#include "Inventory.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace artgen {
namespace {

// Splits a line into tokens; double quotes group words, so key="two words" is one token.
std::vector<std::string> tokenize(const std::string& line) {
    std::vector<std::string> tokens;
    std::string current;
    bool quoted = false;
    // any records that a token has begun even if it has no characters, so a bare "" becomes an
    // empty token while a run of blanks yields nothing.
    bool any = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (any) tokens.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any) tokens.push_back(current);
    return tokens;
}

// A # opens a comment only at the start of the line or after a blank, and never inside quotes, so
// a value such as fill=#ff8800 survives.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

bool parseSize(const std::string& token, int& w, int& h) {
    auto x = token.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    w = static_cast<int>(std::strtol(token.c_str(), &end, 10));
    // The width must end exactly at the x. For "64x32" strtol stops at offset 2, where the x is;
    // "6 4x32" stops at the blank and is refused. A token like "x32" passes this test with a width
    // of 0 and fails the range check below.
    if (end != token.c_str() + x) return false;
    h = static_cast<int>(std::strtol(token.c_str() + x + 1, &end, 10));
    return *end == '\0' && w > 0 && h > 0;
}

// The first = separates key and value, so "a=b=c" stores "b=c" under a. An empty value is allowed,
// an empty key is not, and a repeated key keeps its last value.
bool parseParams(const std::vector<std::string>& tokens, size_t from, std::map<std::string, std::string>& out,
                 std::string& bad) {
    for (size_t i = from; i < tokens.size(); ++i) {
        auto eq = tokens[i].find('=');
        if (eq == std::string::npos || eq == 0) {
            bad = tokens[i];
            return false;
        }
        out[tokens[i].substr(0, eq)] = tokens[i].substr(eq + 1);
    }
    return true;
}

// "name[3-9]" -> name and range.
bool splitRange(const std::string& token, std::string& name, int& first, int& last) {
    auto open = token.rfind('[');
    // rfind comes first, so back() is reached only when the token holds a bracket and cannot be
    // empty.
    if (open == std::string::npos || token.back() != ']') {
        name = token;
        first = -1;
        last = -1;
        return true;
    }
    name = token.substr(0, open);
    // The 2 takes off both brackets: for "a%d.png[3-9]" the size is 12 and open is 7, which leaves
    // the 3 characters "3-9".
    std::string range = token.substr(open + 1, token.size() - open - 2);
    auto dash = range.find('-');
    if (dash == std::string::npos) return false;
    first = std::atoi(range.substr(0, dash).c_str());
    last = std::atoi(range.substr(dash + 1).c_str());
    // A family needs a % in its name, or all its pictures would share one name.
    return first >= 0 && last >= first && name.find('%') != std::string::npos;
}

// Unlike a set, this keeps the written order, which becomes the order in which the languages are
// produced.
std::vector<std::string> splitComma(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, ',')) {
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

}  // namespace

// The pattern serves as the format string itself, so it must hold exactly one integer conversion:
// "head%04d.png" with 7 gives "head0007.png". Results longer than 511 characters are cut.
std::string formatIndex(const std::string& pattern, int index) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern.c_str(), index);
    return buffer;
}

std::string Entry::nameFor(int index) const {
    return isFamily() ? formatIndex(name, index) : name;
}

// The fallback stands in for a missing key only; "key=" returns the empty string.
std::string Entry::param(const std::string& key, const std::string& fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

// Text that does not start with a number reads as 0 and not as the fallback, so flag() is true for
// "1" and false for "yes".
double Entry::number(const std::string& key, double fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : std::atof(it->second.c_str());
}

std::string Directive::param(const std::string& key, const std::string& fallback) const {
    auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

// A base without %s is returned untouched, so any other % in it is not read as a format.
std::string Section::atlasPath(const std::string& lang) const {
    if (base.find("%s") == std::string::npos) return base;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, base.c_str(), lang.c_str());
    return buffer;
}

std::optional<Inventory> parseInventory(const std::string& text, std::string& error) {
    Inventory inv;
    std::stringstream in(text);
    std::string raw;
    int lineNo = 0;
    // lineNo is captured by reference, so the message names the line being read at the time of the
    // call.
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        ++lineNo;
        auto tokens = tokenize(stripComment(raw));
        if (tokens.empty()) continue;
        const std::string& head = tokens[0];
        if (head == "atlas" || head == "files") {
            Section section;
            section.kind = head == "atlas" ? SectionKind::Atlas : SectionKind::Files;
            section.langs = {"en"};
            if (section.kind == SectionKind::Atlas) {
                if (tokens.size() < 2) return fail("atlas needs a name");
                section.base = tokens[1];
                std::map<std::string, std::string> params;
                std::string bad;
                if (!parseParams(tokens, 2, params, bad)) return fail("bad parameter " + bad);
                if (params.count("langs")) section.langs = splitComma(params["langs"]);
                // The two must come together: without %s every language would write to the same
                // path, and without langs= the placeholder would have no list to fill it.
                if ((section.base.find("%s") != std::string::npos) != (params.count("langs") != 0)) {
                    return fail("a localised atlas needs both %s in its name and langs=");
                }
            }
            inv.sections.push_back(section);
            continue;
        }
        if (head == "font" || head == "strip" || head == "armature" || head == "particle") {
            if (tokens.size() < 2) return fail(head + " needs a path");
            Directive d;
            d.kind = head;
            d.path = tokens[1];
            size_t from = 2;
            if (head == "strip") {
                if (tokens.size() < 3 || !parseSize(tokens[2], d.width, d.height)) {
                    return fail("strip needs a glyph size WxH");
                }
                // A strip has its glyph size as third token, so its parameters start one token
                // later than those of the other directives.
                from = 3;
            }
            std::string bad;
            if (!parseParams(tokens, from, d.params, bad)) return fail("bad parameter " + bad);
            inv.directives.push_back(d);
            continue;
        }
        if (inv.sections.empty()) return fail("entry before any atlas or files section");
        if (tokens.size() < 3) return fail("entry needs a name, a recipe and a size");
        Entry e;
        e.line = lineNo;
        if (!splitRange(tokens[0], e.name, e.first, e.last)) return fail("bad index range in " + tokens[0]);
        e.recipe = tokens[1];
        if (!parseSize(tokens[2], e.width, e.height)) return fail("bad size " + tokens[2]);
        std::string bad;
        if (!parseParams(tokens, 3, e.params, bad)) return fail("bad parameter " + bad);
        // The range suffix is already gone here, so "head%04d.png[3-9]" is judged by its ".png".
        // The minimum of 5 asks for at least one character before the extension.
        if (e.name.size() < 5 || e.name.substr(e.name.size() - 4) != ".png") return fail("names end in .png");
        inv.sections.back().entries.push_back(e);
    }
    return inv;
}

}  // namespace artgen
