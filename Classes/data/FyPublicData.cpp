#include "data/FyPublicData.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

enum class DatabaseFile { Missing, Empty, Unreadable, Readable };

// Only a file that holds nothing may be replaced by the packaged copy; one that cannot be
// opened may still hold everything the player has.
DatabaseFile probeDatabaseFile(const std::string& path, std::string* reason) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT) return DatabaseFile::Missing;
        *reason = std::strerror(errno);
        return DatabaseFile::Unreadable;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = "not a regular file";
        return DatabaseFile::Unreadable;
    }
    if (info.st_size == 0) return DatabaseFile::Empty;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return DatabaseFile::Unreadable;
    }
    ::close(fd);
    return DatabaseFile::Readable;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Moves the file to the first free "<path>.corrupt-<n>", taking its journal along: a journal
// left behind would be played back into the fresh copy. The new name; empty on failure.
std::string setAsideDatabase(const std::string& path) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside) && !pathExists(aside + "-journal")) break;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    for (const char* companion : {"-journal", "-wal"}) {
        const std::string from = path + companion;
        if (pathExists(from) && std::rename(from.c_str(), (aside + companion).c_str()) != 0) {
            engine::log("FyPublicData: cannot set aside %s: %s", from.c_str(), std::strerror(errno));
        }
    }
    return aside;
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

    std::string reason;
    const DatabaseFile file = probeDatabaseFile(databasePath(), &reason);
    if (file == DatabaseFile::Unreadable) {
        // It may hold the player's progress (a restore with the wrong owner, no file handle
        // left): never replaced, never written; the game plays on defaults.
        engine::log(
            "FyPublicData: cannot read %s (%s); left as it is, the game runs on defaults and "
            "saves nothing",
            databasePath().c_str(), reason.c_str());
    } else {
        if (file != DatabaseFile::Readable) installPackagedDatabase();
        openDatabase();
    }

    const int versionCode = FyPrefs::read(FyPrefs::kVersionCode);
    engine::logDebug(">>>>>>>>>>>>>>>>>>nCurrVersionCode=%d", versionCode);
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

std::string FyPublicData::databasePath() {
    return engine::FileUtils::getInstance()->getWritablePath() + kDatabaseName;
}

void FyPublicData::installPackagedDatabase() {
    FyGameUtils::copyFile(kDatabaseName);
    FyPrefs::write(FyPrefs::kVersionCode, AdsManager::getVersionCode());
    FyPrefs::flush();
}

void FyPublicData::openDatabase() {
    const std::string path = databasePath();
    int result = sqlite3_open(path.c_str(), &database);
    // A failed open still leaves a handle; later statements fail on it and return defaults.
    if (result != SQLITE_OK) {
        engine::log("open database failture, errCode:%d\n", result);
        return;
    }
    std::string problem;
    switch (checkDatabase(&problem)) {
        case DatabaseHealth::Sound:
        case DatabaseHealth::Unknown:
            return;
        case DatabaseHealth::Damaged:
            // What still reads is the player's; statements that meet the damage are logged and
            // answer their defaults.
            engine::log("FyPublicData: %s is damaged (%s); kept, what cannot be read answers its default",
                        path.c_str(), problem.c_str());
            return;
        case DatabaseHealth::NotADatabase:
            break;
    }
    closeDatabase();
    const std::string aside = setAsideDatabase(path);
    if (aside.empty()) {
        engine::log(
            "FyPublicData: %s is not a database (%s); could not set it aside, the game runs on "
            "defaults",
            path.c_str(), problem.c_str());
        return;
    }
    engine::log("FyPublicData: %s is not a database (%s); set aside as %s", path.c_str(), problem.c_str(),
                aside.c_str());
    installPackagedDatabase();
    result = sqlite3_open(path.c_str(), &database);
    if (result != SQLITE_OK) engine::log("open database failture, errCode:%d\n", result);
}

// quick_check reads the schema and walks every page once (the file is some 70 KB), without
// the index cross-checks of a full integrity check.
FyPublicData::DatabaseHealth FyPublicData::checkDatabase(std::string* problem) {
    FySqlStatement check(database, "PRAGMA quick_check(1);");
    if (!check.prepared()) {
        *problem = check.error();
        const int code = sqlite3_errcode(database);
        // Without a readable schema no statement of the game can ever run on this file.
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? DatabaseHealth::NotADatabase
                                                               : DatabaseHealth::Unknown;
    }
    if (!check.step()) {
        *problem = check.error();
        return sqlite3_errcode(database) == SQLITE_CORRUPT ? DatabaseHealth::Damaged
                                                           : DatabaseHealth::Unknown;
    }
    *problem = check.columnText(0);
    return *problem == "ok" ? DatabaseHealth::Sound : DatabaseHealth::Damaged;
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
    engine::logDebug("FyPublicData::isExistTable('adtask')");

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
    if (result == SQLITE_OK) {
        result = executeFixed("commit;", &error);
        if (result != SQLITE_OK)
            engine::log("create table failture, errCode:%d, errInfo:%s\n", result, error.c_str());
    }
    if (result != SQLITE_OK) executeFixed("rollback;");

    executeFixed("detach database 'SourceDB';");
    // Attaching a file that the copy could not write creates it empty; remove that as well.
    std::remove(sourcePath.c_str());
}

int FyPublicData::getGold() {
    if (!database) return 0;
    FySqlStatement query(database, "select gold from config;");
    return query.step() ? query.columnInt(0) : 0;
}

bool FyPublicData::setGold(int gold) {
    if (!database) return false;
    FySqlStatement update(database, "update config set gold = ?");
    update.bind(1, gold);
    // The statement is expanded only when the trace is written.
    if (engine::logLevel() == engine::LogLevel::Debug)
        engine::logDebug("sql:%s", update.expandedSql().c_str());
    return update.execute();
}

bool FyPublicData::isMan(int heroIndex) const {
    return heroIndex >= 0 && heroIndex < 10 && manTable[heroIndex];
}
