// Turns one recipe into a sound file by running sox (and lame for MP3).
#pragma once

#include <filesystem>
#include <string>

#include "Recipe.h"

namespace sounds {

struct Programs {
    std::string sox = "sox";
    std::string lame = "lame";
};

class Renderer {
public:
    // `workDir` holds the intermediate files; each sound cleans up its own folder in it.
    Renderer(const RecipeBook& book, Programs programs, std::filesystem::path workDir);

    // Writes `sound` to `output` (replaced only when everything succeeded); false with `*error`.
    bool render(const Sound& sound, const std::filesystem::path& output, std::string* error);

private:
    bool renderVoice(const Voice& voice, const std::filesystem::path& wav);
    bool renderSequence(const Voice& voice, const std::filesystem::path& wav);
    bool renderNote(const Voice& voice, const Note& note, long samples, const std::filesystem::path& wav);
    bool mix(const Sound& sound, const std::vector<std::filesystem::path>& voices,
             const std::filesystem::path& out);
    // Runs sox in repeatable mode; sox's own complaints (clipping included) are failures.
    bool sox(const Args& args);
    bool run(const Args& argv);
    bool fail(const std::string& what);

    const RecipeBook& m_book;
    Programs m_programs;
    std::filesystem::path m_workRoot;
    std::filesystem::path m_work;  // the current sound's folder
    int m_nextFile = 0;
    std::string m_error;
};

}  // namespace sounds
