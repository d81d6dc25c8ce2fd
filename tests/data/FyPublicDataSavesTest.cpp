// What the game does with a database it cannot read, cannot write or cannot trust: nothing the
// player saved is replaced, and nothing shows as saved that the file does not hold.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "DataTestSupport.h"
#include "FyGameUtils.h"
#include "support/ChildProcess.h"

namespace datatest {
namespace {

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Overwrites the first page of `table` with bytes no page can start with, as a failing disk
// would; the schema stays readable, so statements prepare and fail only while stepping.
void damageTable(const std::string& path, const std::string& table) {
    const auto roots = queryRows(path, "select rootpage from sqlite_master where name = '" + table + "'");
    const auto pageSize = queryRows(path, "pragma page_size");
    ASSERT_EQ(roots.size(), 1u) << table;
    ASSERT_EQ(pageSize.size(), 1u);
    const long size = std::stol(pageSize[0]);
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    file.seekp((std::stol(roots[0]) - 1) * size);
    const std::string garbage(static_cast<size_t>(size), '\xff');
    file.write(garbage.data(), size);
}

class FyPublicDataSavesTest : public DataTest {
protected:
    // A database with progress of its own, and settings that say it is up to date.
    void installPlayedCopy() {
        installPackagedCopy();
        runSql(database(), "UPDATE config SET gold = 777; UPDATE hat SET lock = 0 WHERE ID = 3;");
        prefs()->setIntegerForKey("VersionCode", 10200);
        ASSERT_TRUE(prefs()->flush());
        engine::UserDefault::destroyInstance();
    }

    std::vector<std::string> setAsideFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_writable)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".corrupt-") != std::string::npos) names.push_back(name);
        }
        return names;
    }
};

// --- a database that cannot be read -------------------------------------------------------------

struct UnreadableCase {
    const char* what;
    mode_t mode;
    bool ownedByRoot;    // the player's user cannot read a file root restored
    bool noFileHandles;  // every handle of the process is in use
};

TEST_F(FyPublicDataSavesTest, ADatabaseThatCannotBeOpenedIsLeftAloneAndTheGameRunsOnDefaults) {
    const UnreadableCase cases[] = {
        {"mode 000", 0000, false, false},
        {"another owner", 0600, true, false},
        {"out of file handles", 0644, false, true},
    };
    for (const UnreadableCase& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.noFileHandles && testsupport::kSanitizersNeedFileHandles) {
            std::printf("[ note ] \"%s\" is not run under the sanitizers, which need file handles\n", c.what);
            continue;
        }
        if (c.ownedByRoot && geteuid() != 0) {
            std::printf("[ note ] \"%s\" needs root to make a file of another owner; not run\n", c.what);
            continue;
        }
        fs::remove_all(m_writable);
        fs::create_directories(m_writable);
        installPlayedCopy();
        const std::string before = readBytes(database());
        testsupport::giveToUnprivilegedUser(m_root);
        if (c.ownedByRoot) {
            ASSERT_EQ(::chown(database().c_str(), 0, 0), 0);
        }
        ASSERT_EQ(::chmod(database().c_str(), c.mode), 0);

        EXPECT_PASSES_IN_CHILD(!c.noFileHandles, [&] {
            if (c.noFileHandles) testsupport::useUpFileHandles();
            FyPublicData* data = FyPublicData::getInstance();
            EXPECT_TRUE(logged("FyPublicData: cannot read " + database()));
            EXPECT_FALSE(data->isOpen());
            EXPECT_EQ(data->getGold(), 0);
            EXPECT_FALSE(data->setGold(5));
            FyPublicData::releaseInstance();
        });

        ::chmod(database().c_str(), 0644);
        EXPECT_TRUE(readBytes(database()) == before) << "the player's database was replaced";
        EXPECT_EQ(queryRows(database(), "select gold from config"), std::vector<std::string>{"777"});
        EXPECT_TRUE(setAsideFiles().empty());
        EXPECT_EQ(prefs()->getIntegerForKey("VersionCode", 0), 10200);
        engine::UserDefault::destroyInstance();
    }
}

// --- writes the disk refuses ------------------------------------------------------------------

struct RefusedWriteCase {
    const char* what;
    bool unprivileged;
    std::function<void()> arrange;  // in the parent
    std::function<bool()> inChild;  // false: this machine cannot set the case up
    const char* sqliteMessage;
};

// Every kind of write, each refused: the caller hears of it, the log says why, and what the
// game holds in memory is still what the file holds.
void expectEveryWriteRefused(const std::function<bool(const std::string&)>& logged, RecordingHost* host,
                             const char* sqliteMessage) {
    FyPublicData* data = FyPublicData::getInstance();
    ASSERT_TRUE(data->isOpen());

    EXPECT_FALSE(data->setGold(500));
    EXPECT_EQ(data->getGold(), 777);
    EXPECT_FALSE(data->unLock(FyEquipTypeHat, 5));
    EXPECT_TRUE(data->isLock(FyEquipTypeHat, 5));
    EXPECT_FALSE(data->setCheckedEquip(true, FyEquipTypeShoes, 4));
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeShoes), 0);

    // A task that could not be stored neither shows as completed nor is reported.
    data->setWinBallStatus(FyTaskGroupWinBall, 1000);
    EXPECT_EQ(data->taskInfo[7][0].taskstatus, FyTaskStatusInProgress);
    EXPECT_EQ(data->getCompletedTaskCount(), 0);
    EXPECT_TRUE(host->labelsOf("TaskFinish").empty());
    FyTaskBaseInfo collected = data->taskInfo[3][0];
    collected.taskstatus = FyTaskStatusCollected;
    EXPECT_FALSE(data->setTaskInfo(3, collected));
    EXPECT_EQ(data->taskInfo[3][0].taskstatus, FyTaskStatusInProgress);

    const FyAdTaskBaseInfo adTask = data->adTaskInfo[0];
    EXPECT_FALSE(data->setAdTaskInfo(adTask.adTaskID, "adTaskCurrCount", adTask.adTaskCurrCount + 3));
    EXPECT_FALSE(data->setAdTaskInfo(adTask.adTaskID, "adTaskNameEN", std::string("renamed")));
    FyAdTaskBaseInfo record = adTask;
    record.adTaskStatus = 2;
    EXPECT_FALSE(data->setAdTaskInfo(record));
    EXPECT_EQ(data->adTaskInfo[0].adTaskCurrCount, adTask.adTaskCurrCount);
    EXPECT_EQ(data->adTaskInfo[0].adTaskNameEN, adTask.adTaskNameEN);
    EXPECT_EQ(data->adTaskInfo[0].adTaskStatus, adTask.adTaskStatus);

    EXPECT_TRUE(logged(std::string("errInfo:") + sqliteMessage + ", sql:update config set gold = 500"));
    EXPECT_TRUE(
        logged(std::string("errInfo:") + sqliteMessage + ", sql:update tasklist_07 set taskstatus = 1"));
    FyPublicData::releaseInstance();

    // The next start reads what was there before.
    data = FyPublicData::getInstance();
    EXPECT_EQ(data->getGold(), 777);
    EXPECT_TRUE(data->isLock(FyEquipTypeHat, 5));
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeShoes), 0);
    EXPECT_EQ(data->taskInfo[7][0].taskstatus, FyTaskStatusInProgress);
    EXPECT_EQ(data->adTaskInfo[0].adTaskCurrCount, adTask.adTaskCurrCount);
    FyPublicData::releaseInstance();
}

TEST_F(FyPublicDataSavesTest, AWriteTheDiskRefusesIsReportedAndMemoryKeepsWhatTheFileHolds) {
    // Two full disks. A real one: a small tmpfs, filled up, over the data folder of the child
    // (needs root; noted and not run elsewhere). And one that runs anywhere: the process's
    // file-size limit at 0, so every write(2) that would add a byte to a file fails, as on a
    // disk without a free block. Either way the journal is written first and cannot be, so
    // the change never reaches the database; SQLite answers ENOSPC with "database or disk is
    // full" and EFBIG with "disk I/O error", and rolls back both the same way.
    const RefusedWriteCase cases[] = {
        {"read-only file", true, [this] { ASSERT_EQ(::chmod(database().c_str(), 0444), 0); },
         [] { return true; }, "attempt to write a readonly database"},
        {"read-only folder", true, [this] { ASSERT_EQ(::chmod(m_writable.c_str(), 0555), 0); },
         [] { return true; }, "attempt to write a readonly database"},  // no journal can be made
        {"full disk", false, [] {},
         [this] {
             if (!testsupport::mountSmallDisk(m_writable, 128 * 1024)) return false;
             installPlayedCopy();
             testsupport::fillDisk(m_writable);
             return true;
         },
         "database or disk is full"},
        {"file-size limit", false, [] {},
         [] {
             testsupport::limitFileSize(0);
             return true;
         },
         "disk I/O error"},
    };
    for (const RefusedWriteCase& c : cases) {
        SCOPED_TRACE(c.what);
        ::chmod(m_writable.c_str(), 0755);
        fs::remove_all(m_writable);
        fs::create_directories(m_writable);
        installPlayedCopy();
        testsupport::giveToUnprivilegedUser(m_root);
        c.arrange();
        m_host->events.clear();

        EXPECT_PASSES_IN_CHILD(c.unprivileged, [&] {
            if (!c.inChild()) {
                std::printf("[ note ] \"%s\" cannot be set up here (no mount); not run\n", c.what);
                return;
            }
            m_log.clear();
            expectEveryWriteRefused([this](const std::string& text) { return logged(text); }, m_host,
                                    c.sqliteMessage);
        });

        // Nothing of it landed, and the next start reads the same.
        ::chmod(m_writable.c_str(), 0755);
        ::chmod(database().c_str(), 0644);
        EXPECT_EQ(queryRows(database(), "select gold, shoes from config"), std::vector<std::string>{"777|0"});
        EXPECT_EQ(queryRows(database(), "select lock from hat where ID = 6"), std::vector<std::string>{"1"});
        EXPECT_EQ(queryRows(database(), "select count(*) from tasklist_07 where taskstatus <> 0"),
                  std::vector<std::string>{"0"});
        EXPECT_EQ(
            queryRows(database(), "select adTaskNameEN, adTaskCurrCount, adTaskStatus from adtask"),
            queryRows(packagedDatabase(), "select adTaskNameEN, adTaskCurrCount, adTaskStatus from adtask"));
    }
}

TEST_F(FyPublicDataSavesTest, WritesThatLandReportSuccess) {
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_TRUE(data->setGold(321));
    EXPECT_TRUE(data->unLock(FyEquipTypeHat, 5));
    EXPECT_TRUE(data->setCheckedEquip(true, FyEquipTypeShoes, 4));
    EXPECT_TRUE(data->setCheckedEquip(false, FyEquipTypeShoes, 9));
    EXPECT_TRUE(data->setAdTaskInfo(1, "adTaskCurrCount", 2));
    EXPECT_TRUE(data->setAdTaskInfo(1, "adTaskNameEN", std::string("Watch")));
    EXPECT_FALSE(data->setAdTaskInfo(1, "adTaskNameEN", 5));  // wrong type: nothing written
    EXPECT_FALSE(data->setAdTaskInfo(1, "adTaskStatus", 1.0f));
    EXPECT_FALSE(data->setAdTaskInfo(99, "adTaskStatus", 1));  // no such task
    restart();
    data = FyPublicData::getInstance();
    EXPECT_EQ(data->getGold(), 321);
    EXPECT_FALSE(data->isLock(FyEquipTypeHat, 5));
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeShoes), 4);
    EXPECT_EQ(data->adTaskInfo[0].adTaskCurrCount, 2);
    EXPECT_EQ(data->adTaskInfo[0].adTaskNameEN, "Watch");
}

// --- a file that is not a database --------------------------------------------------------------

TEST_F(FyPublicDataSavesTest, AFileThatIsNotADatabaseIsSetAsideAndThePackagedCopyTakesItsPlace) {
    struct Case {
        const char* what;
        std::string bytes;
        bool withJournal;
    };
    std::string noise(20000, '\0');
    for (char& byte : noise) byte = static_cast<char>(lrand48());
    const Case cases[] = {
        {"text", "This was a saved game once.\n", false},
        {"noise", noise, true},
        {"a database header over noise", std::string("SQLite format 3\0", 16) + noise, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_writable);
        fs::create_directories(m_writable);
        writeBytes(database(), c.bytes);
        writeBytes(database() + ".corrupt-1", "an older casualty");
        if (c.withJournal) writeBytes(database() + "-journal", noise);
        m_host->versionCode = 10200;
        m_log.clear();

        FyPublicData* data = FyPublicData::getInstance();

        const std::string aside = database() + ".corrupt-2";
        EXPECT_TRUE(logged("FyPublicData: " + database() + " is not a database"));
        EXPECT_TRUE(logged("set aside as " + aside));
        EXPECT_TRUE(readBytes(aside) == c.bytes);
        EXPECT_EQ(readBytes(database() + ".corrupt-1"), "an older casualty");
        // A journal of the old file must never be played back into the fresh copy. (SQLite
        // drops one it cannot read itself; any other goes aside with its file.)
        EXPECT_FALSE(fs::exists(database() + "-journal"));
        EXPECT_EQ(data->getGold(), 100);
        EXPECT_EQ(data->equipCount(FyEquipTypeHat), 23);
        EXPECT_EQ(data->adTaskInfo.size(), 4u);
        EXPECT_EQ(prefs()->getIntegerForKey("VersionCode", 0), 10200);
        EXPECT_TRUE(data->setGold(150));
        restart();
        EXPECT_EQ(FyPublicData::getInstance()->getGold(), 150);
        FyPublicData::releaseInstance();
    }
}

TEST_F(FyPublicDataSavesTest, ADatabaseWithADamagedTableIsKeptAndLogged) {
    installPlayedCopy();
    damageTable(database(), "shoes");

    FyPublicData* data = FyPublicData::getInstance();

    EXPECT_TRUE(setAsideFiles().empty());
    EXPECT_TRUE(logged("FyPublicData: " + database() + " is damaged"));
    EXPECT_EQ(data->getGold(), 777);
    EXPECT_FALSE(data->isLock(FyEquipTypeHat, 2));
}

// --- statements that fail while stepping -------------------------------------------------------

TEST_F(FyPublicDataSavesTest, AStatementThatFailsWhileSteppingAnswersItsDefaultNotNoRow) {
    installPlayedCopy();
    for (const char* table : {"hat", "tasklist_07", "adtask"}) damageTable(database(), table);

    FyPublicData* data = FyPublicData::getInstance();
    m_log.clear();

    EXPECT_TRUE(data->isLock(FyEquipTypeHat, 1));  // locked, not "no row, so unlocked"
    EXPECT_TRUE(
        logged("statement failed, errCode:11, errInfo:database disk image is malformed, sql:select lock "
               "from hat where ID = 2;"));
    EXPECT_EQ(data->getEquipInfo(FyEquipTypeHat, 0), nullptr);
    EXPECT_EQ(data->getLockEquipment(FyEquipTypeHat), 0);
    EXPECT_EQ(data->equipCount(FyEquipTypeHat), 0);
    EXPECT_TRUE(data->taskInfo[7].empty());
    EXPECT_EQ(data->taskInfo[6].size(), 9u);
    EXPECT_TRUE(data->adTaskInfo.empty());
    // What still reads is used as it is.
    EXPECT_FALSE(data->isLock(FyEquipTypeRacket, 0));
    EXPECT_EQ(data->getGold(), 777);
    const FyPlayerProperty* property = data->getPlayerProperty(true);
    const FyEquipInfo* racket = data->getEquipInfo(FyEquipTypeRacket, 0);
    ASSERT_NE(racket, nullptr);
    EXPECT_GE(property->power, racket->power);
}

// --- log lines ----------------------------------------------------------------------------------

TEST_F(FyPublicDataSavesTest, LogLinesNameWhatFailed) {
    installPlayedCopy();
    runSql(database(), "DROP TABLE config;");
    FyPublicData* data = FyPublicData::getInstance();
    m_log.clear();

    EXPECT_FALSE(data->setGold(5));
    EXPECT_FALSE(logged("sql:\n") || std::find(m_log.begin(), m_log.end(), "sql:") != m_log.end());
    EXPECT_TRUE(logged("sql:update config set gold = ?"));
    EXPECT_TRUE(logged("can't open statement: no such table: config"));
    FyPublicData::releaseInstance();

    // A first start without a packaged database says which file is missing.
    fs::remove(database());
    useResourceRoot();
    m_log.clear();
    FyPublicData::getInstance();
    EXPECT_FALSE(logged("copyFile: from  to"));
    EXPECT_TRUE(logged("copyFile: no packaged badminton.db to copy to " + database()));
}

}  // namespace
}  // namespace datatest
