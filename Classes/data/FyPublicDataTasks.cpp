// FyPublicData: the nine task groups, their counters and their completion.
#include <climits>
#include <cstdio>
#include <string>

#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FySqlStatement.h"
#include "engine/base/Log.h"
#include "shell/AdsManager.h"

namespace {

// "tasklist_00" .. "tasklist_08"; empty for a group the game does not have.
std::string taskTableOrRefuse(int group) {
    if (group < 0 || group >= kFyTaskGroupCount) {
        engine::log("FyPublicData: no task group %d", group);
        return {};
    }
    char name[16];
    std::snprintf(name, sizeof name, "tasklist_%02d", group);
    return name;
}

// Rewrites a counter with its own value so that every counter exists in the store.
void keepCounter(const FyPrefs::IntKey& key) {
    FyPrefs::write(key, FyPrefs::read(key));
}

}  // namespace

void FyPublicData::initTaskInfo() {
    const int unlock1 = FyPrefs::read(FyPrefs::kUnlock1);
    const int unlock2 = FyPrefs::read(FyPrefs::kUnlock2);
    FyPrefs::write(FyPrefs::kUnlockRoleCount, unlock1 + 1);
    FyPrefs::write(FyPrefs::kUnlockAiRoleCount, unlock2 >= unlock1 ? unlock1 + 1 : unlock1);
    // Without a database there is nothing to count: the copies keep what the last run stored.
    if (database) {
        const int unlockedItems = getUnlockEquipCount(FyEquipTypeRacket) +
                                  getUnlockEquipCount(FyEquipTypeClothes) +
                                  getUnlockEquipCount(FyEquipTypePants) +
                                  getUnlockEquipCount(FyEquipTypeHat) + getUnlockEquipCount(FyEquipTypeShoes);
        FyPrefs::write(FyPrefs::kUnlockEquipCount, unlockedItems);
    }
    keepCounter(FyPrefs::kScoreCount);
    if (database) FyPrefs::write(FyPrefs::kCoinsCount, getGold());
    keepCounter(FyPrefs::kJumpToHitCount);
    keepCounter(FyPrefs::kSkillToHitCount);
    keepCounter(FyPrefs::kWinBallCount);
    keepCounter(FyPrefs::kLoseBallCount);
    for (int group = 0; group < kFyTaskGroupCount; ++group) getTaskInfo(group);
}

void FyPublicData::getTaskInfo(int group) {
    if (!database) return;
    const std::string table = taskTableOrRefuse(group);
    if (table.empty()) return;
    FyTaskGroupInfo tasks;
    FySqlStatement query(database, "select * from " + table + ";");
    if (!query.prepared()) {
        engine::log("can't open statement: %s\n", query.error().c_str());
        taskInfo[group] = std::move(tasks);
        return;
    }
    while (query.step()) {
        FyTaskBaseInfo task;
        task.taskid = query.columnInt(0);
        task.tasktype = query.columnInt(1);
        // A target out of reach stays out of reach; a reward out of range pays nothing.
        task.taskdestcount = query.columnInt(2, 0, INT_MAX, INT_MAX, "task target");
        task.taskrewardcount = query.columnInt(3, 0, INT_MAX, 0, "task reward");
        task.taskdesccn = query.columnText(4);
        task.taskdescen = query.columnText(5);
        task.taskstatus = query.columnInt(6, FyTaskStatusInProgress, FyTaskStatusCollected,
                                          FyTaskStatusInProgress, "task status");
        tasks[task.taskid] = task;
    }
    // Half a group read up to a damaged page is not what the file holds: none is shown.
    if (query.failed()) tasks.clear();
    taskInfo[group] = std::move(tasks);
}

bool FyPublicData::setTaskInfo(int group, FyTaskBaseInfo task) {
    auto groupEntry = taskInfo.find(group);
    if (groupEntry == taskInfo.end()) return false;
    auto stored = groupEntry->second.find(task.taskid);
    if (stored == groupEntry->second.end()) return false;
    if (!database) return false;
    const std::string table = taskTableOrRefuse(group);
    if (table.empty()) return false;
    FySqlStatement update(database,
                          "update " + table + " set taskstatus = ? where tasktype = ? and taskid = ?");
    update.bind(1, task.taskstatus).bind(2, task.tasktype).bind(3, task.taskid);
    // Memory follows the file: a status that was not stored is not shown either.
    if (!update.executeUpdate()) return false;
    stored->second.taskstatus = task.taskstatus;
    return true;
}

void FyPublicData::checkTasks(int group, int value, bool report) {
    auto groupEntry = taskInfo.find(group);
    if (groupEntry == taskInfo.end()) return;
    FyTaskGroupInfo& tasks = groupEntry->second;
    const int size = static_cast<int>(tasks.size());
    for (int taskid = 0; taskid < size; ++taskid) {
        auto entry = tasks.find(taskid);
        if (entry == tasks.end()) continue;  // ids must run from 0; a gap is skipped, never invented
        const FyTaskBaseInfo& task = entry->second;
        if (task.taskstatus != FyTaskStatusInProgress || value < task.taskdestcount) continue;
        FyTaskBaseInfo completed = task;
        completed.taskstatus = FyTaskStatusCompleted;
        // Not stored, not completed: the next call with a value this high tries again.
        if (!setTaskInfo(group, completed)) continue;
        if (report) {
            char label[16];
            std::snprintf(label, sizeof label, "T_%02d_%02d", group, taskid);
            AdsManager::uploadEvent("TaskFinish", label);
        }
    }
}

// Visits the same task ids as the completion check and the task screen (0 .. size-1), so the
// badge never counts a reward that no screen offers.
int FyPublicData::getCompletedTaskCount() {
    int completed = 0;
    for (int group = 0; group < static_cast<int>(taskInfo.size()); ++group) {
        auto groupEntry = taskInfo.find(group);
        if (groupEntry == taskInfo.end()) continue;
        const FyTaskGroupInfo& tasks = groupEntry->second;
        for (int taskid = 0; taskid < static_cast<int>(tasks.size()); ++taskid) {
            auto entry = tasks.find(taskid);
            if (entry != tasks.end() && entry->second.taskstatus == FyTaskStatusCompleted) ++completed;
        }
    }
    return completed;
}
