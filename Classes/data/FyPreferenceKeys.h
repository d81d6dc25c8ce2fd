#pragma once

// Every key the game keeps in the settings store, with the default its readers pass.
// A key that was never written reads as that default, so the defaults are part of the
// game's behaviour (a fresh install counts five unlocked items, one character, ...).
namespace FyPrefs {

struct BoolKey {
    const char* name;
    bool defaultValue;
};
// A whole number read from the file is bounded where it is read: one outside [low, high] (or
// not a number) is logged and reads as the default. A key made up at a call site with only a
// name takes the bounds of the key of that name below.
struct IntKey {
    const char* name;
    int defaultValue;
    int low = kUnbounded;
    int high = kUnbounded;
    static constexpr int kUnbounded = -2147483647 - 1;
};

// Counters stay far enough below 2^31 that adding a match's points can never overflow.
inline constexpr int kCounterMax = 1000000000;
inline constexpr int kCoinsMax = 2147483647;
struct FloatKey {
    const char* name;
    float defaultValue;
};

// Rewards and one-time flags.
inline constexpr IntKey kAdTaskRewardCount{"AdTaskRewardCount", 0, 0, kCoinsMax};
inline constexpr BoolKey kClickRateButton{"ClickRateButton", false};
inline constexpr BoolKey kFirstStartGame{"FirstStartGame", true};
inline constexpr BoolKey kIsNewer{"IsNewer", true};
inline constexpr BoolKey kIsNewerTutorial{"IsNewerTutorial", true};
// Written at every launch for the host; the game never reads it.
inline constexpr BoolKey kIsShowChartBoost{"IsShowChartBoost", false};
inline constexpr IntKey kRateGameRewardCoin{"RateGameRewardCoin", 0, 0, kCoinsMax};
inline constexpr IntKey kWatchVideoRewardCoin{"WatchVideoRewardCoin", 0, 0, kCoinsMax};

// Audio.
inline constexpr BoolKey kMusicSwitch{"MusicSwitch", true};
inline constexpr FloatKey kMusicVolume{"MusicVolume", 0.5f};
inline constexpr BoolKey kSoundSwitch{"SoundSwitch", true};
inline constexpr FloatKey kEffectVolume{"EffectVolume", 0.5f};

// The daily turntable.
inline constexpr IntKey kOpenTurntableCount{"OpenTurntableCount", 0, 0, kCounterMax};
inline constexpr IntKey kOpenTurntableYear{"OpenTurntableYear", 0, 0, 9999};
inline constexpr IntKey kOpenTurntableMonth{"OpenTurntableMonth", 0, 0, 12};
inline constexpr IntKey kOpenTurntableDay{"OpenTurntableDay", 0, 0, 31};
// Seconds until the next free spin; its default grows with the spins already used today.
inline constexpr const char* kOpenTurntableTimes = "OpenTurntableTimes";
inline constexpr int openTurntableTimesDefault(int spinsUsed) {
    constexpr int waits[] = {180, 300, 480, 600, 900, 1200};
    return waits[spinsUsed < 0 ? 0 : (spinsUsed > 5 ? 5 : spinsUsed)];
}

// The unlock ladder: highest character playable, and the opponent to beat next (0-9).
inline constexpr IntKey kUnlock1{"Unlock1", 0, 0, 9};
inline constexpr IntKey kUnlock2{"Unlock2", 0, 0, 9};

// Task counters, one per task group.
inline constexpr IntKey kUnlockRoleCount{"UnlockRoleCount", 1, 0, kCounterMax};      // group 0
inline constexpr IntKey kUnlockEquipCount{"UnlockEquipCount", 5, 0, kCounterMax};    // group 1
inline constexpr IntKey kUnlockAiRoleCount{"UnlockAiRoleCount", 1, 0, kCounterMax};  // group 2
inline constexpr IntKey kScoreCount{"ScoreCount", 0, 0, kCounterMax};                // group 3
inline constexpr IntKey kCoinsCount{"CoinsCount", 0, 0, kCoinsMax};                  // group 4
inline constexpr IntKey kJumpToHitCount{"JumpToHitCount", 0, 0, kCounterMax};        // group 5
inline constexpr IntKey kSkillToHitCount{"SkillToHitCount", 0, 0, kCounterMax};      // group 6
inline constexpr IntKey kWinBallCount{"WinBallCount", 0, 0, kCounterMax};            // group 7
inline constexpr IntKey kLoseBallCount{"LoseBallCount", 0, 0, kCounterMax};          // group 8

// Two people on this machine: the wins of each side.
inline constexpr IntKey kVersusWins1{"VersusWins1", 0, 0, kCounterMax};
inline constexpr IntKey kVersusWins2{"VersusWins2", 0, 0, kCounterMax};

// Online versus: the address last joined ("HOST" or "HOST:PORT"), offered again next time.
inline constexpr const char* kOnlineAddress = "OnlineAddress";
// The version code of the program that last prepared the database.
inline constexpr IntKey kVersionCode{"VersionCode", 10000, 0, 2147483647};

// Day of the last daily ad-task reset (month from 1, year in full).
inline constexpr IntKey kAdTaskYear{"adtaskyear", 1970, 0, 9999};
inline constexpr IntKey kAdTaskMonth{"adtaskmonth", 1, 0, 12};
inline constexpr IntKey kAdTaskDay{"adtaskday", 1, 0, 31};

// Typed access through the engine's settings store, with the key's own default.
bool read(const BoolKey& key);
int read(const IntKey& key);
float read(const FloatKey& key);
void write(const BoolKey& key, bool value);
void write(const IntKey& key, int value);
void write(const FloatKey& key, float value);
// For writes that must survive a crash. Inside a Batch the write waits for the batch's end.
void flush();

// Writes that belong to one step (the end of a round, the end of a match) reach the file in one
// flush at the end of the outermost batch instead of one rewrite (and fsync) each.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
};

}  // namespace FyPrefs
