// Runs the inventory: draws every picture and writes atlases, files, fonts, strips and extras.
#pragma once

#include <string>
#include <vector>

#include "Atlas.h"
#include "Inventory.h"

namespace artgen {

struct Options {
    std::string artDir;      // assets/art: inventory.txt, fallback_chars.txt
    std::string stringsDir;  // assets/strings: en_strings.xml, cn_strings.xml (optional)
    std::string outDir;      // the resource folder
    std::string only;        // when set, only outputs whose path contains this text
    std::string contactSheetDir;
};

// Draws the frames of one section in one language, in inventory order.
bool drawSection(const Section& section, const std::string& lang, std::vector<Frame>& frames,
                 std::string& error);

// Everything the resource folder gets. Returns false with `error` set on the first failure.
bool generate(const Inventory& inventory, const Options& options, std::string& error);

// Review pages: every atlas's frames with their names, and the assembled puppets.
bool writeContactSheets(const Inventory& inventory, const std::string& outDir, std::string& error);

std::string readFile(const std::string& path, bool& ok);

}  // namespace artgen
