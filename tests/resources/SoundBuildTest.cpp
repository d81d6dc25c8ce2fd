// The sound generator: repeatable output, and recipes it must refuse rather than build badly.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/MissingPrerequisite.h"

namespace fs = std::filesystem;

namespace {

// The build tells the tests where it put the generator.
fs::path soundgenBinary() {
    return fs::path(BADMINTON_SOUNDGEN);
}

std::string recipePath() {
    return std::string(BADMINTON_TEST_DATA_DIR) + "/../assets/sounds/sounds.txt";
}

// Reads in binary so that the bytes compare exactly. A file that cannot be opened gives an empty
// string, which is why the repeatability test first checks that its output is not empty.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // generator starts.
    std::ofstream(path, std::ios::binary) << text;
}

// status stays -1 when the tool could not be started; otherwise it is what pclose returns, 0 only
// for a normal exit with code 0.
struct ToolRun {
    int status = -1;
    std::string output;
};

class SoundBuild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(soundgenBinary())) SKIP_UNLESS_CI("soundgen not found at " << soundgenBinary());
        // The process id keeps test processes that run side by side out of each other's folders;
        // leftovers under a reused id are removed first.
        m_base = fs::temp_directory_path() / ("soundgen_test_" + std::to_string(getpid()));
        fs::remove_all(m_base);
        fs::create_directories(m_base);
    }
    void TearDown() override { fs::remove_all(m_base); }

    ToolRun soundgen(const std::string& recipe, const fs::path& out, const std::string& names) {
        // Paths are quoted against spaces, but names is not: the shell splits it into one argument
        // per sound, and an empty string adds none. Error output joins the pipe, as popen passes
        // on standard output only.
        std::string command = "'" + soundgenBinary().string() + "' --recipe '" + recipe + "' --out '" +
                              out.string() + "' --work '" + (m_base / "work").string() + "' " + names +
                              " 2>&1";
        ToolRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        char buffer[512];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
        // Closed only after reading to the end, so the tool can finish writing; pclose then waits
        // for it.
        run.status = pclose(pipe);
        return run;
    }

    fs::path m_base;
};

}  // namespace

// A plain mix and a note sequence; Ogg streams carry a serial number that must not be random.
TEST_F(SoundBuild, TwoRunsGiveTheBuildsBytes) {
    const std::string names = "sound/normalClick.ogg sound/coin_update1.ogg";
    // Each run has its own output folder, so the second cannot pass by finding the first one's
    // files.
    for (const char* run : {"a", "b"}) {
        ToolRun result = soundgen(recipePath(), m_base / run, names);
        ASSERT_EQ(result.status, 0) << result.output;
    }
    for (const char* name : {"sound/normalClick.ogg", "sound/coin_update1.ogg"}) {
        SCOPED_TRACE(name);
        std::string a = slurp(m_base / "a" / name);
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == slurp(m_base / "b" / name)) << "differs between runs";
        EXPECT_TRUE(a == slurp(fs::path(BADMINTON_RES_DIR) / name)) << "differs from the build's";
    }
}

TEST_F(SoundBuild, RefusesBadRecipesAndKeepsTheOldFile) {
    // Gives the bad pitch case a valid instrument, so that only H5 is wrong.
    const std::string definitions = "define beep = synth {d} sine {f}\n";
    struct Case {
        const char* what;
        std::string recipe;
        std::string names;
        std::string message;
    };
    const Case cases[] = {
        {"too loud", "sound/a.ogg = synth 0.1 square 440 vol 3\n", "sound/a.ogg", "clipped"},
        {"unknown instrument", "sound/a.ogg = seq 0.1 organ 1 : C5:1\n", "sound/a.ogg", "unknown instrument"},
        {"bad pitch", definitions + "sound/a.ogg = seq 0.1 beep 1 : H5:1\n", "sound/a.ogg", "bad pitch"},
        {"undefined drum", "sound/a.ogg = seq 0.1 - 1 : kick:1\n", "sound/a.ogg", "not a defined sound"},
        {"not a voice", "sound/a.ogg = sine 440\n", "sound/a.ogg", "starts with 'synth' or 'seq'"},
        {"listed twice", "sound/a.ogg = synth 0.1 sine 440\nsound/a.ogg = synth 0.1 sine 440\n", "",
         "listed twice"},
        {"sox refuses", "sound/a.ogg = synth 0.1 sine 440 nosucheffect\n", "sound/a.ogg", "sox"},
        {"no recipe", "sound/a.ogg = synth 0.1 sine 440\n", "sound/b.ogg", "no recipe for sound/b.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path recipe = m_base / "bad.txt";
        write(recipe, c.recipe);
        fs::path old = m_base / "out" / "sound" / "a.ogg";
        // Planted anew for each case, so a refused run that overwrites or deletes the earlier
        // sound is noticed.
        write(old, "old");
        ToolRun result = soundgen(recipe.string(), m_base / "out", c.names);
        EXPECT_NE(result.status, 0);
        // The message must match as well, or a recipe refused for some other reason would pass.
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        EXPECT_EQ(slurp(old), "old");
    }
}
