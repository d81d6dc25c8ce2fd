// Ad tasks: field checks, write-through, texts kept verbatim.
#include "DataTestSupport.h"

namespace datatest {
namespace {

class FyPublicDataAdTasksTest : public DataTest {
protected:
    // Gives the task's row as "a|b|c" text, or an empty string when nothing was read. queryRows
    // also returns no rows when the query itself fails.
    std::string row(int id) {
        const auto rows =
            queryRows(database(), "select * from adtask where adTaskID = " + std::to_string(id));
        return rows.empty() ? std::string() : rows.front();
    }
};

TEST_F(FyPublicDataAdTasksTest, PackagedTasksLoadInAscendingId) {
    FyPublicData* data = FyPublicData::getInstance();
    ASSERT_EQ(data->adTaskInfo.size(), 4u);
    int previousTarget = 0;
    for (int position = 0; position < 4; ++position) {
        const FyAdTaskBaseInfo& task = data->adTaskInfo[position];
        // The list is keyed by position from 0 while ids count from 1, so task 3 sits at position
        // 2. The tests below rely on this offset.
        EXPECT_EQ(task.adTaskID, position + 1);
        // Targets have to rise strictly from task to task, and the first has to be above 0.
        EXPECT_GT(task.adTaskDestCount, previousTarget);
        EXPECT_EQ(task.adTaskCurrCount, 0);
        EXPECT_EQ(task.adTaskStatus, 0);
        EXPECT_NE(task.adTaskSwitch, 0);
        EXPECT_GT(task.adTaskRewardCount, 0);
        EXPECT_FALSE(task.adTaskNameEN.empty());
        EXPECT_FALSE(task.adTaskDescCN.empty());
        previousTarget = task.adTaskDestCount;
    }
}

TEST_F(FyPublicDataAdTasksTest, AnIntegerFieldIsStoredInMemoryAndInTheDatabase) {
    FyPublicData* data = FyPublicData::getInstance();
    data->setAdTaskInfo(3, "adTaskCurrCount", 4);
    data->setAdTaskInfo(3, "adTaskStatus", 1);
    EXPECT_EQ(data->adTaskInfo[2].adTaskCurrCount, 4);
    EXPECT_EQ(data->adTaskInfo[2].adTaskStatus, 1);
    // This reads through a second connection while the game's own is still open, so the write must
    // have reached the file by the time setAdTaskInfo returns.
    EXPECT_EQ(queryRows(database(), "select adTaskCurrCount, adTaskStatus from adtask where adTaskID = 3"),
              std::vector<std::string>{"4|1"});
}

// A call that setAdTaskInfo has to refuse, with the start of the message it should log.
struct RefusedCase {
    int id;
    const char* field;
    const char* logLine;  // null: nothing is logged
};

TEST_F(FyPublicDataAdTasksTest, WrongFieldsChangeNothing) {
    FyPublicData* data = FyPublicData::getInstance();
    // A copy, not a reference, so the comparison at the end is against the state before the calls.
    const FyAdTaskInfo before = data->adTaskInfo;
    const std::vector<std::string> rowsBefore = queryRows(database(), "select * from adtask");
    // In order: an unknown id, a text field given a number, a name in the wrong case, and a name
    // holding SQL. Placed in an UPDATE as it stands, the last would read "adTaskStatus = 9,
    // adTaskID = 5" and change two columns; it is refused because it equals no field name.
    const RefusedCase cases[] = {
        {7, "adTaskStatus", nullptr},
        {1, "adTaskNameEN",
         "Error: The type of the field \"adTaskNameEN\" in the adtask table is \"string\""},
        {1, "adtaskstatus", "Error: It is not exist the field \"adtaskstatus\" in the adtask table"},
        {1, "adTaskStatus = 9, adTaskID", "Error: It is not exist the field \"adTaskStatus = 9, adTaskID\""},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.field);
        // Cleared for each case, so an earlier message cannot satisfy a later check and the silent
        // case can demand an empty log.
        m_log.clear();
        data->setAdTaskInfo(c.id, c.field, 5);
        if (c.logLine) {
            EXPECT_TRUE(logged(c.logLine));
        } else {
            EXPECT_TRUE(m_log.empty());
        }
    }
    m_log.clear();
    // The text and float forms go through the same checks. The message names the type of the
    // column, not of the argument, and a float fits neither an int nor a string field.
    data->setAdTaskInfo(1, "adTaskStatus", std::string("done"));
    EXPECT_TRUE(logged("Error: The type of the field \"adTaskStatus\" in the adtask table is \"int\""));
    data->setAdTaskInfo(1, "adTaskNameCN", 1.5f);
    EXPECT_TRUE(logged("Error: The type of the field \"adTaskNameCN\" in the adtask table is \"string\""));
    data->setAdTaskInfo(1, "adTaskSwitch", 1.5f);
    EXPECT_TRUE(logged("Error: The type of the field \"adTaskSwitch\" in the adtask table is \"int\""));
    data->setAdTaskInfo(1, "bonus", 1.5f);
    EXPECT_TRUE(logged("Error: It is not exist the field \"bonus\" in the adtask table"));

    EXPECT_EQ(queryRows(database(), "select * from adtask"), rowsBefore);
    for (const auto& [position, task] : before) {
        EXPECT_EQ(data->adTaskInfo[position].adTaskStatus, task.adTaskStatus);
        EXPECT_EQ(data->adTaskInfo[position].adTaskNameEN, task.adTaskNameEN);
    }
}

TEST_F(FyPublicDataAdTasksTest, TextsWithQuotesAndSqlAreStoredVerbatim) {
    const std::string name = "Bob's \"best\" task'); DROP TABLE adtask; --";
    const std::string desc = "100% ' OR '1'='1 \\ 中文";
    FyPublicData* data = FyPublicData::getInstance();
    data->setAdTaskInfo(2, "adTaskNameEN", name);
    // Passed as a C string, where the call above passes a std::string, so both forms are covered.
    data->setAdTaskInfo(2, "adTaskDescCN", desc.c_str());

    // The record is a copy of task 4. Editing it changes nothing in the list until setAdTaskInfo
    // stores it under the id it carries.
    FyAdTaskBaseInfo record = data->adTaskInfo[3];
    record.adTaskNameCN = "'; UPDATE config SET gold = 999999; --";
    record.adTaskDescEN = "it's";
    record.adTaskCurrCount = 8;
    data->setAdTaskInfo(record);

    // Dropping the instance makes the checks below read what the file holds, not what memory kept.
    restart();
    data = FyPublicData::getInstance();
    ASSERT_EQ(data->adTaskInfo.size(), 4u);
    EXPECT_EQ(data->adTaskInfo[1].adTaskNameEN, name);
    EXPECT_EQ(data->adTaskInfo[1].adTaskDescCN, desc);
    EXPECT_EQ(data->adTaskInfo[3].adTaskNameCN, record.adTaskNameCN);
    EXPECT_EQ(data->adTaskInfo[3].adTaskDescEN, "it's");
    EXPECT_EQ(data->adTaskInfo[3].adTaskCurrCount, 8);
    // A field left alone in the copy keeps its packaged value when the whole record is written.
    EXPECT_EQ(data->adTaskInfo[3].adTaskDestCount, 10);
    // Still the packaged amount, so the UPDATE inside the Chinese name was stored as text and not
    // run.
    EXPECT_EQ(data->getGold(), 100);
}

TEST_F(FyPublicDataAdTasksTest, AWholeRecordForAnUnknownIdIsIgnored) {
    FyPublicData* data = FyPublicData::getInstance();
    FyAdTaskBaseInfo stranger;
    stranger.adTaskID = 42;
    stranger.adTaskNameEN = "stranger";
    data->setAdTaskInfo(stranger);
    // The record is neither added to the list nor inserted as a row: storing a whole record only
    // updates a task that exists.
    EXPECT_EQ(data->adTaskInfo.size(), 4u);
    EXPECT_EQ(row(42), "");
}

}  // namespace
}  // namespace datatest
