/*
 * Drives the FileUtils singleton against the data roots of the test tree and a scratch directory,
 * and checks four things: which resource names resolve, what a failed read returns, where the
 * writable directory lands and how property lists load. The search paths and the writable path
 * live in the instance, so tests destroy it to start afresh, while the data folder name outlives
 * it. Several tests pair a returned value with a log line, captured by a LogCapture that is
 * created before the call under test. Environment variables are changed through ScopedEnv objects
 * local to a test.
 */
#include <gtest/gtest.h>

#include <errno.h>  // program_invocation_short_name

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ScopedEnv.h"

namespace fs = std::filesystem;
using engine::FileUtils;

using engine::testing::LogCapture;

using engine::testing::ScopedEnv;

namespace {

// The trailing slash matters: the tests append a root's bare name, such as "first", straight to
// this string.
const std::string kRoots = std::string(BADMINTON_TEST_DATA_DIR) + "/engine/data/roots/";
const std::string kPlists = std::string(BADMINTON_TEST_DATA_DIR) + "/engine/data/plist/";

// Gives each test a new FileUtils with two roots, "first" searched before "second", and an empty
// scratch directory. The search paths found at the start are put back at the end, so tests
// elsewhere in the same process see the ones they had.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The paths must be read before the instance is destroyed, since they go with it.
        m_savedRoots = FileUtils::getInstance()->getSearchPaths();
        FileUtils::destroyInstance();
        // Process id and test name together keep test programs running side by side out of each
        // other's directories.
        m_temp =
            fs::temp_directory_path() / ("fileutils-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that ended early may have left a directory of
        // this name.
        fs::remove_all(m_temp);
        fs::create_directories(m_temp);
        files()->setSearchPaths({kRoots + "first", kRoots + "second"});
    }
    void TearDown() override {
        // Objects that a test left in the autorelease pool are dropped before the singleton is
        // replaced.
        engine::AutoreleasePool::getInstance()->clear();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setSearchPaths(m_savedRoots);
        fs::remove_all(m_temp);
    }
    // Asks for the instance at each call. Tests destroy it halfway through, and a pointer kept
    // from before would dangle.
    static FileUtils* files() { return FileUtils::getInstance(); }

    fs::path m_temp;

private:
    std::vector<std::string> m_savedRoots;
};

TEST_F(FileUtilsTest, NamesThatLeaveTheRootsAreRefusedAndLogged) {
    // "sub/../shared.txt" would name a real file: it must be refused, not merely missing.
    const char* refused[] = {
        "../x", "a/../b", "/etc/passwd", "a/..", "..", "sub/../shared.txt", "../../../../etc/passwd"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        LogCapture log;
        // The same name goes through the static check and then each lookup, so none of them can
        // skip the refusal.
        EXPECT_FALSE(FileUtils::isSafeResourceName(name));
        EXPECT_EQ(files()->fullPathForFilename(name), "");
        EXPECT_FALSE(files()->isFileExist(name));
        // Starts out true, so a false afterwards proves that getFileData wrote to it.
        bool ok = true;
        EXPECT_TRUE(files()->getFileData(name, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_TRUE(log.contains(std::string("FileUtils: refused resource name '") + name + "'"));
    }
}

TEST_F(FileUtilsTest, OrdinaryNamesIncludingDotsInsideAComponentResolve) {
    struct Case {
        const char* name;
        const char* root;
    } cases[] = {{"shared.txt", "first"},
                 {"sub/only.txt", "second"},
                 {"./shared.txt", "first"},
                 {"notes..txt", "second"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(FileUtils::isSafeResourceName(c.name));
        // The name is appended as given, without tidying: "./shared.txt" resolves to the first
        // root followed by "/./shared.txt".
        EXPECT_EQ(files()->fullPathForFilename(c.name), kRoots + c.root + "/" + c.name);
        EXPECT_TRUE(log.lines().empty());
    }
}

TEST_F(FileUtilsTest, TheFirstRootHoldingTheFileWins) {
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "first\n");
    EXPECT_EQ(files()->getStringFromFile("sub/only.txt"), "only second\n");

    // Besides reversing the order, these roots end in a slash while those of SetUp do not; both
    // spellings have to work.
    files()->setSearchPaths({kRoots + "second/", kRoots + "first/"});
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "second\n");

    // With only the first root, "sub/only.txt" cannot be found. Adding the second at the end of
    // the list makes it readable again.
    files()->setSearchPaths({kRoots + "first"});
    EXPECT_EQ(files()->fullPathForFilename("sub/only.txt"), "");
    files()->addSearchPath(kRoots + "second");
    // The path was added without a slash and is stored with one.
    EXPECT_EQ(files()->getSearchPaths().back(), kRoots + "second/");
    EXPECT_EQ(files()->getStringFromFile("sub/only.txt"), "only second\n");
}

TEST_F(FileUtilsTest, MissingResourcesAndDirectoriesReadAsNothing) {
    // "sub" exists as a directory under the second root, and an empty name would lead to a root
    // itself. Neither is a file, so both read like the absent one.
    for (const char* name : {"absent.txt", "sub", ""}) {
        SCOPED_TRACE(name);
        bool ok = true;
        EXPECT_EQ(files()->fullPathForFilename(name), "");
        EXPECT_TRUE(files()->getFileData(name, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(files()->getStringFromFile(name), "");
    }
    // The opposite start value from the loop above: here a successful read has to turn it true.
    bool ok = false;
    std::vector<uint8_t> bytes = files()->getFileData("shared.txt", &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "first\n");
}

TEST_F(FileUtilsTest, WritableDirectoryFollowsDataDirThenXdgThenHome) {
    // The program names its data folder; the engine has no name of its own for it.
    FileUtils::setDataFolderName("ballgame");
    const std::string home = (m_temp / "home").string();
    const std::string xdg = (m_temp / "xdg").string();
    struct Case {
        const char* what;
        // No value means setWritablePath is not called at all. An empty string is a different
        // case: the call is made, and the default still has to apply.
        std::optional<std::string> dataDir;
        const char* xdg;
        std::string expected;
    } cases[] = {
        {"data dir wins", (m_temp / "deep/data").string(), xdg.c_str(),
         (m_temp / "deep/data").string() + "/"},
        {"data dir with slash", (m_temp / "d2/").string(), nullptr, (m_temp / "d2").string() + "/"},
        {"xdg", std::nullopt, xdg.c_str(), xdg + "/ballgame/"},
        {"empty data dir means the default", std::string(), xdg.c_str(), xdg + "/ballgame/"},
        {"empty xdg", std::nullopt, "", home + "/.local/share/ballgame/"},
        {"relative xdg is ignored", std::nullopt, "relative/dir", home + "/.local/share/ballgame/"},
        {"no xdg", std::nullopt, nullptr, home + "/.local/share/ballgame/"},
    };
    // Set for the whole table, so the rows that fall back to the home directory stay inside the
    // scratch directory.
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdg);
        // A new instance for each row, or the path set by an earlier row would still be in force.
        // The folder name set above survives this.
        FileUtils::destroyInstance();
        if (c.dataDir) files()->setWritablePath(*c.dataDir);
        EXPECT_EQ(files()->getWritablePath(), c.expected);
        // The test creates none of these directories itself, so finding them shows that FileUtils
        // did, parents included, as with "deep/data".
        EXPECT_TRUE(fs::is_directory(c.expected));
    }
    // The name is static state that destroyInstance leaves alone. It is emptied here so that the
    // next test finds the default, the program's own name.
    FileUtils::setDataFolderName("");
}

TEST_F(FileUtilsTest, DataFolderNameDefaultsToTheProgramsNameAndIsNeverAPath) {
    const std::string xdg = (m_temp / "xdg").string();
    ScopedEnv xdgEnv("XDG_DATA_HOME", xdg.c_str());
    FileUtils::destroyInstance();
    EXPECT_EQ(files()->getWritablePath(), xdg + "/" + program_invocation_short_name + "/");
    LogCapture log;
    // Two names contain a separator and two are the special directory entries; each would lead
    // somewhere other than one folder directly below the data home.
    for (const char* bad : {"../escape", "a/b", "..", "."}) {
        FileUtils::setDataFolderName(bad);
        EXPECT_TRUE(log.contains(std::string("FileUtils: '") + bad + "' is not a folder name")) << bad;
    }
    // The path is worked out anew, so a bad name that had been stored despite the log line would
    // show up in it.
    FileUtils::destroyInstance();
    EXPECT_EQ(files()->getWritablePath(), xdg + "/" + program_invocation_short_name + "/");
}

TEST_F(FileUtilsTest, AWritableDirectoryThatCannotBeCreatedIsLoggedOnce) {
    // A regular file stands where a parent directory is needed, so creation fails whatever rights
    // the test runs with.
    std::ofstream(m_temp / "plain-file") << "x";
    const std::string blocked = (m_temp / "plain-file" / "data").string();
    files()->setWritablePath(blocked);
    LogCapture log;
    EXPECT_EQ(files()->getWritablePath(), blocked + "/");
    // The second call returns the same path but must add no line, hence the count of one below.
    EXPECT_EQ(files()->getWritablePath(), blocked + "/");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("FileUtils: cannot create writable directory '" + blocked + "/'"));
}

TEST_F(FileUtilsTest, PropertyListsLoadByResourceNameOrAbsolutePath) {
    files()->setSearchPaths({kPlists});
    engine::Dictionary* byName = files()->createDictionaryFromFile("nested.plist");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->valueForKey("name")->getString(), "court & net");

    const fs::path saved = m_temp / "saved.plist";
    // The copy lies outside the search paths, so only its absolute path can lead to it.
    fs::copy_file(kPlists + "nested.plist", saved);
    engine::Dictionary* byPath = files()->createDictionaryFromFile(saved.string());
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(byPath->count(), byName->count());

    engine::Array* list = files()->createArrayFromFile("list.plist");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 2u);
}

TEST_F(FileUtilsTest, UnreadablePropertyListsGiveNullWithALogLine) {
    files()->setSearchPaths({kPlists});
    struct Case {
        std::string path;
        // Chooses the loader: true calls createArrayFromFile, false createDictionaryFromFile. The
        // last two rows give each loader a well-formed list of the other kind.
        bool array;
        const char* logged;
    } cases[] = {
        {"absent.plist", false, "FileUtils: property list not found 'absent.plist'"},
        {(m_temp / "absent.plist").string(), false, "FileUtils: property list not found"},
        {"../plist/nested.plist", false, "FileUtils: refused resource name '../plist/nested.plist'"},
        {"truncated.plist", false, "FileUtils: cannot read property list 'truncated.plist'"},
        {"list.plist", false, "FileUtils: property list 'list.plist' is not a dictionary"},
        {"nested.plist", true, "FileUtils: property list 'nested.plist' is not an array"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        if (c.array) {
            EXPECT_EQ(files()->createArrayFromFile(c.path), nullptr);
        } else {
            EXPECT_EQ(files()->createDictionaryFromFile(c.path), nullptr);
        }
        // The message checks for an empty log first, because front() on an empty vector is
        // undefined.
        EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(no log)" : log.lines().front());
    }
}

}  // namespace
