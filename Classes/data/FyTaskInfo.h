#pragma once

#include <map>
#include <string>

// One task row; fields in the order of the table's columns.
struct FyTaskBaseInfo {
    int taskid = 0;
    int tasktype = 0;
    int taskdestcount = 0;    // counter value that completes the task
    int taskrewardcount = 0;  // coins
    std::string taskdesccn;
    std::string taskdescen;
    int taskstatus = 0;  // see FyTaskStatus
};

enum FyTaskStatus {
    FyTaskStatusInProgress = 0,
    FyTaskStatusCompleted = 1,  // reward waiting
    FyTaskStatusCollected = 2,
};

// Tasks of one group by taskid (consecutive from 0), and the groups by number.
using FyTaskGroupInfo = std::map<int, FyTaskBaseInfo>;
using FyTaskInfo = std::map<int, FyTaskGroupInfo>;

inline constexpr int kFyTaskGroupCount = 9;

// The groups, one per kind of progress; each is also the number of its table tasklist_NN.
enum FyTaskGroup {
    FyTaskGroupUnlockCharacter = 0,
    FyTaskGroupUnlockEquipment = 1,
    FyTaskGroupUnlockAICharacter = 2,
    FyTaskGroupScore = 3,
    FyTaskGroupCoins = 4,
    FyTaskGroupJumpToHitBall = 5,
    FyTaskGroupSkillToHitBall = 6,
    FyTaskGroupWinBall = 7,
    FyTaskGroupLoseBall = 8,
};
