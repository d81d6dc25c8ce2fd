// The shipped database: the shape the game relies on and an economy that makes sense.
#include "DataTestSupport.h"

namespace datatest {
namespace {

// stoi throws when the text does not begin with a number, so a query without a usable answer fails
// the test and is not taken for 0.
int asInt(const std::string& text) {
    return std::stoi(text);
}

// Reads the packaged file itself, not a writable copy. Each row is one string with its columns
// joined by '|'.
std::vector<std::string> column(const std::string& sql) {
    return queryRows(packagedDatabase(), sql);
}

TEST(PackagedDatabase, ItemTablesHaveConsecutiveIdsNamesAndOnlyTheFirstItemUnlocked) {
    const std::vector<std::pair<std::string, int>> tables = {
        {"hat", 23}, {"clothes", 23}, {"pants", 23}, {"shoes", 23}, {"racket", 10}};
    for (const auto& [table, count] : tables) {
        SCOPED_TRACE(table);
        const auto rows =
            column("select ID, lock, length(cname) > 0 and length(ename) > 0 from " + table + " order by ID");
        ASSERT_EQ(rows.size(), static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            // IDs start at 1 while i starts at 0. The first row must read "1|0|1", which is ID 1,
            // unlocked, both names present; the second "2|1|1". A NULL name fails too, as its
            // length compares to NULL and not to 1.
            EXPECT_EQ(rows[i], std::to_string(i + 1) + (i == 0 ? "|0|1" : "|1|1"));
        }
        EXPECT_EQ(column("select count(distinct ename) from " + table),
                  std::vector<std::string>{std::to_string(count)});
    }
}

TEST(PackagedDatabase, StatisticsAndPricesGrowWithTheIndex) {
    for (const char* table : {"hat", "clothes", "pants", "shoes", "racket"}) {
        SCOPED_TRACE(table);
        const auto rows =
            queryRows(packagedDatabase(),
                      std::string("select power, speed, handing, price from ") + table + " order by ID");
        // Starting below zero lets the first item have a value of 0. From there all four columns
        // must rise strictly, so two equal prices in a row fail.
        double previous[4] = {-1, -1, -1, -1};
        for (const std::string& row : rows) {
            double values[4];
            // A column that is not a number stops sscanf early and leaves the rest of values
            // unset, so the test must end here before they are read.
            ASSERT_EQ(
                std::sscanf(row.c_str(), "%lf|%lf|%lf|%lf", &values[0], &values[1], &values[2], &values[3]),
                4);
            for (int v = 0; v < 4; ++v) EXPECT_GT(values[v], previous[v]) << row;
            std::copy(values, values + 4, previous);
        }
    }
}

// 75-99 coins a match: the first purchase within two or three matches, the last items many
// hours away.
TEST(PackagedDatabase, TheOpeningBalanceBuysAFirstItemAfterTwoOrThreeMatches) {
    const int balance = asInt(column("select gold from config").at(0));
    // Looks at locked items only. The first item of each table is already unlocked, and its lower
    // price would otherwise be taken as the cheapest purchase.
    const int cheapest =
        asInt(column("select min(price) from (select price from hat where lock = 1 union all "
                     "select price from clothes where lock = 1 union all select price from pants "
                     "where lock = 1 union all select price from shoes where lock = 1 union all "
                     "select price from racket where lock = 1)")
                  .at(0));
    EXPECT_LT(balance, cheapest);
    // One match at the best pay must not be enough, and three at the worst must be. With a balance
    // of 100 the cheapest item has to cost from 200 to 325 coins.
    EXPECT_LT(balance + 1 * 99, cheapest);
    EXPECT_GE(balance + 3 * 75, cheapest);
    const int dearest =
        asInt(column("select max(price) from (select price from hat union all select price from "
                     "racket union all select price from shoes)")
                  .at(0));
    // 87 is the middle of 75 and 99. The division drops the remainder, so the dearest item must
    // cost at least 8700.
    EXPECT_GE(dearest / 87, 100);  // a hundred matches and more
    EXPECT_EQ(column("select hat, clothes, pants, shoes, racket, hero from config"),
              std::vector<std::string>{"0|0|0|0|0|0"});
}

TEST(PackagedDatabase, TaskGroupsAreNumberedFromZeroWithRisingTargets) {
    for (int group = 0; group < 9; ++group) {
        char table[24];  // room for any int, as the format warning asks
        std::snprintf(table, sizeof table, "tasklist_%02d", group);
        SCOPED_TRACE(table);
        const auto rows =
            column(std::string("select taskid, tasktype, taskdestcount, taskrewardcount, taskstatus,") +
                   " length(taskdesccn) > 0 and length(taskdescen) > 0 from " + table + " order by taskid");
        ASSERT_GE(rows.size(), 5u);
        int previousTarget = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            int taskid, tasktype, target, reward, status, described;
            ASSERT_EQ(std::sscanf(rows[i].c_str(), "%d|%d|%d|%d|%d|%d", &taskid, &tasktype, &target, &reward,
                                  &status, &described),
                      6);
            // Numbering without gaps matters because the game looks at ids from 0 up to the
            // group's size, and a task behind a gap would never be completed.
            EXPECT_EQ(taskid, static_cast<int>(i));
            EXPECT_EQ(tasktype, group);
            EXPECT_GT(target, previousTarget);
            EXPECT_GT(reward, 0);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(described, 1);
            previousTarget = target;
        }
    }
    // Counters that start above zero must not complete a task before anything happened.
    EXPECT_GT(asInt(column("select min(taskdestcount) from tasklist_00").at(0)), 1);
    EXPECT_GT(asInt(column("select min(taskdestcount) from tasklist_01").at(0)), 5);
    EXPECT_GT(asInt(column("select min(taskdestcount) from tasklist_02").at(0)), 1);
    // The coin counter starts at the opening balance, so a target equal to it would already be met
    // at the first start.
    EXPECT_GT(asInt(column("select min(taskdestcount) from tasklist_04").at(0)),
              asInt(column("select gold from config").at(0)));
    EXPECT_LE(asInt(column("select max(taskdestcount) from tasklist_00").at(0)), 10);
    // 102 is what the five item tables hold together, 4 * 23 + 10, and five of those items are
    // unlocked from the start, which is the lower bound above.
    EXPECT_LE(asInt(column("select max(taskdestcount) from tasklist_01").at(0)), 102);
    EXPECT_LE(asInt(column("select max(taskdestcount) from tasklist_02").at(0)), 10);
}

TEST(PackagedDatabase, FourAdTasksAndTheAdTaskTableAsTheUpgradeCreatesIt) {
    EXPECT_EQ(column("select count(*) from adtask"), std::vector<std::string>{"4"});
    const auto sql = column("select sql from sqlite_master where name = 'adtask'");
    ASSERT_EQ(sql.size(), 1u);
    // sqlite_master keeps the text of the CREATE statement, so quotes and double spaces count: the
    // same columns written another way would not match.
    EXPECT_NE(sql[0].find("'adTaskID'  INTEGER NOT NULL,'adTaskNameCN'  TEXT,"), std::string::npos);
    EXPECT_NE(sql[0].find(",PRIMARY KEY ('adTaskID' ASC))"), std::string::npos);
}

}  // namespace
}  // namespace datatest
