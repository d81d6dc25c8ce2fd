// artgen: draws the game's pictures, atlases, bitmap fonts and digit strips from assets/art.
//
//   artgen --art DIR --strings DIR --out DIR [--only TEXT,TEXT...]
//   artgen --art DIR --contact-sheet DIR
#include <cstdio>
#include <cstring>
#include <string>

#include "Canvas.h"
#include "Generator.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: artgen --art DIR [--strings DIR] --out DIR [--only TEXT,TEXT...]\n"
                 "       artgen --art DIR --contact-sheet DIR\n");
}

}  // namespace

int main(int argc, char** argv) {
    artgen::Options options;
    for (int i = 1; i < argc; ++i) {
        // Takes the word after a flag as its value and moves the loop's own index past it. It
        // returns false when the flag is the last word. The value is taken as it stands, so "--art
        // --out" makes "--out" the art directory.
        auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        // Stays false for an unknown flag as well as for a flag without its value, so both end in
        // the usage text and exit code 2.
        bool ok = false;
        if (!std::strcmp(argv[i], "--art"))
            ok = next(options.artDir);
        else if (!std::strcmp(argv[i], "--strings"))
            ok = next(options.stringsDir);
        else if (!std::strcmp(argv[i], "--out"))
            ok = next(options.outDir);
        else if (!std::strcmp(argv[i], "--only"))
            ok = next(options.only);
        else if (!std::strcmp(argv[i], "--contact-sheet"))
            ok = next(options.contactSheetDir);
        if (!ok) {
            usage();
            return 2;
        }
    }
    // Either output is enough. If both are given, the choice below draws the contact sheets and
    // skips generate().
    if (options.artDir.empty() || (options.outDir.empty() && options.contactSheetDir.empty())) {
        usage();
        return 2;
    }
    bool readOk = false;
    std::string text = artgen::readFile(options.artDir + "/inventory.txt", readOk);
    if (!readOk) {
        std::fprintf(stderr, "artgen: cannot read %s/inventory.txt\n", options.artDir.c_str());
        return 1;
    }
    std::string error;
    auto inventory = artgen::parseInventory(text, error);
    if (!inventory) {
        std::fprintf(stderr, "artgen: inventory.txt %s\n", error.c_str());
        return 1;
    }
    // Past this call, each way out goes through shutdownFonts(), the failed start included.
    if (!artgen::initFonts(error)) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        artgen::shutdownFonts();
        return 1;
    }
    bool ok = options.contactSheetDir.empty()
                  ? artgen::generate(*inventory, options, error)
                  : artgen::writeContactSheets(*inventory, options.contactSheetDir, error);
    // Shut down before the result is looked at, so success and failure share one call.
    artgen::shutdownFonts();
    if (!ok) {
        std::fprintf(stderr, "artgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
