#include "data/FyPublicData.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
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

// A file whose header names a file format newer than this SQLite writes (byte 18 the write
// version, byte 19 the read version; 1 rollback journal, 2 WAL) is no garbage: a newer
// program wrote it.
bool isNewerFileFormat(int fd) {
    unsigned char header[24] = {};
    if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return false;
    // The rest of a real header: a page size of 512..65536 (1 stands for 65536) and the three
    // payload fractions every version so far writes. Noise behind the magic text is no database.
    const unsigned pageSize = header[16] << 8 | header[17];
    const bool sizeOk = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    if (!sizeOk || header[21] != 64 || header[22] != 32 || header[23] != 32) return false;
    return header[18] > 2 || header[19] > 2;
}

// Only a file that holds nothing may be replaced by the packaged copy; one that cannot be
// opened, or not safely by this program, may still hold everything the player has.
DatabaseFile probeDatabaseFile(const std::string& path, std::string* reason) {
    struct stat link {};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
            // Whatever it pointed to (a card not mounted yet) may come back: never written over.
            *reason = "a symlink to nothing";
            return DatabaseFile::Unreadable;
        }
        if (error == ENOENT) return DatabaseFile::Missing;
        *reason = std::strerror(error);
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
    const bool newer = isNewerFileFormat(fd);
    ::close(fd);
    if (newer) {
        *reason = "written in a newer SQLite file format";
        return DatabaseFile::Unreadable;
    }
    return DatabaseFile::Readable;
}

bool pathExists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The version code the host gives when it cannot tell its own.
constexpr int kUnknownVersionCode = 10000;

// Moves the file to the first free "<path>.corrupt-<n>", taking its journal along: a journal
// left behind would be played back into the fresh copy. The new name; empty on failure.
std::string setAsideDatabase(const std::string& path) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path + ".corrupt-" + std::to_string(n);
        if (!pathExists(aside) && !pathExists(aside + "-journal")) break;
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0) return {};
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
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
    // A fresh game's flags are clear (a match living now sees them so too).
    ballLanded = false;
    hitLocked = false;
    for (int hero = 0; hero < 10; ++hero) manTable[hero] = hero % 2 == 1;
    randomEquip();

    std::string reason;
    DatabaseFile file = probeDatabaseFile(databasePath(), &reason);
    const int storedVersion = FyPrefs::read(FyPrefs::kVersionCode);
    const int ownVersion = AdsManager::getVersionCode();
    if (file == DatabaseFile::Readable && ownVersion != kUnknownVersionCode && storedVersion > ownVersion) {
        // Its tables may mean something this version does not know; a downgrade must not
        // reset or rewrite the progress the newer version keeps there.
        reason = "prepared by version " + std::to_string(storedVersion) + " of the game, this is " +
                 std::to_string(ownVersion);
        file = DatabaseFile::Unreadable;
    }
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
            useWriteAheadLog();
            restoreConfigRow();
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
    if (result != SQLITE_OK) {
        engine::log("open database failture, errCode:%d\n", result);
        return;
    }
    useWriteAheadLog();
}

// See the class comment for what WAL with synchronous=NORMAL keeps through a kill and a power
// cut. A folder that cannot hold the -wal file keeps the rollback journal; nothing else changes.
void FyPublicData::useWriteAheadLog() {
    // An empty file (no packaged copy to start from) stays empty, so the next start copies again.
    {
        FySqlStatement tables(database, "select count(*) from sqlite_master;");
        if (!tables.step() || tables.columnInt(0) == 0) return;
    }
    std::string answer;
    {
        FySqlStatement mode(database, "PRAGMA journal_mode=WAL;");
        answer = mode.step() ? mode.columnText(0) : mode.error();
    }
    if (answer != "wal") engine::log("FyPublicData: the database stays in %s journal mode", answer.c_str());
    std::string error;
    if (executeFixed("PRAGMA synchronous=NORMAL;", &error) != SQLITE_OK) {
        engine::log("FyPublicData: cannot set synchronous=NORMAL: %s", error.c_str());
    }
}

void FyPublicData::restoreConfigRow() {
    {
        FySqlStatement count(database, "select count(*) from config;");
        if (!count.step() || count.columnInt(0) > 0) return;
    }
    // The packaged copy holds the defaults: its balance and the items a new player wears.
    long long values[7] = {0, 0, 0, 0, 0, 0, 0};
    const std::string packaged = engine::FileUtils::getInstance()->fullPathForFilename(kDatabaseName);
    sqlite3* source = nullptr;
    bool fromPackage = false;
    if (!packaged.empty() &&
        sqlite3_open_v2(packaged.c_str(), &source, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        FySqlStatement row(source, "select gold, hat, clothes, pants, shoes, racket, hero from config;");
        if (row.step()) {
            for (int column = 0; column < 7; ++column)
                values[column] = row.columnInt(column, 0, INT_MAX, 0, "default");
            fromPackage = true;
        }
    }
    sqlite3_close(source);
    FySqlStatement insert(
        database,
        "insert into config (gold, hat, clothes, pants, shoes, racket, hero) values (?, ?, ?, ?, ?, ?, ?);");
    for (int column = 0; column < 7; ++column) insert.bind(column + 1, values[column]);
    const bool restored = insert.execute();
    engine::log("FyPublicData: the config table had no row; %s from the %s (gold %lld)",
                restored ? "restored" : "could not restore it",
                fromPackage ? "packaged defaults" : "zero defaults", values[0]);
}

bool FyPublicData::storeTogether(bool (*work)(void* context), void* context) {
    if (!database) return false;
    std::string error;
    if (executeFixed("begin immediate;", &error) != SQLITE_OK) {
        engine::log("FyPublicData: cannot begin a transaction: %s", error.c_str());
        return false;
    }
    if (work(context)) {
        if (executeFixed("commit;", &error) == SQLITE_OK) return true;
        engine::log("FyPublicData: commit failed, nothing of it stored: %s", error.c_str());
    }
    // A failed commit may already have ended the transaction; then this only reports that.
    if (!sqlite3_get_autocommit(database)) executeFixed("rollback;");
    return false;
}

bool FyPublicData::checkpointFile(const std::string& path) {
    sqlite3* db = nullptr;
    bool done = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // A connection finds the log only once it has read the file; before that a checkpoint
        // has nothing to fold in.
        {
            FySqlStatement read(db, "select count(*) from sqlite_master;");
            read.step();
        }
        int logFrames = -1;
        int checkpointed = -1;
        done = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames,
                                         &checkpointed) == SQLITE_OK;
        if (!done) engine::log("FyPublicData: cannot checkpoint %s: %s", path.c_str(), sqlite3_errmsg(db));
    }
    // Closing the last connection also removes an emptied -wal file.
    sqlite3_close(db);
    return done;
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
    int result = SQLITE_OK;
    {
        const FySqlStatement::WriteTimer timer;
        result = sqlite3_exec(database, sql, nullptr, nullptr, &message);
    }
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
    return query.step() ? query.columnIntClamped(0, 0, INT_MAX, "gold") : 0;
}

bool FyPublicData::readGold(int* gold) {
    *gold = 0;
    if (!database) return false;
    FySqlStatement query(database, "select gold from config;");
    if (!query.step()) {
        if (!query.failed()) engine::log("FyPublicData: the config table has no row; no balance to read");
        return false;
    }
    *gold = query.columnIntClamped(0, 0, INT_MAX, "gold");
    return true;
}

bool FyPublicData::setGold(int gold) {
    if (!database) return false;
    FySqlStatement update(database, "update config set gold = ?");
    update.bind(1, gold < 0 ? 0 : gold);
    // The statement is expanded only when the trace is written.
    if (engine::logLevel() == engine::LogLevel::Debug)
        engine::logDebug("sql:%s", update.expandedSql().c_str());
    return update.executeUpdate();
}

bool FyPublicData::isMan(int heroIndex) const {
    return heroIndex >= 0 && heroIndex < 10 && manTable[heroIndex];
}
