// Two runs of the generator give byte-identical files.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "ArtSupport.h"

using namespace art_test;
namespace fs = std::filesystem;

namespace {

// The build tells the tests where it put the generator.
fs::path artgenBinary() {
    return fs::path(BADMINTON_ARTGEN);
}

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
    if (!fs::exists(binary)) GTEST_SKIP() << "artgen not found at " << binary;
    fs::path base = fs::temp_directory_path() / ("artgen_twice_" + std::to_string(getpid()));
    fs::remove_all(base);
    // A subset that goes through every kind of output: puppet parts, localised captions, fonts, strips,
    // single files and the armature export.
    const std::string only =
        "gamelayer/bodyitems,common/,readyFont/readyfont,gamelayer/scorenum,"
        "loadingbar,giftbox/";
    for (const char* run : {"a", "b"}) {
        std::string cmd = "'" + binary.string() + "' --art '" + assetsDir() + "/art' --strings '" +
                          assetsDir() + "/strings' --out '" + (base / run).string() + "' --only '" + only +
                          "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    auto a = readTree(base / "a"), b = readTree(base / "b");
    EXPECT_GT(a.size(), 10u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b[name]) << name << " differs between runs";
    }
    fs::remove_all(base);
}
