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

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 5) return writeUntilKilled(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "check" && argc == 5) return checkAfterRestart(argv[2], argv[3], argv[4]);
    std::fprintf(stderr,
                 "usage: %s write DATA RES TRIAL | check DATA RES JOURNAL\n"
                 "  (the check appends \"seen\" lines to JOURNAL: run it with stdout >> JOURNAL)\n",
                 argv[0]);
    return 2;
}
