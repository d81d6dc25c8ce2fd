// The digest two programs compare before they play: any changed byte, a missing file or a file
// of another name gives another digest; the same files give the same one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FyNetDataHash.h"
#include "engine/base/Log.h"

namespace {

// Each test gets a temporary directory of its own with two small files in it. Tests rewrite a file
// with write() and hash again; nothing is cached here. The log sink captures this, so TearDown
// must clear it before the fixture is gone.
class NetDataHashTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "badminton-hash-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        // The length is given because the text holds a zero byte: 15 characters, the zero and
        // "rows" make 20. Without it the string would end after 15.
        write("badminton.db", std::string("SQLite format 3\0rows", 20));
        write("HeroPhysics.plist", "<plist><dict/></plist>");
        engine::setLogSink([this](const std::string& line) { m_log += line + "\n"; });
    }
    void TearDown() override {
        engine::setLogSink({});
        std::filesystem::remove_all(m_root);
    }
    void write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_root + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    uint64_t hash() const { return FyNetDataHash::ofFiles(m_root, FyNetDataHash::matchFiles()); }

    std::string m_root;
    std::string m_log;
};

}  // namespace

TEST_F(NetDataHashTest, TheSameFilesGiveTheSameDigestAndAnyChangeAnother) {
    const uint64_t original = hash();
    EXPECT_EQ(hash(), original);
    EXPECT_EQ(FyNetDataHash::ofFiles(m_root + "/", FyNetDataHash::matchFiles()), original);

    write("badminton.db", std::string("SQLite format 3\0rowt", 20));
    EXPECT_NE(hash(), original) << "one byte changed";
    write("badminton.db", std::string("SQLite format 3\0rows", 20));
    // Back at the original bytes, so the next difference can only come from the next edit.
    ASSERT_EQ(hash(), original);

    write("badminton.db", std::string("SQLite format 3\0rows\0", 21));
    EXPECT_NE(hash(), original) << "a byte added";
    write("badminton.db", std::string("SQLite format 3\0rows", 20));

    // The same bytes split differently between the two files are other data.
    write("badminton.db", std::string("SQLite format 3\0row", 19));
    // The "s" moves from the end of one file to the start of the other: 20 + 22 bytes become 19 +
    // 23, and joined in this order they are the same 42.
    write("HeroPhysics.plist", "s<plist><dict/></plist>");
    EXPECT_NE(hash(), original);
}

TEST_F(NetDataHashTest, AMissingFileIsLoggedAndGivesAnotherDigest) {
    const uint64_t original = hash();
    std::filesystem::remove(m_root + "/HeroPhysics.plist");
    EXPECT_NE(hash(), original);
    EXPECT_NE(m_log.find("HeroPhysics.plist"), std::string::npos) << m_log;
    write("HeroPhysics.plist", "");
    EXPECT_NE(hash(), original);
}

TEST_F(NetDataHashTest, ThePackagedDataHasADigestOfItsOwn) {
    const uint64_t packaged = FyNetDataHash::ofFiles(BADMINTON_RES_DIR, FyNetDataHash::matchFiles());
    // A digest of missing files would be just as repeatable, so the empty log is what shows that
    // the files were read.
    EXPECT_EQ(m_log, "") << "the packaged files are all there";
    EXPECT_NE(packaged, hash());
    EXPECT_EQ(FyNetDataHash::ofFiles(BADMINTON_RES_DIR, FyNetDataHash::matchFiles()), packaged);
}
