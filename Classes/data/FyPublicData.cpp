#include "data/FyPublicData.h"

#include <sqlite3.h>

#include <cstdio>

#include "FyGameUtils.h"
#include "data/FyPreferenceKeys.h"
#include "data/FySqlStatement.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "shell/AdsManager.h"

namespace {

FyPublicData* s_instance = nullptr;

constexpr const char* kDatabaseName = "badminton.db";
// A fresh packaged copy, attached while an old database is upgraded.
constexpr const char* kUpgradeSourceName = "badminton1.db";

constexpr const char* kCreateAdTaskTable =
    "CREATE TABLE IF NOT EXISTS 'adtask' ("
    "'adTaskID'  INTEGER NOT NULL,"
    "'adTaskNameCN'  TEXT,"
    "'adTaskNameEN'  TEXT,"
    "'adTaskDescCN'  TEXT,"
    "'adTaskDescEN'  TEXT,"
    "'adTaskDestCount'  INTEGER,"
    "'adTaskCurrCount'  INTEGER,"
    "'adTaskRewardType'  INTEGER,"
    "'adTaskRewardCount'  INTEGER,"
    "'adTaskStatus'  INTEGER,"
    "'adTaskSwitch'  INTEGER,"
    "PRIMARY KEY ('adTaskID' ASC)"
    ");";

// Databases prepared by these versions may lack the adtask table.
bool mayNeedUpgrade(int versionCode) {
    return versionCode == 10000 || versionCode == 10100 || versionCode == 10101;
}

}  // namespace

FyPublicData* FyPublicData::getInstance() {
    if (!s_instance) s_instance = new FyPublicData();
    return s_instance;
}

void FyPublicData::releaseInstance() {
    if (!s_instance) return;
    FyPublicData* data = s_instance;
    s_instance = nullptr;
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(data);
    // Closed here as well, in case something still holds a reference.
    data->closeDatabase();
    data->release();
}

FyPublicData::FyPublicData() {
    for (int hero = 0; hero < 10; ++hero) manTable[hero] = hero % 2 == 1;
    randomEquip();

    if (!FyGameUtils::isFileExist(kDatabaseName)) {
        FyGameUtils::copyFile(kDatabaseName);
        FyPrefs::write(FyPrefs::kVersionCode, AdsManager::getVersionCode());
        FyPrefs::flush();
    }
    openDatabase();

    const int versionCode = FyPrefs::read(FyPrefs::kVersionCode);
    engine::log(">>>>>>>>>>>>>>>>>>nCurrVersionCode=%d", versionCode);
    if (mayNeedUpgrade(versionCode)) {
        updateVersion10200();
        // An upgrade that could not finish (no packaged copy, a full disk) is tried again at
        // the next start instead of being recorded as done.
        if (isExistTable("adtask")) {
            FyPrefs::write(FyPrefs::kVersionCode, AdsManager::getVersionCode());
            FyPrefs::flush();
        }
    }

    initTaskInfo();
    initAdTaskInfo();
}

FyPublicData::~FyPublicData() {
    closeDatabase();
}

void FyPublicData::openDatabase() {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + kDatabaseName;
    const int result = sqlite3_open(path.c_str(), &database);
    // A failed open still leaves a handle; later statements fail on it and return defaults.
    if (result != SQLITE_OK) engine::log("open database failture, errCode:%d\n", result);
}

void FyPublicData::closeDatabase() {
    if (!database) return;
    sqlite3_close(database);
    database = nullptr;
}

int FyPublicData::executeFixed(const char* sql, std::string* error) {
    char* message = nullptr;
    const int result = sqlite3_exec(database, sql, nullptr, nullptr, &message);
    if (error) *error = message ? message : "";
    sqlite3_free(message);
    return result;
}

bool FyPublicData::isExistTable(const std::string& name) {
    if (!database) return false;
    FySqlStatement query(database, "select count(*) from sqlite_master where type='table' and name = ?");
    query.bind(1, name);
    return query.step() && query.columnInt(0) > 0;
}

void FyPublicData::updateVersion10200() {
    if (!database || isExistTable("adtask")) return;
    engine::log("FyPublicData::isExistTable('adtask')");

    FyGameUtils::deleteFile(kUpgradeSourceName);
    FyGameUtils::copyFile(kDatabaseName, kUpgradeSourceName);
    const std::string sourcePath = engine::FileUtils::getInstance()->getWritablePath() + kUpgradeSourceName;
    {
        FySqlStatement attach(database, "attach database ? as SourceDB");
        attach.bind(1, sourcePath).execute();
    }

    // One transaction, so that a copy that fails leaves no empty table behind to make the
    // next start believe the upgrade was done.
    executeFixed("begin;");
    std::string error;
    int result = executeFixed(kCreateAdTaskTable, &error);
    if (result != SQLITE_OK)
        engine::log("create table failture, errCode:%d, errInfo:%s\n", result, error.c_str());
    if (result == SQLITE_OK) {
        result = executeFixed("replace into adtask select * from SourceDB.adtask;", &error);
        if (result != SQLITE_OK)
            engine::log("create table failture, errCode:%d, errInfo:%s\n", result, error.c_str());
    }
    executeFixed(result == SQLITE_OK ? "commit;" : "rollback;");

    executeFixed("detach database 'SourceDB';");
    // Attaching a file that the copy could not write creates it empty; remove that as well.
    std::remove(sourcePath.c_str());
}

int FyPublicData::getGold() {
    if (!database) return 0;
    FySqlStatement query(database, "select gold from config;");
    return query.step() ? query.columnInt(0) : 0;
}

void FyPublicData::setGold(int gold) {
    if (!database) return;
    FySqlStatement update(database, "update config set gold = ?");
    update.bind(1, gold);
    engine::log("sql:%s", update.expandedSql().c_str());
    update.execute();
}

bool FyPublicData::isMan(int heroIndex) const {
    return heroIndex >= 0 && heroIndex < 10 && manTable[heroIndex];
}
