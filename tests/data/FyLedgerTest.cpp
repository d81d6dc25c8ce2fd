// The ledger: every payment is stored before anyone hears of it, a reward together with its
// "collected" status and a purchase together with its unlock; a write the database refuses
// pays, takes and counts nothing. Also the bounds of every whole number read back.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <iterator>

#include "DataTestSupport.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "support/ChildProcess.h"

namespace datatest {
namespace {

// Runs the ledger against a real SQLite file and makes its writes fail on purpose, by triggers, by
// a full disk or by a missing row. Each payment then has to agree in four places: the value
// returned, the loaded data, the settings counters and the file itself. Tests edit the file over a
// connection of their own, mostly before the shared data instance opens it, and release that
// instance when the next read has to come from the file again. Items are addressed by a zero-based
// index in the code and by that index plus one as the row ID in SQL.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A trigger that refuses every UPDATE of `columns` on `table`, as a full disk would refuse it.
std::string refuse(const std::string& name, const std::string& columns, const std::string& table) {
    // RAISE(ABORT) undoes only the statement that hit it and leaves an open transaction open, so a
    // payer that makes two writes has to take back the first one itself. The trigger is part of
    // the database schema, so it binds the game's connection although the test's connection
    // created it, and it lasts until it is dropped by name.
    return "CREATE TRIGGER " + name + " BEFORE UPDATE OF " + columns + " ON " + table +
           " BEGIN SELECT RAISE(ABORT, 'disk full'); END;";
}

class FyLedgerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        installPackagedCopy();
        // Matches the version the game reports for itself, so the copy counts as prepared by this
        // version; a higher number here makes the database unreadable to it, as a later test
        // shows.
        prefs()->setIntegerForKey("VersionCode", 10200);
    }
    // The first call opens the database and later calls return the same instance until
    // releaseInstance(). Tests call it bare to have the opening done before they install a
    // trigger.
    FyPublicData* data() { return FyPublicData::getInstance(); }
    std::string stored(const std::string& sql) {
        const auto found = queryRows(database(), sql);
        // "none" tells a missing row apart from a row that holds an empty value.
        return found.empty() ? "none" : found.front();
    }
    // Marks task 0 of the group completed with a reward of `reward`.
    void completeTask(FyTaskGroup group, int reward) {
        // The group number is padded to two digits to form the table name, so FyTaskGroupScore
        // gives tasklist_03 and FyTaskGroupWinBall gives tasklist_07.
        char sql[128];
        std::snprintf(sql, sizeof sql,
                      "update tasklist_%02d set taskstatus = 1, taskrewardcount = %d where taskid = 0;",
                      static_cast<int>(group), reward);
        // This goes to the file and not to a loaded instance, so it has to run before data() for
        // taskInfo to show the completed status.
        runSql(database(), sql);
    }
};

// --- payers under refused writes ----------------------------------------------------------------

TEST_F(FyLedgerTest, CoinsWhoseBalanceIsRefusedAreNotPaidNorCounted) {
    data();
    runSql(database(), refuse("refuse_gold", "gold", "config"));
    // Starts the count of coins at 100, equal to the packaged gold, so the balance and the count
    // can be compared with the same numbers after each try.
    prefs()->setIntegerForKey("CoinsCount", 100);
    const FyLedger::Payment paid = FyLedger::payCoins(250);
    EXPECT_FALSE(paid.stored);
    EXPECT_EQ(paid.coins, 0);
    // A refused payment still reports a balance, the one that stands: 100, not 350.
    EXPECT_EQ(paid.balance, 100);
    EXPECT_EQ(data()->getGold(), 100);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), 100);
    // Coins also count towards a task, and coins that were not paid must not move it.
    EXPECT_EQ(data()->taskInfo[FyTaskGroupCoins][0].taskstatus, FyTaskStatusInProgress);
    EXPECT_TRUE(logged("FyLedger: 250 coins not paid"));

    runSql(database(), "DROP TRIGGER refuse_gold;");
    // The same call succeeds once the refusal is gone: 100 + 250 = 350, in the result, in the file
    // and in the count, with no trace of the first try.
    const FyLedger::Payment again = FyLedger::payCoins(250);
    EXPECT_TRUE(again.stored);
    EXPECT_EQ(again.balance, 350);
    EXPECT_EQ(stored("select gold from config"), "350");
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), 350);
}

TEST_F(FyLedgerTest, AnItemWhoseUnlockIsRefusedIsNotGivenNorCounted) {
    data();
    runSql(database(), refuse("refuse_lock", "lock", "shoes"));
    EXPECT_FALSE(FyLedger::payItem(FyEquipTypeShoes, 6));
    EXPECT_TRUE(data()->isLock(FyEquipTypeShoes, 6));
    // 5 is what this counter reads when nothing is stored under its key; the refused unlock must
    // not make it 6.
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockEquipCount), 5);
    // One already owned is nothing to give either.
    EXPECT_FALSE(FyLedger::payItem(FyEquipTypeShoes, 0));
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockEquipCount), 5);
    runSql(database(), "DROP TRIGGER refuse_lock;");
    EXPECT_TRUE(FyLedger::payItem(FyEquipTypeShoes, 6));
    EXPECT_FALSE(data()->isLock(FyEquipTypeShoes, 6));
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockEquipCount), 6);
}

// One way a purchase can end, with the state expected afterwards in the result, in the file and in
// the counter.
struct PurchaseCase {
    const char* what;
    std::string trigger;  // empty: nothing refused
    FyLedger::Purchase result;
    bool unlocked;
    // Expected both as the balance handed back and as the gold in the file: the whole price when
    // the purchase failed, 0 when it went through.
    int gold;
};

TEST_F(FyLedgerTest, APurchaseStoresTheUnlockAndTheCoinsTogetherOrNeither) {
    // Racket 4 costs what the packaged table says; the player holds exactly that much.
    const int price = std::stoi(queryRows(packagedDatabase(), "select price from racket where ID = 5")[0]);
    // The first two triggers stop one write each, before it happens. The third lets the row change
    // and aborts afterwards, and only when the new gold is 0; holding exactly the price makes
    // price - price = 0, so this purchase sets it off.
    const PurchaseCase cases[] = {
        {"the coins refused", refuse("refuse", "gold", "config"), FyLedger::Purchase::NotStored, false,
         price},
        {"the unlock refused", refuse("refuse", "lock", "racket"), FyLedger::Purchase::NotStored, false,
         price},
        {"a commit refused",
         "CREATE TRIGGER refuse AFTER UPDATE OF gold ON config WHEN new.gold = 0 BEGIN SELECT RAISE(ABORT, "
         "'disk full'); END;",
         FyLedger::Purchase::NotStored, false, price},
        {"both stored", "", FyLedger::Purchase::Bought, true, 0},
    };
    for (const PurchaseCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The instance has to let go of the old file before a fresh copy takes its place;
        // buyItem() then opens the new one, with the gold and the trigger already in it.
        FyPublicData::releaseInstance();
        installPackagedCopy();
        runSql(database(), "update config set gold = " + std::to_string(price) + ";");
        if (!c.trigger.empty()) runSql(database(), c.trigger);
        prefs()->setIntegerForKey("UnlockEquipCount", 5);
        // No real balance is negative, so a -1 left here would show that buyItem() returned
        // without filling it in.
        int balance = -1;
        EXPECT_EQ(FyLedger::buyItem(FyEquipTypeRacket, 4, &balance), c.result);
        EXPECT_EQ(balance, c.gold);
        EXPECT_EQ(stored("select lock from racket where ID = 5"), c.unlocked ? "0" : "1");
        EXPECT_EQ(stored("select gold from config"), std::to_string(c.gold));
        EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockEquipCount), c.unlocked ? 6 : 5);
    }
    // Too few coins, or an item already owned: nothing changes.
    int balance = -1;
    // The last case left racket 4 owned and 0 coins. The answer is AlreadyOwned and not
    // TooFewCoins, so ownership is decided before the price.
    EXPECT_EQ(FyLedger::buyItem(FyEquipTypeRacket, 4, &balance), FyLedger::Purchase::AlreadyOwned);
    EXPECT_EQ(FyLedger::buyItem(FyEquipTypeRacket, 5, &balance), FyLedger::Purchase::TooFewCoins);
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(stored("select lock from racket where ID = 6"), "1");
}

TEST_F(FyLedgerTest, ARewardWhoseCollectionIsRefusedStaysCollectableAndIsPaidOnceLater) {
    completeTask(FyTaskGroupScore, 60);
    struct Refusal {
        const char* what;
        std::string trigger;
    };
    // Collecting makes two writes, the status of the task and the gold, and each is refused in its
    // own round; in both rounds the other write must not survive alone.
    const Refusal refusals[] = {{"the status", refuse("refuse", "taskstatus", "tasklist_03")},
                                {"the coins", refuse("refuse", "gold", "config")}};
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        data();
        runSql(database(), r.trigger);
        // Several visits show that a failed try neither uses up the reward nor adds a part of it:
        // the loaded status stays completed each time.
        for (int visit = 0; visit < 3; ++visit) {
            EXPECT_FALSE(FyLedger::collectTask(FyTaskGroupScore, 0).stored);
            EXPECT_EQ(data()->taskInfo[FyTaskGroupScore][0].taskstatus, FyTaskStatusCompleted);
        }
        EXPECT_EQ(stored("select gold from config"), "100");
        EXPECT_EQ(stored("select taskstatus from tasklist_03 where taskid = 0"), "1");
        runSql(database(), "DROP TRIGGER refuse;");
        // Makes the next round, and the final collection, start from what the file holds and not
        // from what this instance remembers.
        FyPublicData::releaseInstance();
    }
    // 100 + 60 = 160. The second call finds the task already collected (status 2 in the file) and
    // pays nothing, so the reward cannot be drawn twice.
    const FyLedger::Payment paid = FyLedger::collectTask(FyTaskGroupScore, 0);
    EXPECT_TRUE(paid.stored);
    EXPECT_EQ(paid.balance, 160);
    EXPECT_FALSE(FyLedger::collectTask(FyTaskGroupScore, 0).stored);
    EXPECT_EQ(stored("select gold from config"), "160");
    EXPECT_EQ(stored("select taskstatus from tasklist_03 where taskid = 0"), "2");
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), 160);
}

TEST_F(FyLedgerTest, AnAdRewardWhoseCollectionIsRefusedStaysCollectableAndIsPaidOnceLater) {
    // collectAdTask() takes the ID while adTaskInfo is indexed by position; taking the lowest ID
    // makes it the entry at position 0, which is checked below.
    const std::string id = queryRows(packagedDatabase(), "select adTaskID from adtask order by adTaskID")[0];
    runSql(database(),
           "update adtask set adTaskStatus = 1, adTaskRewardCount = 50 where adTaskID = " + id + ";");
    // As with the tasks, the status and the gold are refused in turn, and neither may be stored
    // without the other.
    for (const std::string& trigger :
         {refuse("refuse", "adTaskStatus", "adtask"), refuse("refuse", "gold", "config")}) {
        SCOPED_TRACE(trigger);
        data();
        runSql(database(), trigger);
        for (int visit = 0; visit < 3; ++visit) EXPECT_FALSE(FyLedger::collectAdTask(std::stoi(id)).stored);
        EXPECT_EQ(data()->adTaskInfo[0].adTaskStatus, 1);
        EXPECT_EQ(stored("select gold from config"), "100");
        runSql(database(), "DROP TRIGGER refuse;");
        FyPublicData::releaseInstance();
    }
    // 100 + 50 = 150, paid once although six earlier visits tried.
    EXPECT_EQ(FyLedger::collectAdTask(std::stoi(id)).balance, 150);
    EXPECT_FALSE(FyLedger::collectAdTask(std::stoi(id)).stored);
    EXPECT_EQ(stored("select gold from config"), "150");
    EXPECT_EQ(stored("select adTaskStatus from adtask where adTaskID = " + id), "2");
}

// A real disk that takes no more bytes (the file-size limit at 0, and a small full tmpfs
// where this machine may mount one): every payer pays nothing and the file keeps what it had.
TEST_F(FyLedgerTest, OnADiskThatTakesNothingNoPayerPays) {
    completeTask(FyTaskGroupWinBall, 40);
    const std::string adId =
        queryRows(packagedDatabase(), "select adTaskID from adtask order by adTaskID")[0];
    runSql(database(), "update adtask set adTaskStatus = 1 where adTaskID = " + adId + ";");
    // Together with the completed task and the completed ad task, this leaves the disk as the only
    // reason to refuse. With too few coins buyItem() would answer TooFewCoins and never come to a
    // write.
    runSql(database(), "update config set gold = 5000;");
    for (const bool smallDisk : {false, true}) {
        SCOPED_TRACE(smallDisk ? "full tmpfs" : "file-size limit");
        // The file-size limit and the mount would hamper everything that runs later in the process
        // they are made in, so each round gets a child process of its own.
        EXPECT_PASSES_IN_CHILD(false, [&] {
            if (smallDisk) {
                // Has to be read before the mount, which covers the directory and hides the files
                // already in it.
                const std::string copy = readBytes(database());
                if (!testsupport::mountSmallDisk(m_writable, 256 * 1024)) {
                    std::printf("[ note ] a full tmpfs cannot be mounted here; not run\n");
                    return;
                }
                // The new disk is empty, so the database is put back and the settings are flushed
                // while there is still room.
                std::ofstream(database(), std::ios::binary) << copy;
                prefs()->flush();
            }
            // Opened while writing still works, so that what fails below is the payment and not
            // the opening.
            FyPublicData* ledgerData = FyPublicData::getInstance();
            ASSERT_TRUE(ledgerData->isOpen());
            if (smallDisk) {
                testsupport::fillDisk(m_writable);
            } else {
                // From here on no file can grow, while reading goes on as before.
                testsupport::limitFileSize(0);
            }
            int balance = 0;
            EXPECT_FALSE(FyLedger::payCoins(100).stored);
            EXPECT_FALSE(FyLedger::payItem(FyEquipTypeHat, 6));
            // NotStored is the precise answer: the hat is locked and 5000 coins are there, but the
            // writes cannot be kept.
            EXPECT_EQ(FyLedger::buyItem(FyEquipTypeHat, 6, &balance), FyLedger::Purchase::NotStored);
            EXPECT_FALSE(FyLedger::collectTask(FyTaskGroupWinBall, 0).stored);
            EXPECT_FALSE(FyLedger::collectAdTask(std::stoi(adId)).stored);
            // The loaded data must not run ahead of the file: gold, lock and both statuses read as
            // they did before the payers were called.
            EXPECT_EQ(ledgerData->getGold(), 5000);
            EXPECT_TRUE(ledgerData->isLock(FyEquipTypeHat, 6));
            EXPECT_EQ(ledgerData->taskInfo[FyTaskGroupWinBall][0].taskstatus, FyTaskStatusCompleted);
            EXPECT_EQ(ledgerData->adTaskInfo[0].adTaskStatus, 1);
            // Closing happens inside the child while the disk is still refusing, so the closing is
            // part of what the file has to survive.
            FyPublicData::releaseInstance();
        });
    }
    // Read by the parent after the children have ended, over a fresh connection. The round with
    // the file-size limit worked on this very file.
    EXPECT_EQ(stored("select gold from config"), "5000");
    EXPECT_EQ(stored("select lock from hat where ID = 7"), "1");
    EXPECT_EQ(stored("select taskstatus from tasklist_07 where taskid = 0"), "1");
    EXPECT_EQ(stored("select adTaskStatus from adtask where adTaskID = " + adId), "1");
}

// --- numbers in range ---------------------------------------------------------------------------

struct GoldCase {
    // Kept as text because it is pasted into SQL, and because some of the values do not fit an
    // int.
    const char* stored;
    int reads;
    int afterPay;  // after paying 100
};

TEST_F(FyLedgerTest, GoldReadsWithinItsRangeAndSumsSaturate) {
    // The values sit on both sides of each limit. 2147483547 + 100 reaches 2147483647 exactly,
    // 2147483647 + 100 stays there, and one more than that in the file reads as the maximum.
    // Negative gold reads as 0, down to the lowest 64-bit number.
    const GoldCase cases[] = {
        {"0", 0, 100},
        {"2147483547", 2147483547, 2147483647},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", 2147483647, 2147483647},
        {"9223372036854775807", 2147483647, 2147483647},
        {"-1", 0, 100},
        {"-2147483648", 0, 100},
        {"-2147483649", 0, 100},
        {"-9223372036854775808", 0, 100},
    };
    for (const GoldCase& c : cases) {
        SCOPED_TRACE(c.stored);
        runSql(database(), std::string("update config set gold = ") + c.stored + ";");
        // The log is emptied before the instance opens, so a message found below belongs to this
        // value and not to an earlier one.
        m_log.clear();
        EXPECT_EQ(data()->getGold(), c.reads);
        // The text and the number differ exactly when the value was pulled into range, and then
        // the log has to say so.
        if (std::string(c.stored) != std::to_string(c.reads)) {
            EXPECT_TRUE(logged(std::string("stored gold ") + c.stored + " is outside 0..2147483647"));
        }
        EXPECT_EQ(FyLedger::payCoins(100).balance, c.afterPay);
        // Paying starts from the bounded value and stores the sum, so a file that held -1 holds
        // 100 afterwards.
        EXPECT_EQ(stored("select gold from config"), std::to_string(c.afterPay));
        FyPublicData::releaseInstance();
    }
    // The sum is 4294967294, twice the largest int, and stops at 2147483647; 5 - 10 stops at 0.
    EXPECT_EQ(FyLedger::addCoins(2147483647, 2147483647LL), 2147483647);
    EXPECT_EQ(FyLedger::addCoins(5, -10), 0);
}

struct SettingCase {
    const char* key;
    const char* text;
    int reads;
};

TEST_F(FyLedgerTest, WholeNumbersFromTheSettingsFileAreBoundedWhereTheyAreRead) {
    // A value out of range gives the default of its key and not the nearest limit, unlike gold: a
    // rank of 10 reads as 0, not 9. Fitting an int is not enough, since each key has its own
    // bounds. Text that is no number falls back too, while "4.0" counts as the whole number 4.
    const SettingCase cases[] = {
        {"Unlock1", "2147483647", 0},
        {"Unlock1", "2147483648", 0},
        {"Unlock1", "-2147483648", 0},
        {"Unlock1", "9223372036854775808", 0},
        {"Unlock1", "3", 3},
        {"Unlock2", "10", 0},
        {"Unlock2", "-1", 0},
        {"ScoreCount", "2147483647", 0},
        {"ScoreCount", "2147483000", 0},
        {"ScoreCount", "123", 123},
        {"CoinsCount", "-5", 0},
        {"UnlockEquipCount", "abc", 5},
        {"WinBallCount", "4.0", 4},
        {"OpenTurntableMonth", "13", 0},
        {"adtaskyear", "99999", 1970},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        prefs()->setStringForKey(c.key, c.text);
        m_log.clear();
        // Read as the game reads it: by the key's name alone, too.
        EXPECT_EQ(FyPrefs::read(FyPrefs::IntKey{c.key, c.reads}), c.reads);
        // A value that was replaced is logged with its key and its text. "4.0" is left out because
        // it is accepted as 4, although the two texts differ.
        if (std::to_string(c.reads) != c.text && std::string(c.text) != "4.0") {
            EXPECT_TRUE(logged(std::string("settings: \"") + c.key + "\" holds \"" + c.text + "\""));
        }
    }
    // The start-up that used to add to Unlock1 unbounded.
    prefs()->setStringForKey("Unlock1", "2147483647");
    // Too large even for 32 bits, where the value for Unlock1 is the largest int. Both ranks read
    // as 0, so after the start-up the role counts are 1 and the opponent's hero is 0.
    prefs()->setStringForKey("Unlock2", "9223372036854775807");
    data();
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockRoleCount), 1);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockAiRoleCount), 1);
    EXPECT_EQ((*data()->getPlayerEquipment(false))[FyEquipTypeHero], 0);
}

TEST_F(FyLedgerTest, WholeNumbersFromTheDatabaseAreBoundedWhereTheyAreRead) {
    // Mixes values beyond 32 bits, negative ones, and ones that fit an int but mean nothing to the
    // game, such as hero 99 or task status 7. All are written before the instance opens.
    runSql(database(),
           "update config set hero = 99, hat = 2147483648, racket = -3;"
           "update tasklist_03 set taskrewardcount = 9223372036854775807, taskstatus = 7 where taskid = 0;"
           "update tasklist_03 set taskdestcount = -2147483649 where taskid = 1;"
           "update adtask set adTaskCurrCount = 2147483647, adTaskRewardCount = -1;"
           "update shoes set price = 4294967296 where ID = 9;");
    FyPublicData* d = data();
    EXPECT_EQ(d->getCheckedEquip(true, FyEquipTypeHero), 0);
    EXPECT_EQ(d->getCheckedEquip(true, FyEquipTypeHat), 0);
    EXPECT_EQ(d->getCheckedEquip(true, FyEquipTypeRacket), 0);
    EXPECT_TRUE(logged("stored hero 99 is outside 0..9; read as 0"));
    // The fallback is chosen so that damage gives nothing away: an unreadable reward is worth 0,
    // an unknown status is in progress, and an unreadable goal becomes INT_MAX, not a low one that
    // is met at once.
    EXPECT_EQ(d->taskInfo[FyTaskGroupScore][0].taskrewardcount, 0);
    EXPECT_EQ(d->taskInfo[FyTaskGroupScore][0].taskstatus, FyTaskStatusInProgress);
    EXPECT_EQ(d->taskInfo[FyTaskGroupScore][1].taskdestcount, INT_MAX);
    EXPECT_EQ(d->adTaskInfo[0].adTaskCurrCount, 0);
    EXPECT_EQ(d->adTaskInfo[0].adTaskRewardCount, 0);
    // An item whose price cannot be read is not for sale at a wrapped price.
    ASSERT_NE(d->getEquipInfo(FyEquipTypeShoes, 8), nullptr);
    // Row 9 is index 8. 4294967296 is 2 to the power of 32, so cut down to 32 bits it would be 0
    // and the shoes would be free; INT_MAX puts them out of reach instead.
    EXPECT_EQ(d->getEquipInfo(FyEquipTypeShoes, 8)->price, INT_MAX);
}

// --- salvage and what is not ours to reset ------------------------------------------------------

TEST_F(FyLedgerTest, AConfigTableWithoutItsRowGetsTheDefaultsBackAndAnUpdateOfNoRowFails) {
    runSql(database(), "delete from config;");
    EXPECT_EQ(data()->getGold(), 100);
    EXPECT_TRUE(
        logged("FyPublicData: the config table had no row; restored from the packaged defaults (gold 100)"));
    // Compares the whole row, since the worn items have to come back along with the gold.
    EXPECT_EQ(queryRows(database(), "select * from config"),
              queryRows(packagedDatabase(), "select * from config"));
    // Lost again while running: the write says it stored nothing, and nothing is paid.
    runSql(database(), "delete from config;");
    // SQLite reports success for an UPDATE that matches no row, so the number of changed rows has
    // to be looked at as well, or the 500 would seem stored.
    EXPECT_FALSE(data()->setGold(500));
    EXPECT_TRUE(logged("statement changed no row: update config set gold = 500"));
    EXPECT_FALSE(FyLedger::payCoins(10).stored);
    EXPECT_FALSE(data()->setCheckedEquip(true, FyEquipTypeHat, 1));
    // Index 500 asks for row 501, which the hat table does not have, so this too counts as a
    // failed write.
    EXPECT_FALSE(data()->unLock(FyEquipTypeHat, 500));
}

TEST_F(FyLedgerTest, ADatabaseThisVersionCannotReadSafelyIsKeptUntouchedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"a newer SQLite file format",
         [this] {
             // Opening for both input and output keeps the content; output alone would empty the
             // file. Bytes 18 and 19 of an SQLite header hold the write and read versions of the
             // format, where 2 is the highest in use, so 3 stands for a format still to come.
             std::fstream file(database(), std::ios::binary | std::ios::in | std::ios::out);
             file.seekp(18);
             file.put(static_cast<char>(3)).put(static_cast<char>(3));
         },
         "written in a newer SQLite file format"},
        {"a newer version of the game", [this] { prefs()->setIntegerForKey("VersionCode", 10300); },
         "prepared by version 10300 of the game, this is 10200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FyPublicData::releaseInstance();
        installPackagedCopy();
        runSql(database(), "update config set gold = 4321;");
        prefs()->setIntegerForKey("VersionCode", 10200);
        // Runs after VersionCode is set to 10200, because the second case replaces that very value
        // with 10300.
        c.arrange();
        const std::string before = readBytes(database());
        m_log.clear();
        FyPublicData* d = data();
        EXPECT_TRUE(logged(std::string("FyPublicData: cannot read ") + database() + " (" + c.reason + ")"));
        EXPECT_FALSE(d->isOpen());
        // An instance that is not open reads as 0 gold and refuses payments, though 4321 lies in
        // the file.
        EXPECT_EQ(d->getGold(), 0);
        EXPECT_FALSE(FyLedger::payCoins(10).stored);
        FyPublicData::releaseInstance();
        // Compared after the release, so that a write made on closing would show as well.
        // EXPECT_TRUE keeps a mismatch from printing the whole binary file.
        EXPECT_TRUE(readBytes(database()) == before);
        EXPECT_FALSE(fs::exists(database() + "-wal"));
        // The file is not damaged, only unreadable to this version, so it must not be moved aside
        // under the .corrupt name either.
        EXPECT_FALSE(fs::exists(database() + ".corrupt-1"));
    }
}

TEST_F(FyLedgerTest, ADanglingDatabaseSymlinkIsLoggedAndLeft) {
    fs::remove(database());
    const std::string target = m_root + "/card/badminton.db";
    // The link points to a file that does not exist. Opening it in a mode that creates files could
    // start an empty database at the target, hiding that the real one is only absent for now.
    fs::create_symlink(target, database());
    FyPublicData* d = data();
    EXPECT_TRUE(logged("FyPublicData: cannot read " + database() + " (a symlink to nothing)"));
    EXPECT_FALSE(d->isOpen());
    FyPublicData::releaseInstance();
    // symlink_status() looks at the link itself, where exists() follows it; together the checks
    // show that the link is kept and its target was not created.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(database())));
    EXPECT_EQ(fs::read_symlink(database()), target);
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(FyLedgerTest, TheDatabaseKeepsAWriteAheadLogThatACheckpointFoldsBackIn) {
    FyPublicData* d = data();
    // The mode is recorded in the database file, so the test's own connection sees it too.
    EXPECT_EQ(stored("pragma journal_mode"), "wal");
    ASSERT_TRUE(FyLedger::payCoins(23).stored);
    EXPECT_TRUE(fs::exists(database() + "-wal"));
    // Closes the game's connection first, so that it cannot hold back the checkpoint.
    FyPublicData::releaseInstance();
    (void)d;
    // A copy of the file alone, as a recording embeds it, holds the payment.
    ASSERT_TRUE(FyPublicData::checkpointFile(database()));
    // Either outcome will do: the log is gone, or it is there and empty.
    EXPECT_FALSE(fs::exists(database() + "-wal") && fs::file_size(database() + "-wal") > 0);
    const std::string copy = m_root + "/copy.db";
    fs::copy_file(database(), copy);
    // 100 + 23 = 123, read from a copy that was made without the log beside it.
    EXPECT_EQ(queryRows(copy, "select gold from config"), std::vector<std::string>{"123"});
}

// --- days and spins -------------------------------------------------------------------------------

// The turntable's day is the local date by the engine's clock, so a host that cannot tell the
// date (0-0-0, as this one answers) still sees the day turn; a spin is on record at once.
TEST_F(FyLedgerTest, TheTurntableDayTurnsWithTheLocalDateWhateverTheHostAnswers) {
    // The first number is a whole count of days since the epoch, so adding 12 hours gives noon
    // UTC.
    engine::ManualClock clock({1767225600 + 12 * 3600, 0});
    engine::Director::getInstance()->setClock(&clock);
    EXPECT_EQ(AdsManager::getCurrYear(), 0);
    const FyLedger::Day today = FyLedger::localToday();
    EXPECT_GE(today.year, 2025);
    FyLedger::startTurntableDay();
    EXPECT_TRUE(FyLedger::isTurntableDay());
    EXPECT_EQ(FyPrefs::read(FyPrefs::kOpenTurntableDay), today.day);

    const FyLedger::SpinRecord first = FyLedger::recordSpin(true);
    EXPECT_FALSE(first.newDay);
    EXPECT_EQ(first.prizesToday, 1);
    EXPECT_EQ(first.waitSeconds, 300);
    // A spin recorded with false has the same wait of 300 seconds but adds no prize, which is why
    // the count read below is 1 and not 2.
    EXPECT_EQ(FyLedger::recordSpin(false).waitSeconds, 300);
    // Saved at once: a restart of the store reads the spin back.
    engine::UserDefault::destroyInstance();
    EXPECT_EQ(FyPrefs::read(FyPrefs::kOpenTurntableCount), 1);

    // Exactly 24 hours after the first time, so the local date has moved on in whatever time zone
    // the test runs.
    clock.set({1767225600 + 36 * 3600, 0});
    EXPECT_FALSE(FyLedger::isTurntableDay());
    // The first spin of another day reports the change and leaves the stored count at 0, although
    // it is recorded with true like the one that made it 1.
    const FyLedger::SpinRecord nextDay = FyLedger::recordSpin(true);
    EXPECT_TRUE(nextDay.newDay);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kOpenTurntableCount), 0);
    EXPECT_EQ(FyPrefs::read(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}), 180);
    // The clock is a local of this test while the Director lives on, so it has to be taken out
    // before it goes out of scope.
    engine::Director::getInstance()->setClock(nullptr);
}

}  // namespace
}  // namespace datatest
