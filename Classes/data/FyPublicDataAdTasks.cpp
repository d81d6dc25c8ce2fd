// FyPublicData: the advertisement tasks, kept in memory and written through to adtask.
#include <climits>
#include <string>

#include "data/FyPublicData.h"
#include "data/FySqlStatement.h"
#include "engine/base/Log.h"

namespace {

// The only column names ever formatted into an adtask statement.
int FyAdTaskBaseInfo::*intField(const std::string& field) {
    // Each string is both a column of adtask and a member of the record, so one lookup vets the
    // text for the SQL and picks the member to update. adTaskID is not listed, so a task's ID
    // cannot be changed through a field.
    if (field == "adTaskDestCount") return &FyAdTaskBaseInfo::adTaskDestCount;
    if (field == "adTaskCurrCount") return &FyAdTaskBaseInfo::adTaskCurrCount;
    if (field == "adTaskRewardType") return &FyAdTaskBaseInfo::adTaskRewardType;
    if (field == "adTaskRewardCount") return &FyAdTaskBaseInfo::adTaskRewardCount;
    if (field == "adTaskStatus") return &FyAdTaskBaseInfo::adTaskStatus;
    if (field == "adTaskSwitch") return &FyAdTaskBaseInfo::adTaskSwitch;
    return nullptr;
}

// The counterpart for text columns. No name is in both lists, so a null here means an int field or
// an unknown name.
std::string FyAdTaskBaseInfo::*textField(const std::string& field) {
    if (field == "adTaskNameCN") return &FyAdTaskBaseInfo::adTaskNameCN;
    if (field == "adTaskNameEN") return &FyAdTaskBaseInfo::adTaskNameEN;
    if (field == "adTaskDescCN") return &FyAdTaskBaseInfo::adTaskDescCN;
    if (field == "adTaskDescEN") return &FyAdTaskBaseInfo::adTaskDescEN;
    return nullptr;
}

// Called once the lookup for the caller's type has failed, and names the type the field does have.
// Passing "1" for adTaskStatus finds no text member, so this logs that the field is "int".
void logWrongType(const std::string& field) {
    if (intField(field)) {
        engine::log("Error: The type of the field \"%s\" in the adtask table is \"int\"", field.c_str());
    } else if (textField(field)) {
        engine::log("Error: The type of the field \"%s\" in the adtask table is \"string\"", field.c_str());
    } else {
        engine::log("Error: It is not exist the field \"%s\" in the adtask table", field.c_str());
    }
}

// One field of the task in memory and in its row; `member` is null for a field of the other
// type or none.
template <class Value>
bool storeAdTaskField(sqlite3* database, FyAdTaskBaseInfo* task, const std::string& field,
                      Value FyAdTaskBaseInfo::*member, const Value& value) {
    // An unknown task fails silently; a wrong field is logged even when there is no database.
    if (!task) return false;
    if (!member) {
        logWrongType(field);
        return false;
    }
    if (!database) return false;
    // The field name can be joined into the SQL because a non-null member proves it is one of the
    // ten listed names. The value and the ID are bound instead.
    FySqlStatement update(database, "update adtask set " + field + " = ? where adTaskID = ?");
    update.bind(1, value).bind(2, task->adTaskID);
    // Memory follows the file: what was not stored is not shown either.
    if (!update.executeUpdate()) return false;
    task->*member = value;
    return true;
}

}  // namespace

// Keys the list by position in ID order, not by adTaskID: IDs 3, 5 and 9 land at 0, 1 and 2.
// findAdTask depends on these keys running from 0 without a gap.
void FyPublicData::initAdTaskInfo() {
    if (!database) return;
    // The columns are read by number below, so their order in the table must stay as the indices 0
    // to 10 expect.
    FySqlStatement query(database, "select * from adtask order by adTaskID;");
    if (!query.prepared()) {
        engine::log("can't open statement: %s\n", query.error().c_str());
        return;
    }
    // Filled aside and moved over only after a complete read, so a failed reload leaves the
    // earlier list in place.
    FyAdTaskInfo loaded;
    for (int position = 0; query.step(); ++position) {
        FyAdTaskBaseInfo task;
        task.adTaskID = query.columnInt(0);
        task.adTaskNameCN = query.columnText(1);
        task.adTaskNameEN = query.columnText(2);
        task.adTaskDescCN = query.columnText(3);
        task.adTaskDescEN = query.columnText(4);
        // Out-of-range values take the fallback, not the nearest bound: a target of -5 reads as
        // INT_MAX, and a count of 2000000000 reads as 0 rather than 1000000000.
        task.adTaskDestCount = query.columnInt(5, 0, INT_MAX, INT_MAX, "ad task target");
        task.adTaskCurrCount = query.columnInt(6, 0, 1000000000, 0, "ad task count");
        task.adTaskRewardType = query.columnInt(7);
        task.adTaskRewardCount = query.columnInt(8, 0, INT_MAX, 0, "ad task reward");
        task.adTaskStatus = query.columnInt(9, 0, 2, 0, "ad task status");
        task.adTaskSwitch = query.columnInt(10);
        loaded[position] = task;
    }
    // Half a list read up to a damaged page is not what the file holds: none is shown.
    if (!query.failed()) adTaskInfo = std::move(loaded);
}

// The pointer leads into adTaskInfo itself, so writing through it changes the list; do not keep it
// across initAdTaskInfo, which replaces the list.
FyAdTaskBaseInfo* FyPublicData::findAdTask(int id) {
    const int size = static_cast<int>(adTaskInfo.size());
    for (int position = 0; position < size; ++position) {
        auto entry = adTaskInfo.find(position);
        if (entry != adTaskInfo.end() && entry->second.adTaskID == id) return &entry->second;
    }
    return nullptr;
}

bool FyPublicData::setAdTaskInfo(int id, const std::string& field, int value) {
    return storeAdTaskField(database, findAdTask(id), field, intField(field), value);
}

bool FyPublicData::setAdTaskInfo(int id, const std::string& field, const std::string& value) {
    return storeAdTaskField(database, findAdTask(id), field, textField(field), value);
}

bool FyPublicData::setAdTaskInfo(int id, const std::string& field, const char* value) {
    // A null pointer is stored as empty text, since std::string must not be built from null. The
    // explicit std::string also selects the text overload; passing the pointer on would call this
    // one again.
    return setAdTaskInfo(id, field, std::string(value ? value : ""));
}

// Without this overload a float would convert to int and be stored truncated.
bool FyPublicData::setAdTaskInfo(int id, const std::string& field, float) {
    if (!findAdTask(id)) return false;
    logWrongType(field);
    return false;
}

bool FyPublicData::setAdTaskInfo(const FyAdTaskBaseInfo& record) {
    // Looking the task up first keeps REPLACE from adding a row for an ID the list does not hold.
    FyAdTaskBaseInfo* task = findAdTask(record.adTaskID);
    if (!task) return false;
    if (!database) return false;
    // REPLACE writes a whole new row instead of editing the old one, so all eleven columns are
    // given; one left out would fall back to its default.
    FySqlStatement replace(
        database,
        "REPLACE INTO adtask (adTaskID, adTaskNameCN, adTaskNameEN, adTaskDescCN, adTaskDescEN, "
        "adTaskDestCount, adTaskCurrCount, adTaskRewardType, adTaskRewardCount, adTaskStatus, "
        "adTaskSwitch) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);");
    replace.bind(1, record.adTaskID)
        .bind(2, record.adTaskNameCN)
        .bind(3, record.adTaskNameEN)
        .bind(4, record.adTaskDescCN)
        .bind(5, record.adTaskDescEN)
        .bind(6, record.adTaskDestCount)
        .bind(7, record.adTaskCurrCount)
        .bind(8, record.adTaskRewardType)
        .bind(9, record.adTaskRewardCount)
        .bind(10, record.adTaskStatus)
        .bind(11, record.adTaskSwitch);
    if (!replace.execute()) return false;
    *task = record;
    return true;
}
