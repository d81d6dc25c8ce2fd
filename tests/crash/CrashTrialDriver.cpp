// The program the crash trials kill. It saves through the game's own FyPublicData and settings
// store, and keeps a journal of its own on standard output:
//
//   try <key> <value>    written before a save starts
//   ok <key> <value>     written once the save returned success (committed or flushed)
//   seen <key> <value>   written by a check: what a restart found, now known to be on disk
//
//   crash_trial_driver write DATA RES TRIAL    saves until it is killed
//   crash_trial_driver check DATA RES JOURNAL  restarts on DATA and compares with JOURNAL;
//                                              exit 0 when nothing was lost and every file opens
//   crash_trial_driver ledgerwrite DATA RES TRIAL    buys items and collects rewards through the
//                                                    ledger until it is killed
//   crash_trial_driver ledgercheck DATA RES JOURNAL  restarts on DATA: exit 0 when the balance
//                                                    agrees with what was bought and collected
//
// Keys: "gold", "pref0".."pref2" (integer settings), "ad1".."ad4" (an ad task's count),
// "shoes" (the worn shoes), "unlock<type>.<index>" (value 1: an item unlocked for good).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/FyEquipType.h"
#include "data/FyLedger.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "shell/AdsManager.h"
#include "shell/DesktopHost.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPrefKeys = 3;
constexpr int kAdTasks = 4;
// Values grow with the trial, so a value from an older run can never pass for a newer one.
constexpr int kWritesPerTrial = 100000;

std::vector<std::string> g_log;

// One line, one write(2): the line is in the journal as soon as the call returns, whatever
// kills the process next.
void journal(const char* kind, const std::string& key, int value) {
    const std::string line = std::string(kind) + " " + key + " " + std::to_string(value) + "\n";
    if (::write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) std::_Exit(3);
}

void useFolders(const std::string& data, const std::string& res) {
    engine::FileUtils::getInstance()->setSearchPaths({res});
    engine::FileUtils::getInstance()->setWritablePath(data);
    AdsManager::setHost(std::make_unique<DesktopHost>());
}

std::string prefKey(int k) {
    return "CrashTrialValue" + std::to_string(k);
}

// Runs one save and journals it; false ends the trial (a save that fails is no crash).
bool saveOne(FyPublicData* data, int value) {
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    switch (lrand48() % 5) {
        case 0:
            journal("try", "gold", value);
            if (!data->setGold(value)) return false;
            journal("ok", "gold", value);
            return true;
        case 1: {
            const int k = static_cast<int>(lrand48() % kPrefKeys);
            const std::string key = "pref" + std::to_string(k);
            journal("try", key, value);
            prefs->setIntegerForKey(prefKey(k), value);
            if (!prefs->flush()) return false;
            journal("ok", key, value);
            return true;
        }
        case 2: {
            const int id = 1 + static_cast<int>(lrand48() % kAdTasks);
            const std::string key = "ad" + std::to_string(id);
            journal("try", key, value);
            if (!data->setAdTaskInfo(id, "adTaskCurrCount", value)) return false;
            journal("ok", key, value);
            return true;
        }
        case 3: {
            const int shoes = value % 23;
            journal("try", "shoes", shoes);
            if (!data->setCheckedEquip(true, FyEquipTypeShoes, shoes)) return false;
            journal("ok", "shoes", shoes);
            return true;
        }
        default: {
            const int type = static_cast<int>(lrand48() % kFyEquipItemKinds);
            const int index = static_cast<int>(lrand48() % 10);
            const std::string key = "unlock" + std::to_string(type) + "." + std::to_string(index);
            journal("try", key, 1);
            if (!data->unLock(type, index)) return false;
            journal("ok", key, 1);
            return true;
        }
    }
}

int writeUntilKilled(const std::string& data, const std::string& res, int trial) {
    useFolders(data, res);
    srand48(trial);
    FyPublicData* database = FyPublicData::getInstance();
    for (int i = 0; i < kWritesPerTrial; ++i) {
        if (!saveOne(database, trial * kWritesPerTrial + i)) {
            std::fprintf(stderr, "crash trial %d: save %d failed\n", trial, i);
            return 2;
        }
    }
    return 0;
}

// What the journal says each key must hold after a restart: the last value that was saved,
// or the one whose save was cut short after it.
struct Expectation {
    bool saved = false;
    int value = 0;
    bool inFlight = false;
    int inFlightValue = 0;
};

std::map<std::string, Expectation> readJournal(const std::string& path) {
    std::map<std::string, Expectation> keys;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (in.eof()) break;  // a last line without its end was cut short
        std::istringstream fields(line);
        std::string kind;
        std::string key;
        int value = 0;
        if (!(fields >> kind >> key >> value)) continue;
        Expectation& expected = keys[key];
        if (kind == "try") {
            expected.inFlight = true;
            expected.inFlightValue = value;
        } else {
            expected.saved = true;
            expected.value = value;
            expected.inFlight = false;
        }
    }
    return keys;
}

int valueOnDisk(FyPublicData* data, const std::string& key) {
    if (key == "gold") return data->getGold();
    if (key == "shoes") return data->getCheckedEquip(true, FyEquipTypeShoes);
    if (key.rfind("pref", 0) == 0) {
        return engine::UserDefault::getInstance()->getIntegerForKey(prefKey(std::stoi(key.substr(4))), -1);
    }
    if (key.rfind("ad", 0) == 0) {
        const int id = std::stoi(key.substr(2));
        for (const auto& [position, task] : data->adTaskInfo) {
            if (task.adTaskID == id) return task.adTaskCurrCount;
        }
        return -1;
    }
    if (key.rfind("unlock", 0) == 0) {
        const size_t dot = key.find('.');
        return data->isLock(std::stoi(key.substr(6, dot - 6)), std::stoi(key.substr(dot + 1))) ? 0 : 1;
    }
    return -1;
}

bool loggedAny(const std::vector<std::string>& texts) {
    for (const std::string& line : g_log) {
        for (const std::string& text : texts) {
            if (line.find(text) != std::string::npos) {
                std::fprintf(stderr, "file trouble: %s\n", line.c_str());
                return true;
            }
        }
    }
    return false;
}

bool integrityOk(const std::string& path) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check;", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(check, 0);
            ok = text && std::string(reinterpret_cast<const char*>(text)) == "ok";
        }
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    if (!ok) std::fprintf(stderr, "file trouble: %s fails its integrity check\n", path.c_str());
    return ok;
}

int checkAfterRestart(const std::string& data, const std::string& res, const std::string& journalPath) {
    engine::setLogSink([](const std::string& line) { g_log.push_back(line); });
    useFolders(data, res);
    FyPublicData* database = FyPublicData::getInstance();
    engine::UserDefault::getInstance()->hasKey("");  // reads the settings file now

    bool filesOpen = !loggedAny({"is not a database", "is damaged", "cannot read", "cannot open",
                                 "open database failture", "statement failed", "set aside"});
    for (const auto& entry : fs::directory_iterator(data)) {
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
            std::fprintf(stderr, "file trouble: %s was set aside\n", entry.path().c_str());
            filesOpen = false;
        }
    }
    if (fs::exists(fs::path(data) / "badminton.db")) {
        // After the open above, which has rolled back any transaction the kill cut short.
        filesOpen = integrityOk((fs::path(data) / "badminton.db").string()) && filesOpen;
    }

    int losses = 0;
    int keys = 0;
    for (const auto& [key, expected] : readJournal(journalPath)) {
        const int found = valueOnDisk(database, key);
        const bool asSaved = expected.saved && found == expected.value;
        const bool asCutShort = expected.inFlight && found == expected.inFlightValue;
        // Never saved and cut short: the key may still hold what the packaged files hold.
        const bool untouched = !expected.saved && expected.inFlight;
        if (!asSaved && !asCutShort && !untouched) {
            std::fprintf(
                stderr, "LOST %s: found %d, saved %d%s\n", key.c_str(), found, expected.value,
                expected.inFlight ? (", in flight " + std::to_string(expected.inFlightValue)).c_str() : "");
            ++losses;
        } else if (expected.inFlight) {
            // From now on this value is known to be on disk.
            journal("seen", key, found);
        }
        ++keys;
    }
    FyPublicData::releaseInstance();
    std::fprintf(stderr, "checked %d keys: %d lost, files %s\n", keys, losses,
                 filesOpen ? "open" : "in trouble");
    return losses == 0 && filesOpen ? 0 : 1;
}

// --- the ledger: a purchase or a reward is whole or absent ---------------------------------------
//
// Whatever a kill leaves, the packaged balance plus every reward collected minus every price paid
// must be the balance stored: a purchase half done (unlocked, coins untaken) or a reward half
// collected (coins paid, still collectable) breaks it.

struct LedgerState {
    long long gold = 0;
    long long pricesPaid = 0;        // items unlocked that the packaged copy has locked
    long long rewardsCollected = 0;  // tasks and ad tasks collected that the packaged copy has not
};

std::vector<std::string> rowsOf(sqlite3* db, const std::string& sql) {
    std::vector<std::string> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            rows.push_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    sqlite3_finalize(statement);
    return rows;
}

long long sumOf(sqlite3* db, const std::string& sql) {
    const std::vector<std::string> rows = rowsOf(db, sql);
    return rows.empty() || rows[0].empty() ? 0 : std::stoll(rows[0]);
}

// Reads the player's database with the packaged one attached as "pkg".
bool readLedger(const std::string& path, const std::string& packaged, LedgerState* state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, ("attach database '" + packaged + "' as pkg").c_str(), nullptr, nullptr, nullptr);
    state->gold = sumOf(db, "select gold from config");
    for (const char* table : {"hat", "clothes", "pants", "shoes", "racket"}) {
        const std::string t = table;
        state->pricesPaid += sumOf(db, "select sum(a.price) from main." + t + " a join pkg." + t +
                                           " b on a.ID = b.ID where a.lock = 0 and b.lock = 1");
    }
    for (int group = 0; group < 9; ++group) {
        char t[16];
        std::snprintf(t, sizeof t, "tasklist_%02d", group);
        state->rewardsCollected +=
            sumOf(db, std::string("select sum(b.taskrewardcount) from main.") + t + " a join pkg." + t +
                          " b on a.taskid = b.taskid where a.taskstatus = 2 and b.taskstatus <> 2");
    }
    state->rewardsCollected +=
        sumOf(db,
              "select sum(b.adTaskRewardCount) from main.adtask a join pkg.adtask b on "
              "a.adTaskID = b.adTaskID where a.adTaskStatus = 2 and b.adTaskStatus <> 2");
    sqlite3_close(db);
    return true;
}

// A copy of the packaged database beside the data folder, which the trials attach and read: the
// resource folder itself is shared with every other test and never locked from here.
std::string packagedCopy(const std::string& data, const std::string& res) {
    const std::string copy = (fs::path(data).parent_path() / "packaged-copy.db").string();
    std::error_code error;
    if (!fs::exists(copy, error)) {
        const std::string partial = copy + ".part";
        fs::copy_file(res + "/badminton.db", partial, fs::copy_options::overwrite_existing, error);
        fs::rename(partial, copy, error);
    }
    return copy;
}

long long packagedGold(const std::string& packaged) {
    sqlite3* db = nullptr;
    long long gold = -1;
    if (sqlite3_open_v2(packaged.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        gold = sumOf(db, "select gold from config");
    }
    sqlite3_close(db);
    return gold;
}

// Puts items, tasks and ad tasks back as packaged and the balance with them, in one transaction
// of its own connection, so that the trials never run out of things to buy and collect.
void rewind(const std::string& path, const std::string& packaged) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    std::string sql = "attach database '" + packaged + "' as pkg; begin immediate;";
    for (const char* table : {"hat", "clothes", "pants", "shoes", "racket"}) {
        const std::string t = table;
        sql += "update main." + t + " set lock = (select lock from pkg." + t + " b where b.ID = main." + t +
               ".ID);";
    }
    for (int group = 0; group < 9; ++group) {
        char t[16];
        std::snprintf(t, sizeof t, "tasklist_%02d", group);
        sql += std::string("update main.") + t + " set taskstatus = (select taskstatus from pkg." + t +
               " b where b.taskid = main." + t + ".taskid);";
    }
    sql +=
        "update main.adtask set adTaskStatus = (select adTaskStatus from pkg.adtask b where b.adTaskID = "
        "main.adtask.adTaskID);";
    sql += "update main.config set gold = (select gold from pkg.config); commit;";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::_Exit(4);
    sqlite3_close(db);
}

int ledgerUntilKilled(const std::string& data, const std::string& res, int trial) {
    useFolders(data, res);
    srand48(trial);
    const std::string packaged = packagedCopy(data, res);
    const std::string path = data + "/badminton.db";
    FyPublicData* ledger = FyPublicData::getInstance();
    for (int i = 0; i < kWritesPerTrial; ++i) {
        const int value = trial * kWritesPerTrial + i;
        switch (lrand48() % 8) {
            case 0:
            case 1:
            case 2: {
                const int type = static_cast<int>(lrand48() % kFyEquipItemKinds);
                const int index = static_cast<int>(lrand48() % (type == FyEquipTypeRacket ? 10 : 23));
                int balance = 0;
                journal("try", "buy", value);
                if (FyLedger::buyItem(type, index, &balance) == FyLedger::Purchase::NotStored) return 2;
                journal("ok", "buy", value);
                break;
            }
            case 3:
            case 4: {
                const auto group = static_cast<FyTaskGroup>(lrand48() % kFyTaskGroupCount);
                ledger->setTaskCount(group, 1000000000);
                const int size = static_cast<int>(ledger->taskInfo[group].size());
                if (size == 0) break;
                journal("try", "task", value);
                FyLedger::collectTask(group, static_cast<int>(lrand48() % size));
                journal("ok", "task", value);
                break;
            }
            case 5:
            case 6: {
                if (ledger->adTaskInfo.empty()) break;
                const auto& task =
                    ledger->adTaskInfo[static_cast<int>(lrand48() % ledger->adTaskInfo.size())];
                const int id = task.adTaskID;
                if (task.adTaskStatus == 0) ledger->setAdTaskInfo(id, "adTaskStatus", 1);
                journal("try", "adtask", value);
                FyLedger::collectAdTask(id);
                journal("ok", "adtask", value);
                break;
            }
            default:
                if (lrand48() % 8 != 0) break;
                FyPublicData::releaseInstance();
                journal("try", "rewind", value);
                rewind(path, packaged);
                journal("ok", "rewind", value);
                ledger = FyPublicData::getInstance();
                break;
        }
    }
    return 0;
}

int ledgerAfterRestart(const std::string& data, const std::string& res) {
    engine::setLogSink([](const std::string& line) { g_log.push_back(line); });
    useFolders(data, res);
    FyPublicData* database = FyPublicData::getInstance();
    const bool filesOpen = !loggedAny({"is not a database", "is damaged", "cannot read",
                                       "open database failture", "statement failed", "set aside"}) &&
                           database->isOpen();
    FyPublicData::releaseInstance();
    const std::string path = data + "/badminton.db";
    const std::string packaged = packagedCopy(data, res);
    LedgerState state;
    if (!integrityOk(path) || !readLedger(path, packaged, &state)) return 1;
    const long long expected = packagedGold(packaged) + state.rewardsCollected - state.pricesPaid;
    std::fprintf(
        stderr, "checked the ledger: gold %lld, expected %lld (prices %lld, rewards %lld), files %s\n",
        state.gold, expected, state.pricesPaid, state.rewardsCollected, filesOpen ? "open" : "in trouble");
    if (state.gold != expected)
        std::fprintf(stderr, "LOST: half a purchase or reward: gold %lld, expected %lld\n", state.gold,
                     expected);
    return state.gold == expected && filesOpen ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 5) return writeUntilKilled(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "check" && argc == 5) return checkAfterRestart(argv[2], argv[3], argv[4]);
    if (mode == "ledgerwrite" && argc == 5) return ledgerUntilKilled(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "ledgercheck" && argc == 5) return ledgerAfterRestart(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: %s [ledger]write DATA RES TRIAL | [ledger]check DATA RES JOURNAL\n"
                 "  (the check appends \"seen\" lines to JOURNAL: run it with stdout >> JOURNAL)\n",
                 argv[0]);
    return 2;
}
