// Two runs of the generator give byte-identical files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "ArtSupport.h"
#include "support/MissingPrerequisite.h"

using namespace art_test;
namespace fs = std::filesystem;

namespace {

// The build tells the tests where it put the generator.
fs::path artgenBinary() {
    // The macro has no fallback, so the file does not compile unless the build defines it.
    return fs::path(BADMINTON_ARTGEN);
}

// Keys are paths relative to root, which lets trees in different directories be compared by name.
// Directories are not recorded, and a missing root throws.
std::map<std::string, std::string> readTree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = slurp(e.path().string());
    }
    return files;
}

}  // namespace

TEST(ArtGenerator, TwoRunsGiveByteIdenticalOutput) {
    fs::path binary = artgenBinary();
    if (!fs::exists(binary)) SKIP_UNLESS_CI("artgen not found at " << binary);
    // The process id keeps test processes running at the same time apart. Ids are reused, so
    // leftovers under that name are removed before the first run.
    fs::path base = fs::temp_directory_path() / ("artgen_twice_" + std::to_string(getpid()));
    fs::remove_all(base);
    // A subset that goes through every kind of output: puppet parts, localised captions, fonts, strips,
    // single files and the armature export.
    const std::string only =
        "gamelayer/bodyitems,common/,readyFont/readyfont,gamelayer/scorenum,"
        "loadingbar,giftbox/";
    // The two runs differ in nothing but their output directory.
    for (const char* run : {"a", "b"}) {
        std::string cmd = "'" + binary.string() + "' --art '" + assetsDir() + "/art' --strings '" +
                          assetsDir() + "/strings' --out '" + (base / run).string() + "' --only '" + only +
                          "'";
        // A failing run returns from the test before the last remove_all, so its output stays on
        // disk to be looked at.
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto a = readTree(base / "a"), b = readTree(base / "b");
    // Two empty trees would be equal, so a minimum number of files is asked for first.
    EXPECT_GT(a.size(), 10u);
    // Equal counts, together with every name of a being found in b, mean both trees have the same
    // names. That is why looping over a is enough.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        // Compared inside EXPECT_TRUE so that a difference prints the file name and not the bytes
        // of both files.
        EXPECT_TRUE(bytes == b[name]) << name << " differs between runs";
    }
    fs::remove_all(base);
}

// The gift box's keyframes and the particle effect come from their files in assets/art: an edit
// there shows in the output, and a broken file stops the run with its name.
class ArtSources : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(artgenBinary())) SKIP_UNLESS_CI("artgen not found at " << artgenBinary());
        m_base = fs::temp_directory_path() / ("artgen_sources_" + std::to_string(getpid()));
        fs::remove_all(m_base);
        fs::create_directories(m_base);
        // The tests edit this copy, not the real sources. Without the recursive option fs::copy
        // takes the files directly in art but not its subdirectories.
        fs::copy(assetsDir() + "/art", m_base / "art");
    }
    void TearDown() override { fs::remove_all(m_base); }

    // Changes the first match only, so from must be long enough to pick the right place. A failed
    // ASSERT leaves this helper but not the calling test.
    void replaceInSource(const std::string& file, const std::string& from, const std::string& to) {
        std::string text = slurp((m_base / "art" / file).string());
        size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " not in " << file;
        // The stream is a temporary that closes at the end of the statement, so the new text is on
        // disk before the generator starts.
        std::ofstream((m_base / "art" / file).string(), std::ios::binary)
            << text.replace(at, from.size(), to);
    }
    // The exit status, with the generator's messages in `output`.
    int run(const std::string& only, std::string* output) {
        fs::path log = m_base / "log.txt";
        std::string cmd = "'" + artgenBinary().string() + "' --art '" + (m_base / "art").string() +
                          "' --out '" + (m_base / "out").string() + "' --only '" + only + "' >'" +
                          log.string() + "' 2>&1";
        // This is the raw value from std::system, fit for comparing with zero and not for reading
        // as an exit code.
        int status = std::system(cmd.c_str());
        *output = slurp(log.string());
        return status;
    }

    // Holds the art copy, the out directory and log.txt of one test, and is removed again in
    // TearDown.
    fs::path m_base;
};

TEST_F(ArtSources, EditsToTheSourcesShowInTheOutput) {
    // The second number of this row is the one changed, and it comes out as "x": 41.0 in the
    // armature below.
    replaceInSource("giftbox_anim.json", "[16, 40, 170, 35, 1, 1, 255]", "[16, 41, 170, 35, 1, 1, 255]");
    replaceInSource("turntable_sparkles.plist", "<integer>120</integer>", "<integer>77</integer>");
    std::string output;
    ASSERT_EQ(run("giftbox/giftboxAnim.ExportJson,turntablelayer/particle_texture.plist", &output), 0)
        << output;
    std::string armature = slurp((m_base / "out/giftbox/giftboxAnim.ExportJson").string());
    EXPECT_NE(armature.find("\"x\": 41.0"), std::string::npos);
    std::string particle = slurp((m_base / "out/turntablelayer/particle_texture.plist").string());
    EXPECT_NE(particle.find("<key>maxParticles</key>\n    <integer>77</integer>"), std::string::npos)
        << particle;
    EXPECT_NE(particle.find("<string>particle_texture.png</string>"), std::string::npos) << particle;
}

TEST_F(ArtSources, ABrokenSourceStopsTheRunAndIsNamed) {
    // Each row makes one break: a keyframe with six numbers for seven, a missing key, a wrong
    // value tag, and a lost closing tag. The output field is both what the run is asked for and
    // what must not appear.
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* output;
    } cases[] = {
        {"giftbox_anim.json", "[9, 0, 58, 0, 1, 1, 255]", "[9, 0, 58, 0, 1, 1]",
         "giftbox/giftboxAnim.ExportJson"},
        {"giftbox_anim.json", "\"frameRate\": 24,", "", "giftbox/giftboxAnim.ExportJson"},
        {"turntable_sparkles.plist", "<real>90</real>", "<date>90</date>",
         "turntablelayer/particle_texture.plist"},
        {"turntable_sparkles.plist", "</plist>", "", "turntablelayer/particle_texture.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.from);
        // Starts from fresh sources, so a case has just its own break and not those of the cases
        // before it.
        fs::remove_all(m_base / "art");
        fs::copy(assetsDir() + "/art", m_base / "art");
        replaceInSource(c.file, c.from, c.to);
        std::string output;
        EXPECT_NE(run(c.output, &output), 0);
        // The message must name the source file that was broken, not merely the output that could
        // not be made.
        EXPECT_NE(output.find(c.file), std::string::npos) << output;
        EXPECT_FALSE(fs::exists(m_base / "out" / c.output));
    }
}
