// soundgen: synthesises the game's sounds and music from assets/sounds/sounds.txt.
//
//   soundgen --recipe sounds.txt --out res --work tmp [--sox P] [--lame P] [--list] [NAME...]
//
// Writes each named sound (every sound when none is named) to <out>/<name>. --list prints the
// names instead.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "Recipe.h"
#include "Render.h"

namespace {

// Returns 2, so a bad command line can be told apart from the 1 that main returns when reading,
// parsing or rendering fails.
int usage() {
    std::fprintf(stderr,
                 "usage: soundgen --recipe FILE --out DIR --work DIR [--sox PROGRAM] [--lame PROGRAM] "
                 "[--list] [NAME...]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string recipePath, outDir, workDir;
    sounds::Programs programs;
    bool list = false;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but comes last matches none of the value branches and falls
        // through to the "--" check, so a trailing --out ends in the usage text. The value itself
        // is not inspected: in "--out --list", the directory becomes "--list" and listing stays
        // off.
        bool hasValue = i + 1 < argc;
        if (arg == "--recipe" && hasValue) {
            recipePath = argv[++i];
        } else if (arg == "--out" && hasValue) {
            outDir = argv[++i];
        } else if (arg == "--work" && hasValue) {
            workDir = argv[++i];
        } else if (arg == "--sox" && hasValue) {
            programs.sox = argv[++i];
        } else if (arg == "--lame" && hasValue) {
            programs.lame = argv[++i];
        } else if (arg == "--list") {
            list = true;
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            names.push_back(arg);
        }
    }
    // Listing needs only the recipe file. An empty value counts as a missing one.
    if (recipePath.empty() || (!list && (outDir.empty() || workDir.empty()))) return usage();

    std::ifstream in(recipePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "soundgen: cannot read %s\n", recipePath.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    std::optional<sounds::RecipeBook> book = sounds::parseRecipes(text.str(), recipePath, &error);
    if (!book) {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    if (list) {
        for (const sounds::Sound& sound : book->sounds) std::printf("%s\n", sound.name.c_str());
        return 0;
    }
    // Every requested name is looked up before rendering starts, so one unknown name stops the run
    // with no sound written. A name given twice is rendered twice.
    std::vector<const sounds::Sound*> chosen;
    for (const std::string& name : names) {
        const sounds::Sound* sound = book->find(name);
        if (!sound) {
            std::fprintf(stderr, "soundgen: no recipe for %s\n", name.c_str());
            return 1;
        }
        chosen.push_back(sound);
    }
    if (names.empty()) {
        for (const sounds::Sound& sound : book->sounds) chosen.push_back(&sound);
    }
    // The renderer holds a reference to the book, which must therefore outlive it.
    sounds::Renderer renderer(*book, programs, workDir);
    for (const sounds::Sound* sound : chosen) {
        // The first failure ends the run; sounds finished earlier keep their new files.
        if (!renderer.render(*sound, std::filesystem::path(outDir) / sound->name, &error)) {
            std::fprintf(stderr, "soundgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
