#pragma once

#include <map>
#include <string>

// One row of the adtask table; fields in column order.
struct FyAdTaskBaseInfo {
    int adTaskID = 0;
    std::string adTaskNameCN;
    std::string adTaskNameEN;
    std::string adTaskDescCN;
    std::string adTaskDescEN;
    int adTaskDestCount = 0;    // ad clicks needed
    int adTaskCurrCount = 0;    // ad clicks counted today
    int adTaskRewardType = 0;   // passed on, never interpreted
    int adTaskRewardCount = 0;  // coins
    int adTaskStatus = 0;       // 0 counting, 1 reward waiting, 2 collected
    int adTaskSwitch = 0;       // 0 disabled
};

// Ad tasks by position (0, 1, ... in ascending adTaskID).
using FyAdTaskInfo = std::map<int, FyAdTaskBaseInfo>;
