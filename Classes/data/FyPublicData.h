#pragma once

#include <string>

#include "data/FyAdTaskInfo.h"
#include "data/FyEquipInfo.h"
#include "data/FyMatchFlag.h"
#include "data/FyTaskInfo.h"
#include "engine/base/Ref.h"

struct sqlite3;

// The game's persistent data: the database "badminton.db" in the writable directory
// (copied from the resources on first start, upgraded when it comes from an older
// version), the task and ad-task lists held in memory, and a few values the screens share.
// A Ref so that the scheduler may target it. Used on the main thread only.
//
// Only a missing or empty file is replaced by the packaged copy. One that cannot be opened is
// left alone (the game then runs on defaults and writes nothing); one that is not a database
// is set aside as "badminton.db.corrupt-<n>". One this program cannot read safely (a newer
// SQLite file format, a newer version of the game, a symlink to nothing) is left untouched and
// the game runs on defaults without writing. Writes return true once the file holds the change
// (an UPDATE must change a row), else false with a log line, and the records in memory stay
// what the file holds. Whole numbers are read as 64-bit and bounded where they are read.
//
// The file is kept in WAL mode with synchronous=NORMAL: a commit is appended to the -wal file
// and synced only at checkpoints. A killed program loses nothing that was committed (the
// system still holds what was written, and the next open replays the log); a power cut or a
// system crash may lose the last commits before a checkpoint, but never leaves a torn or
// half-applied transaction. One fsync per checkpoint instead of several per commit.
class FyPublicData : public engine::Ref {
public:
    static FyPublicData* getInstance();
    // Drops its timers, closes the database; the next getInstance starts afresh.
    static void releaseInstance();

    // --- database and config row ---------------------------------------------------------
    bool isExistTable(const std::string& name);
    // Gives an older database the adtask table of the packaged one; nothing else changes.
    void updateVersion10200();
    // The balance, read as 64-bit: a stored value outside 0..2^31-1 reads as its nearest bound
    // (logged); 0 without database.
    int getGold();
    // The same, false when the balance could not be read at all (its row missing, a failed step).
    bool readGold(int* gold);
    bool setGold(int gold);
    bool isOpen() const { return database != nullptr; }
    // Runs `work` as one transaction: true once the commit stored everything it wrote; when
    // `work` answers false or the commit fails, all of it is rolled back and the answer is false.
    bool storeTogether(bool (*work)(void* context), void* context);
    template <class Work>
    bool storeTogether(Work&& work) {
        return storeTogether([](void* context) { return (*static_cast<Work*>(context))(); }, &work);
    }
    // Folds the -wal file of the database at `path` back into it, so the file alone is whole
    // (a recording embeds it that way). False when it cannot be opened or checkpointed.
    static bool checkpointFile(const std::string& path);

    void setScore(int value) { score = value; }
    int getScore() const { return score; }
    void setBackGroundIndex(int index) { backGroundIndex = index; }
    int getBackGroundIndex() const { return backGroundIndex; }
    bool isMan(int heroIndex) const;

    // --- equipment (type: FyEquipType; index: 0-based item) -----------------------------
    bool isLock(int type, int index);
    bool unLock(int type, int index);
    int equipCount(int type);
    int getUnlockEquipCount(int type);
    int getLockEquipCount(int type);
    // The 1-based ID of the first locked item; 0 when none is (or on failure), -1 without database.
    int getLockEquipment(int type);
    // The item's row, valid until the next call; null when it cannot be read.
    FyEquipInfo* getEquipInfo(int type, int index);
    bool setCheckedEquip(bool isPlayer, int type, int index);
    int getCheckedEquip(bool isPlayer, int type);
    FyEquipment* getPlayerEquipment(bool isPlayer);
    // Sums of the worn items (speed scaled by 0.18), valid until the next call.
    FyPlayerProperty* getPlayerProperty(bool isPlayer);
    // Draws the opponent's items from the range its progress ("Unlock2") allows.
    void randomEquip();

    // --- tasks ---------------------------------------------------------------------------
    void initTaskInfo();
    void getTaskInfo(int group);
    // Stores the task's status (only the status) for the task of the same taskid.
    bool setTaskInfo(int group, FyTaskBaseInfo task);
    // Each marks every task of the group whose target `value` reaches as completed, stores
    // it and reports "TaskFinish" to the host; the names say which counter the caller reports.
    // A task that could not be stored stays in progress, unreported, and completes at a later call.
    void setUnlockCharacter(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setUnlockEquipment(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setUnlockAICharacter(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setCoinsStatus(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setSkillToHitBallStatus(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setJumpToHitBallStatus(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setScoreStatus(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setLoseBallStatus(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    void setWinBallStatus(FyTaskGroup group, int value) { checkTasks(group, value, true); }
    // The same completion without the report.
    void setTaskCount(FyTaskGroup group, int value) { checkTasks(group, value, false); }
    int getCompletedTaskCount();

    // --- ad tasks ------------------------------------------------------------------------
    void initAdTaskInfo();
    bool setAdTaskInfo(int id, const std::string& field, int value);
    bool setAdTaskInfo(int id, const std::string& field, const std::string& value);
    bool setAdTaskInfo(int id, const std::string& field, const char* value);
    // There are no real fields: only reports the type error (false).
    bool setAdTaskInfo(int id, const std::string& field, float value);
    // Replaces the whole record of the task with the same adTaskID.
    bool setAdTaskInfo(const FyAdTaskBaseInfo& record);

    // --- shared values -------------------------------------------------------------------
    int playerSkillAnim = 0;  // hero whose skill animations are loaded for the player
    int aiSkillAnim = 0;      // ... and for the opponent
    // The match flags, kept by the match while one lives.
    FyMatchFlag ballLanded{
        &FyMatchFlags::ballLanded};  // the shuttlecock touched the floor: the rally is decided
    FyMatchFlag hitLocked{&FyMatchFlags::hitLocked};  // a hit is being carried out
    FyTaskInfo taskInfo;
    FyAdTaskInfo adTaskInfo;

private:
    FyPublicData();
    ~FyPublicData() override;
    enum class DatabaseHealth { Sound, Damaged, NotADatabase, Unknown };
    // The config row the game reads its balance and worn items from; put back from the
    // packaged copy when it is missing.
    void restoreConfigRow();
    void useWriteAheadLog();
    static std::string databasePath();
    // Copies the packaged database into place and records the version that prepared it.
    static void installPackagedDatabase();
    // Opens the file; one that is not a database is set aside and the packaged copy opened.
    void openDatabase();
    DatabaseHealth checkDatabase(std::string* problem);
    void closeDatabase();
    // Runs fixed SQL text; the SQLite result code, with its message in *error.
    int executeFixed(const char* sql, std::string* error = nullptr);
    void checkTasks(int group, int value, bool report);
    FyAdTaskBaseInfo* findAdTask(int id);

    int score = 0;
    int backGroundIndex = 0;
    bool manTable[10];
    FyEquipInfo equipInfo;
    FyEquipment playerEquipment;
    FyEquipment aiEquipment;
    FyPlayerProperty playerProperty;
    sqlite3* database = nullptr;
};
