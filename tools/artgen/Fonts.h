// Bitmap fonts (BMFont text format) and the digit strips of character-atlas labels.
#pragma once

#include <set>
#include <string>

#include "Canvas.h"
#include "Inventory.h"

namespace artgen {

// Code points of the values of a property-list strings file, of the given keys only when `keys` is not
// empty (nothing when the file cannot be read).
std::set<unsigned> stringsFileCharacters(const std::string& path, const std::set<std::string>& keys);
// Code points of a UTF-8 text.
std::set<unsigned> textCharacters(const std::string& utf8);

// Writes <path>.fnt and its page <path-without-.fnt>.png into outDir. Returns false with `error` set.
bool writeBitmapFont(const Directive& font, const std::set<unsigned>& characters, const std::string& outDir,
                     std::string& error);

// The strip image: one cell of the directive's glyph size per character, starting at first=.
Image drawDigitStrip(const Directive& strip);

// The characters a strip holds, in order.
std::string stripCharacters(const Directive& strip);

}  // namespace artgen
