/*
 * Checks a key-value store that keeps its settings in UserDefault.xml, in a writable directory of
 * each test's own. Setters change memory only; flush(), or the save at the end of a frame, writes
 * the file, and a test reads back what was saved by destroying the store and fetching a new one.
 * Much of the code concerns trouble with files: unfinished temporaries, truncated or foreign
 * contents, files that cannot be opened and writes that fail. There the tests look at the log as
 * well as at what is left on disk.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/testing/Harness.h"
#include "engine/testing/LogCapture.h"
#include "support/ChildProcess.h"

namespace fs = std::filesystem;
using engine::UserDefault;

using engine::testing::LogCapture;

namespace {

std::string readText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file. The stream is a temporary, closed at the end of the statement, so the text is
// in the file before the next line runs. The directory has to exist: a failed open is not
// reported.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

// Each test gets its own writable directory and a store that has read nothing yet.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("userdefault-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The directory is removed but not made again; tests that put files into it before the
        // first flush create it themselves.
        fs::remove_all(m_dir);
        useDirectory(m_dir);
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath("");
        fs::remove_all(m_dir);
    }
    void useDirectory(const fs::path& dir) {
        // An existing store keeps the values it has read, so it is destroyed for the next
        // getInstance() to start from the new directory.
        UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(dir.string());
    }
    // What a fresh start of the program would read.
    static UserDefault* restarted() {
        // Changes not yet saved are lost here, which the tests rely on to tell memory from disk.
        // Pointers to the old store must not be used afterwards.
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    static UserDefault* store() { return UserDefault::getInstance(); }
    fs::path file() const { return m_dir / "UserDefault.xml"; }

    fs::path m_dir;
};

TEST_F(UserDefaultTest, AFreshStoreReadsTheCallersDefaults) {
    EXPECT_TRUE(store()->getBoolForKey("MusicSwitch", true));
    EXPECT_EQ(store()->getIntegerForKey("UnlockEquipCount", 5), 5);
    EXPECT_FLOAT_EQ(store()->getFloatForKey("MusicVolume", 0.5f), 0.5f);
    EXPECT_DOUBLE_EQ(store()->getDoubleForKey("d", 2.25), 2.25);
    EXPECT_EQ(store()->getStringForKey("s", "fallback"), "fallback");
    EXPECT_FALSE(store()->hasKey("MusicSwitch"));
    EXPECT_EQ(store()->filePath(), m_dir.string() + "/UserDefault.xml");
}

TEST_F(UserDefaultTest, EveryTypeSurvivesAFlushAndARestart) {
    store()->setBoolForKey("b-true", true);
    store()->setBoolForKey("b-false", false);
    // The smallest int is written as a difference because 2147483648 does not fit an int, and the
    // minus is applied only after the literal is read.
    store()->setIntegerForKey("i-min", -2147483647 - 1);
    store()->setIntegerForKey("i-max", 2147483647);
    store()->setFloatForKey("f", 0.1f);
    store()->setDoubleForKey("d", 0.1);
    store()->setDoubleForKey("d-big", -1.5e300);
    // Values are saved as XML attributes, where a parser turns a plain newline or tab into a
    // space; they survive only if they are written escaped.
    store()->setStringForKey("s", "  spaced  \n second line\t");
    store()->setStringForKey("s-empty", "");
    ASSERT_TRUE(store()->flush());

    UserDefault* again = restarted();
    EXPECT_TRUE(again->getBoolForKey("b-true", false));
    EXPECT_FALSE(again->getBoolForKey("b-false", true));
    EXPECT_EQ(again->getIntegerForKey("i-min"), -2147483647 - 1);
    EXPECT_EQ(again->getIntegerForKey("i-max"), 2147483647);
    // Compared exactly, not nearly: the saved text needs enough digits to give back the same float
    // and the same double.
    EXPECT_EQ(again->getFloatForKey("f"), 0.1f);
    EXPECT_EQ(again->getDoubleForKey("d"), 0.1);
    EXPECT_EQ(again->getDoubleForKey("d-big"), -1.5e300);
    EXPECT_EQ(again->getStringForKey("s"), "  spaced  \n second line\t");
    // A stored empty string differs from a missing key: the key exists and the default "x" is not
    // used.
    EXPECT_TRUE(again->hasKey("s-empty"));
    EXPECT_EQ(again->getStringForKey("s-empty", "x"), "");
}

TEST_F(UserDefaultTest, KeysAndValuesWithXmlSpecialTextRoundTrip) {
    // Each text serves as a key and, with a suffix, as a value. Some are hard for XML itself: the
    // characters 0x01 and 0x1f are not allowed in XML 1.0 even as character references, and a
    // plain line break in an attribute would be read back as a space.
    const std::vector<std::string> texts = {
        "a<b>&c",
        "\"quoted\" 'single'",
        "]]> <!-- -->",
        "line\r\nbreak\ttab",
        "</entry><entry key=",
        "\x01\x1f control",
        "中文 ünïcode",
        " ",
        "",
    };
    for (size_t i = 0; i < texts.size(); ++i) {
        store()->setStringForKey(texts[i], texts[i] + "#value");
    }
    ASSERT_TRUE(store()->flush());
    UserDefault* again = restarted();
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(again->getStringForKey(text, "missing"), text + "#value");
    }
}

TEST_F(UserDefaultTest, SettersStayInMemoryUntilFlush) {
    store()->setIntegerForKey("Unlock1", 3);
    EXPECT_TRUE(store()->isDirty());
    EXPECT_EQ(store()->getIntegerForKey("Unlock1"), 3);
    EXPECT_FALSE(fs::exists(file()));
    // The 3 was not flushed, so the restarted store has nothing under this key and gives 0.
    EXPECT_EQ(restarted()->getIntegerForKey("Unlock1"), 0);

    store()->setIntegerForKey("Unlock1", 4);
    ASSERT_TRUE(store()->flush());
    EXPECT_FALSE(store()->isDirty());
    store()->setIntegerForKey("Unlock1", 5);
    EXPECT_EQ(restarted()->getIntegerForKey("Unlock1"), 4);
}

TEST_F(UserDefaultTest, ALeftoverTemporaryFromACrashIsIgnoredAndTheFlushedFileWins) {
    store()->setIntegerForKey("CoinsCount", 120);
    ASSERT_TRUE(store()->flush());
    // A crash after writing the temporary file but before the rename.
    writeText(m_dir / "UserDefault.xml.tmp", "<userDefaultRoot><entry key=\"CoinsCount\" value=\"999");

    // Capturing has to begin before the restart, since messages about the file can be logged while
    // it loads.
    LogCapture log;
    UserDefault* again = restarted();
    EXPECT_EQ(again->getIntegerForKey("CoinsCount"), 120);
    EXPECT_TRUE(log.contains("UserDefault: removed unfinished"));
    EXPECT_FALSE(fs::exists(m_dir / "UserDefault.xml.tmp"));
    EXPECT_FALSE(fs::exists(m_dir / "UserDefault.xml.corrupt-1"));
}

TEST_F(UserDefaultTest, AnUnreadableFileIsSetAsideAndTheStoreStartsFromDefaults) {
    // 7 is the default the test asks with, so it means that nothing was recovered. In "truncated"
    // the entry is complete and just the closing root tag is missing, which gives 3. The foreign
    // file is well formed, but its entry is not taken because the root has another name. The
    // binary content needs an explicit length because it begins with a NUL byte.
    struct Case {
        const char* what;
        std::string content;
        int unlock1;  // what the store reads afterwards: an entry before the damage is kept
    } cases[] = {
        {"truncated", "<?xml version=\"1.0\"?><userDefaultRoot><entry key=\"Unlock1\" value=\"3\"/>", 3},
        {"cut inside its only entry",
         "<?xml version=\"1.0\"?><userDefaultRoot><entry key=\"Unlock1\" value=\"3", 7},
        {"empty", "", 7},
        {"binary", std::string("\x00\x01\xff\xfe", 4), 7},
        {"foreign root", "<?xml version=\"1.0\"?><other><entry key=\"Unlock1\" value=\"3\"/></other>", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        writeText(file(), c.content);
        // The name ending in corrupt-1 is taken already, so the damaged file must get the next
        // number instead of overwriting the older one.
        writeText(m_dir / "UserDefault.xml.corrupt-1", "an older casualty");

        LogCapture log;
        UserDefault* again = restarted();
        EXPECT_EQ(again->getIntegerForKey("Unlock1", 7), c.unlock1);
        EXPECT_TRUE(log.contains("UserDefault: cannot read"));
        EXPECT_TRUE(log.contains("set aside as " + file().string() + ".corrupt-2"));
        EXPECT_EQ(readText(m_dir / "UserDefault.xml.corrupt-1"), "an older casualty");
        EXPECT_EQ(readText(m_dir / "UserDefault.xml.corrupt-2"), c.content);
        EXPECT_FALSE(fs::exists(file()));

        // The store carries on normally from there.
        again->setIntegerForKey("Unlock1", 2);
        ASSERT_TRUE(again->flush());
        EXPECT_EQ(restarted()->getIntegerForKey("Unlock1"), 2);
    }
}

// A file cut short by a full disk or a copy that stopped: every entry before the cut is kept,
// an entry cut inside its value is not, and the file is still set aside whole.
TEST_F(UserDefaultTest, AFileCutShortKeepsTheEntriesBeforeTheDamage) {
    {
        UserDefault* store = UserDefault::getInstance();
        // The numbers from 100 to 123 are all three digits wide, so the entries come in the same
        // order whether they are sorted by key or kept as inserted.
        for (int k = 0; k < 24; ++k) store->setIntegerForKey("Key" + std::to_string(100 + k), 1000 + k);
        ASSERT_TRUE(store->flush());
    }
    const std::string whole = readText(file());
    // Cut inside the value of the 20th entry ("Key119" holds 1019; the cut leaves "10").
    const size_t cut = whole.find("value=\"1019\"") + std::string("value=\"10").size();
    ASSERT_NE(cut, std::string::npos);
    writeText(file(), whole.substr(0, cut));

    LogCapture log;
    UserDefault* again = restarted();
    for (int k = 0; k < 19; ++k)
        EXPECT_EQ(again->getIntegerForKey("Key" + std::to_string(100 + k), -1), 1000 + k) << k;
    EXPECT_FALSE(again->hasKey("Key119"));
    EXPECT_FALSE(again->hasKey("Key123"));
    EXPECT_TRUE(log.contains("19 entries before it kept"));
    EXPECT_EQ(readText(m_dir / "UserDefault.xml.corrupt-1"), whole.substr(0, cut));
    // What was kept is saved whole at the next save.
    UserDefault::saveIfChanged();
    EXPECT_EQ(restarted()->getIntegerForKey("Key118", -1), 1018);
}

// Only a file that was read and failed to parse is set aside. One the store cannot open (its
// mode, another owner, no file handle left) still holds the player's settings: it is left as
// it is and the store runs from memory, saving nothing over it.
TEST_F(UserDefaultTest, AFileItCannotOpenIsLeftAloneAndTheStoreRunsFromMemory) {
    // Three ways for an open to fail: the mode forbids it, the file belongs to root, or the mode
    // allows it (0644) but no file handle is left.
    struct Case {
        const char* what;
        mode_t mode;
        bool ownedByRoot;
        bool noFileHandles;
    } cases[] = {
        {"mode 000", 0000, false, false},
        {"another owner", 0600, true, false},
        {"out of file handles", 0644, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        store()->setIntegerForKey("Unlock1", 6);
        ASSERT_TRUE(store()->flush());
        UserDefault::destroyInstance();
        const std::string before = readText(file());
        // Root may read a file whatever its mode, so the check needs a user for whom mode and
        // owner count.
        testsupport::giveToUnprivilegedUser(m_dir);
        if (c.ownedByRoot) {
            if (geteuid() != 0) {
                std::printf("[ note ] \"%s\" needs root to make a file of another owner; not run\n", c.what);
                continue;
            }
            ASSERT_EQ(::chown(file().c_str(), 0, 0), 0);
        }
        ASSERT_EQ(::chmod(file().c_str(), c.mode), 0);

        EXPECT_PASSES_IN_CHILD(!c.noFileHandles, [&] {
            // The handles are used up inside the child, so the test process keeps its own and can
            // read the file afterwards.
            if (c.noFileHandles) testsupport::useUpFileHandles();
            LogCapture log;
            UserDefault* again = restarted();
            EXPECT_EQ(again->getIntegerForKey("Unlock1", 0), 0);
            EXPECT_TRUE(log.contains("UserDefault: cannot open " + file().string()));
            EXPECT_FALSE(log.contains("set aside"));
            again->setIntegerForKey("Unlock1", 1);
            EXPECT_EQ(again->getIntegerForKey("Unlock1", 0), 1);
            EXPECT_FALSE(again->flush());
            EXPECT_TRUE(log.contains("UserDefault: not saving over " + file().string()));
            UserDefault::saveIfChanged();
            // flush() has logged the refusal once; saveIfChanged() must not add a second line.
            EXPECT_EQ(log.count("UserDefault: not saving over"), 1);
        });

        ::chmod(file().c_str(), 0644);
        EXPECT_EQ(readText(file()), before);
        EXPECT_FALSE(fs::exists(m_dir / "UserDefault.xml.corrupt-1"));
        // Once the file can be opened again the saved 6 comes back, not the 1 that the child had
        // set in memory.
        EXPECT_EQ(restarted()->getIntegerForKey("Unlock1", 0), 6);
        UserDefault::destroyInstance();
    }
}

TEST_F(UserDefaultTest, AFailedWriteReturnsFalseAndKeepsTheOldFile) {
    store()->setStringForKey("k", "old");
    ASSERT_TRUE(store()->flush());
    const std::string before = readText(file());

    // A directory where the temporary file goes makes the write fail, even for root.
    fs::create_directories(m_dir / "UserDefault.xml.tmp" / "blocker");
    store()->setStringForKey("k", "new");
    {
        LogCapture log;
        EXPECT_FALSE(store()->flush());
        EXPECT_TRUE(log.contains("UserDefault: cannot write"));
    }
    EXPECT_EQ(readText(file()), before);
    // The change stays dirty after the failure, so the flush() below can write it without another
    // set.
    EXPECT_TRUE(store()->isDirty());
    EXPECT_EQ(store()->getStringForKey("k"), "new");

    fs::remove_all(m_dir / "UserDefault.xml.tmp");
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(restarted()->getStringForKey("k"), "new");
}

TEST_F(UserDefaultTest, TheStoreSavesWhatChangedAtTheEndOfTheFrame) {
    engine::testing::Harness harness;
    store()->setIntegerForKey("ScoreCount", 120);
    harness.step(1);
    EXPECT_FALSE(store()->isDirty());
    EXPECT_EQ(restarted()->getIntegerForKey("ScoreCount"), 120);

    // A failed save is not retried (nor logged) every frame, only after the next change.
    fs::create_directories(m_dir / "UserDefault.xml.tmp" / "blocker");
    store()->setIntegerForKey("ScoreCount", 130);
    {
        LogCapture log;
        // Five frames pass with the save blocked, yet just the first attempt leaves a line in the
        // log.
        harness.step(5);
        EXPECT_EQ(log.count("UserDefault: cannot write"), 1);
    }
    fs::remove_all(m_dir / "UserDefault.xml.tmp");
    store()->setIntegerForKey("ScoreCount", 140);
    harness.step(1);
    EXPECT_EQ(restarted()->getIntegerForKey("ScoreCount"), 140);
}

TEST_F(UserDefaultTest, AnUnwritableDirectoryIsLoggedNotFatal) {
    fs::create_directories(m_dir);
    writeText(m_dir / "plain-file", "x");
    // No directory can be made below a regular file, and root's rights do not help, so the write
    // fails for whoever runs the test.
    useDirectory(m_dir / "plain-file" / "sub");
    LogCapture log;
    EXPECT_EQ(store()->getIntegerForKey("Unlock2", 1), 1);
    store()->setIntegerForKey("Unlock2", 4);
    EXPECT_FALSE(store()->flush());
    EXPECT_TRUE(log.contains("UserDefault: cannot write"));
    EXPECT_EQ(store()->getIntegerForKey("Unlock2", 1), 4);
}

TEST_F(UserDefaultTest, ValuesReadAcrossTypesOrFallBackToTheDefault) {
    store()->setStringForKey("word", "abc");
    store()->setFloatForKey("real", 3.75f);
    store()->setIntegerForKey("int", 12);
    store()->setStringForKey("one", "1");
    EXPECT_EQ(store()->getIntegerForKey("word", 9), 9);
    EXPECT_FLOAT_EQ(store()->getFloatForKey("word", 1.5f), 1.5f);
    // Asking with both defaults shows that the caller's value comes back, rather than a fixed
    // false for text that is not a bool.
    EXPECT_TRUE(store()->getBoolForKey("word", true));
    EXPECT_FALSE(store()->getBoolForKey("word", false));
    // The fraction is cut off, not rounded: 3.75 gives 3 and not 4.
    EXPECT_EQ(store()->getIntegerForKey("real"), 3);
    EXPECT_FLOAT_EQ(store()->getFloatForKey("int"), 12.0f);
    EXPECT_EQ(store()->getStringForKey("int"), "12");
    EXPECT_TRUE(store()->getBoolForKey("one", false));
}

TEST_F(UserDefaultTest, ANulByteIsRefusedRatherThanStoredAsAnotherKey) {
    LogCapture log;
    // The length is passed because a plain C string would end at the NUL. A store that cut the key
    // there would write to "a", a different key.
    store()->setStringForKey(std::string("a\0b", 3), "v");
    EXPECT_FALSE(store()->hasKey("a"));
    EXPECT_FALSE(store()->isDirty());
    EXPECT_TRUE(log.contains("NUL"));
}

}  // namespace
