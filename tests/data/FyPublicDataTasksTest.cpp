// Task groups: counters at start, completion by the setters, stored statuses.
#include "DataTestSupport.h"

namespace datatest {
namespace {

// These tests push counts into the group setters and then compare three views of the outcome: the
// TaskFinish events the host recorded, the statuses in taskInfo, and the rows in the database
// file. Tables are edited before the first getInstance(), because an instance works from what it
// read at its start. Where a test needs a second start, it calls restart() and fetches the
// instance again.
class FyPublicDataTasksTest : public DataTest {
protected:
    // A packaged copy whose group 7 has the targets 1, 5, 10.
    void useGroupWithTargets1_5_10() {
        installPackagedCopy();
        // The INSERT names no columns, so its values depend on the table's own column order: id,
        // group, target, reward, two texts, status.
        runSql(database(),
               "DELETE FROM tasklist_07;"
               "INSERT INTO tasklist_07 VALUES (0, 7, 1, 10, 'a', 'a', 0), (1, 7, 5, 20, 'b', 'b', 0),"
               " (2, 7, 10, 30, 'c', 'c', 0);");
    }
    // Joins the stored statuses in id order, read from the file and not from memory. With one
    // digit per task, "110" means that ids 0 and 1 are completed and id 2 is still in progress.
    std::string statusesOfGroup7() {
        std::string statuses;
        for (const std::string& row :
             queryRows(database(), "select taskstatus from tasklist_07 order by taskid")) {
            statuses += row;
        }
        return statuses;
    }
};

TEST_F(FyPublicDataTasksTest, OneCallCompletesEveryReachedTargetAndReportsEach) {
    useGroupWithTargets1_5_10();
    FyPublicData* data = FyPublicData::getInstance();

    // A count of 5 passes target 1, meets target 5 exactly and misses 10, so one call has to
    // complete two tasks and report them in id order.
    data->setWinBallStatus(FyTaskGroupWinBall, 5);
    EXPECT_EQ(m_host->labelsOf("TaskFinish"), (std::vector<std::string>{"T_07_00", "T_07_01"}));
    EXPECT_EQ(statusesOfGroup7(), "110");
    EXPECT_EQ(data->getCompletedTaskCount(), 2);

    // 4 is still above target 1 but below target 5. Task 0 must not be reported a second time, and
    // task 1 must not fall back to in progress.
    data->setWinBallStatus(FyTaskGroupWinBall, 4);
    EXPECT_EQ(m_host->labelsOf("TaskFinish").size(), 2u);
    EXPECT_EQ(statusesOfGroup7(), "110");
}

TEST_F(FyPublicDataTasksTest, CollectedTasksAreNeverTouchedAgain) {
    useGroupWithTargets1_5_10();
    FyPublicData* data = FyPublicData::getInstance();
    FyTaskBaseInfo collected = data->taskInfo[7][0];
    collected.taskstatus = FyTaskStatusCollected;
    collected.taskdestcount = 999;  // only the status is stored
    data->setTaskInfo(7, collected);

    // 1000 lies above all the targets, so task 0 can be passed over only because of its status.
    data->setWinBallStatus(FyTaskGroupWinBall, 1000);

    EXPECT_EQ(m_host->labelsOf("TaskFinish"), (std::vector<std::string>{"T_07_01", "T_07_02"}));
    EXPECT_EQ(statusesOfGroup7(), "211");
    EXPECT_EQ(queryRows(database(), "select taskdestcount from tasklist_07 where taskid = 0"),
              std::vector<std::string>{"1"});
    // The badge counts completed tasks and leaves out collected ones, so statuses "211" give 2.
    EXPECT_EQ(data->getCompletedTaskCount(), 2);
}

TEST_F(FyPublicDataTasksTest, SetTaskCountCompletesTheSameTasksWithoutReporting) {
    FyPublicData* data = FyPublicData::getInstance();
    data->setTaskCount(FyTaskGroupCoins, 1000);
    // A copy, so that the silent result can still be compared after the restart.
    const FyTaskGroupInfo silent = data->taskInfo[4];
    EXPECT_TRUE(m_host->events.empty());
    restart();
    // Puts the packaged statuses back. With those of the first round still stored, the three tasks
    // would already be completed and the second round would report nothing.
    installPackagedCopy();

    data = FyPublicData::getInstance();
    data->setCoinsStatus(FyTaskGroupCoins, 1000);
    EXPECT_EQ(m_host->labelsOf("TaskFinish"), (std::vector<std::string>{"T_04_00", "T_04_01", "T_04_02"}));
    for (const auto& [taskid, task] : data->taskInfo[4])
        EXPECT_EQ(task.taskstatus, silent.at(taskid).taskstatus);
}

TEST_F(FyPublicDataTasksTest, EachSetterReportsWithTheGroupItIsGiven) {
    FyPublicData* data = FyPublicData::getInstance();
    using Setter = void (FyPublicData::*)(FyTaskGroup, int);
    const std::vector<std::pair<FyTaskGroup, Setter>> setters = {
        {FyTaskGroupUnlockCharacter, &FyPublicData::setUnlockCharacter},
        {FyTaskGroupUnlockEquipment, &FyPublicData::setUnlockEquipment},
        {FyTaskGroupUnlockAICharacter, &FyPublicData::setUnlockAICharacter},
        {FyTaskGroupScore, &FyPublicData::setScoreStatus},
        {FyTaskGroupCoins, &FyPublicData::setCoinsStatus},
        {FyTaskGroupJumpToHitBall, &FyPublicData::setJumpToHitBallStatus},
        {FyTaskGroupSkillToHitBall, &FyPublicData::setSkillToHitBallStatus},
        {FyTaskGroupWinBall, &FyPublicData::setWinBallStatus},
        {FyTaskGroupLoseBall, &FyPublicData::setLoseBallStatus}};
    std::vector<std::string> expected;
    // Each setter gets exactly the target of its group's first task, so reaching a target must
    // count as well as passing it. One task per group makes nine labels, in call order, and a
    // badge of 9.
    for (const auto& [group, setter] : setters) {
        (data->*setter)(group, data->taskInfo[group][0].taskdestcount);
        char label[16];
        std::snprintf(label, sizeof label, "T_%02d_00", group);
        expected.push_back(label);
    }
    EXPECT_EQ(m_host->labelsOf("TaskFinish"), expected);
    EXPECT_EQ(data->getCompletedTaskCount(), 9);
}

TEST_F(FyPublicDataTasksTest, StatusesSurviveARestart) {
    FyPublicData* data = FyPublicData::getInstance();
    // Depends on the packaged targets of group 5: the second must be at most 10 and the third
    // above it.
    data->setJumpToHitBallStatus(FyTaskGroupJumpToHitBall, 10);
    restart();
    data = FyPublicData::getInstance();
    EXPECT_EQ(data->taskInfo[5][0].taskstatus, FyTaskStatusCompleted);
    EXPECT_EQ(data->taskInfo[5][1].taskstatus, FyTaskStatusCompleted);
    EXPECT_EQ(data->taskInfo[5][2].taskstatus, FyTaskStatusInProgress);
}

// Ids must run from 0; a table with a gap (0, 2) is read as it is: id 2 lies beyond the
// group's size, so neither the check nor the badge ever sees it.
TEST_F(FyPublicDataTasksTest, ATaskIdBeyondAGapIsNeitherCompletedNorCounted) {
    installPackagedCopy();
    runSql(database(),
           "DELETE FROM tasklist_07;"
           "INSERT INTO tasklist_07 VALUES (0, 7, 1, 10, 'a', 'a', 0), (2, 7, 1, 30, 'c', 'c', 1);");
    FyPublicData* data = FyPublicData::getInstance();
    // Id 2 is stored as completed, so counting the map's entries would give 1. Counting ids 0 and
    // 1, as many as the group has entries, gives 0.
    EXPECT_EQ(data->getCompletedTaskCount(), 0);

    data->setWinBallStatus(FyTaskGroupWinBall, 100);
    EXPECT_EQ(m_host->labelsOf("TaskFinish"), std::vector<std::string>{"T_07_00"});
    // Still two entries: looking for the absent id 1 must not add an empty task to the map.
    EXPECT_EQ(data->taskInfo[7].size(), 2u);
    EXPECT_EQ(data->getCompletedTaskCount(), 1);
}

// Two stored unlock steps and the counters expected from them. In these cases each counter is its
// step plus one: steps 2 and 1 give 3 and 2, and steps 0 and 0 give 1 and 1.
struct LadderCase {
    int unlock1, unlock2;
    int roleCount, aiRoleCount;
};

TEST_F(FyPublicDataTasksTest, CountersAreRecomputedAtStart) {
    for (const LadderCase& c : {LadderCase{2, 1, 3, 2}, LadderCase{2, 2, 3, 3}, LadderCase{0, 0, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << c.unlock1 << "/" << c.unlock2);
        prefs()->setIntegerForKey("Unlock1", c.unlock1);
        prefs()->setIntegerForKey("Unlock2", c.unlock2);
        // A wrong value on purpose. The start must replace it with the packaged balance of 100,
        // not keep it or add to it.
        prefs()->setIntegerForKey("CoinsCount", 5);
        FyPublicData::getInstance();
        EXPECT_EQ(prefs()->getIntegerForKey("UnlockRoleCount", 0), c.roleCount);
        EXPECT_EQ(prefs()->getIntegerForKey("UnlockAiRoleCount", 0), c.aiRoleCount);
        EXPECT_EQ(prefs()->getIntegerForKey("CoinsCount", 0), 100);
        // The counters are computed when an instance starts, so without this release the next case
        // would meet the old instance and its preferences would have no effect.
        FyPublicData::releaseInstance();
    }
    // Asks for the key and not the value, since a read with default 0 could not tell a counter
    // stored as 0 from one never written.
    for (const char* counter :
         {"ScoreCount", "JumpToHitCount", "SkillToHitCount", "WinBallCount", "LoseBallCount"}) {
        EXPECT_TRUE(prefs()->hasKey(counter)) << counter;
    }
}

TEST_F(FyPublicDataTasksTest, AGroupThatCannotBeReadIsEmptyAndIgnoredBySetters) {
    installPackagedCopy();
    runSql(database(), "DROP TABLE tasklist_06;");
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_TRUE(logged("can't open statement: no such table: tasklist_06"));
    EXPECT_TRUE(data->taskInfo[6].empty());
    data->setSkillToHitBallStatus(FyTaskGroupSkillToHitBall, 100);
    // 12 is no group at all, while group 6 is known but empty. The size of 9 below shows that
    // neither call added or dropped a group.
    data->setTaskCount(static_cast<FyTaskGroup>(12), 100);
    EXPECT_TRUE(m_host->events.empty());
    EXPECT_EQ(data->taskInfo.size(), 9u);
}

}  // namespace
}  // namespace datatest
