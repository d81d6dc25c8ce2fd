// File helpers of the writable directory and number formatting.
#include <signal.h>
#include <sys/resource.h>

#include "DataTestSupport.h"
#include "FyGameUtils.h"

namespace datatest {
namespace {

struct SplitCase {
    int value;
    int group;
    const char* separator;
    const char* expected;
};

// The minus sign is grouped like a digit: "-123" has four characters, so the cut three from the
// right falls after the sign and gives "-,123". A group of 0 leaves the number unsplit.
TEST(FyGameUtilsNumbers, NumberSplitGroupsDigitsFromTheRight) {
    const SplitCase cases[] = {
        {1234567, 3, ",", "1,234,567"}, {999, 3, ",", "999"}, {1000, 3, ",", "1,000"},
        {-123, 3, ",", "-,123"},        {0, 3, ",", "0"},     {123456, 2, " ", "12 34 56"},
        {12345, 4, "'", "1'2345"},      {77, 0, ",", "77"},
    };
    for (const SplitCase& c : cases) {
        EXPECT_EQ(FyGameUtils::numberSplit(c.value, c.group, c.separator), c.expected) << c.value;
    }
    EXPECT_EQ(FyGameUtils::int2string(-42), "-42");
}

class FyGameUtilsFilesTest : public DataTest {};

TEST_F(FyGameUtilsFilesTest, CopiesAPackagedFileUnderAnyName) {
    // The second argument names the target in the writable directory; without it, as in later
    // tests, the target keeps the source's name.
    EXPECT_TRUE(FyGameUtils::copyFile("badminton.db", "copy.db"));
    EXPECT_TRUE(logged("copyFile: from " + packagedDatabase()));
    EXPECT_EQ(fs::file_size(writable("copy.db")), fs::file_size(packagedDatabase()));
    EXPECT_TRUE(FyGameUtils::isFileExist("copy.db"));
    FyGameUtils::deleteFile("copy.db");
    EXPECT_FALSE(fs::exists(writable("copy.db")));
}

TEST_F(FyGameUtilsFilesTest, EmptyMissingOrUnsafeNamesCountAsAbsent) {
    const std::string root = useResourceRoot();
    {
        std::FILE* empty = std::fopen((root + "empty.bin").c_str(), "wb");
        std::fclose(empty);
    }
    EXPECT_FALSE(FyGameUtils::copyFile("empty.bin"));
    EXPECT_FALSE(fs::exists(writable("empty.bin")));
    EXPECT_FALSE(FyGameUtils::copyFile("missing.bin"));
    EXPECT_FALSE(fs::exists(writable("missing.bin")));

    {
        std::FILE* empty = std::fopen(writable("zero.db").c_str(), "wb");
        std::fclose(empty);
    }
    EXPECT_FALSE(FyGameUtils::isFileExist("zero.db"));
    FyGameUtils::deleteFile("zero.db");  // only what isFileExist sees is removed
    EXPECT_TRUE(fs::exists(writable("zero.db")));
    EXPECT_FALSE(FyGameUtils::isFileExist(""));
    EXPECT_FALSE(FyGameUtils::isFileExist("../data/zero.db"));
    // From the writable directory, m_root + "/data/", this name would land in m_root itself, so
    // that is where the next check looks.
    EXPECT_FALSE(FyGameUtils::copyFile("badminton.db", "../escaped.db"));
    EXPECT_FALSE(fs::exists(m_root + "/escaped.db"));
}

// A write that fails half-way (here the file-size limit, as a full disk would) leaves
// neither the target nor a partial file behind.
TEST_F(FyGameUtilsFilesTest, AFailedWriteLeavesNoFileBehind) {
    // The source has to be larger than the 8192-byte limit set below, or the copy would simply
    // succeed.
    ASSERT_GT(fs::file_size(packagedDatabase()), 16384u);
    struct sigaction ignore = {}, previous = {};
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Once it is
    // ignored, the write returns an error that copyFile can handle.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered. With the hard limit unchanged, the old value can be restored
    // without privileges.
    limited.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &limited);

    const bool copied = FyGameUtils::copyFile("badminton.db");

    // The limit is process-wide, so it is lifted before the checks run, and before the signal's
    // old action returns, so that no other write can fail or kill the test run.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(copied);
    EXPECT_TRUE(logged("copyFile: cannot write"));
    EXPECT_FALSE(FyGameUtils::isFileExist("badminton.db"));
    // An empty directory also rules out a partial file left under some other name.
    EXPECT_TRUE(fs::is_empty(m_writable));
}

TEST_F(FyGameUtilsFilesTest, AnInterruptedFirstCopyIsRetriedAtTheNextStart) {
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 8192;
    setrlimit(RLIMIT_FSIZE, &limited);
    FyGameUtils::copyFile("badminton.db");
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    // The failed copy left nothing behind, so getInstance has to supply the database itself. The
    // 100 coins and ten rackets are the packaged values, which shows it worked from a complete
    // file.
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_EQ(data->getGold(), 100);
    EXPECT_EQ(data->equipCount(FyEquipTypeRacket), 10);
}

}  // namespace
}  // namespace datatest
