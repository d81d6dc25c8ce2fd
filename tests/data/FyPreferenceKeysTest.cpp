/*
 * Compares the names and defaults of the stored settings, and the waits between free spins, with
 * values written out by hand. The waits are a plain function of the spin count and need no store,
 * so they run without a fixture. The key tests use the data fixture, which starts them with an
 * empty settings store in a new directory. They write nothing, so each FyPrefs::read finds no
 * stored value and has to fall back on the default carried by its key object.
 */
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/FyPreferenceKeys.h"

namespace {

// The wait before the next free spin grows with the spins already used today.
TEST(FyPreferenceKeys, TurntableWaitDefaultsGrowWithTheSpinsUsed) {
    // The wait stops growing at five spins: nine spins give the same 1200 seconds as five.
    const std::pair<int, int> cases[] = {{0, 180}, {1, 300},  {2, 480}, {3, 600},
                                         {4, 900}, {5, 1200}, {9, 1200}};
    for (const auto& [spins, seconds] : cases)
        EXPECT_EQ(FyPrefs::openTurntableTimesDefault(spins), seconds) << spins;
}

// The settings store is a shared instance. The fixture points the writable path at a new directory
// and then drops that instance, so values saved by an earlier test are not read here.
class FyPreferenceKeysStoreTest : public datatest::DataTest {};

// The host reads the same file, so the names are fixed; a fresh install reads each default
// (five items, one character and one opponent before the database was ever built).
TEST_F(FyPreferenceKeysStoreTest, AFreshStoreReadsEveryKeyAsItsDefault) {
    // Entries are matched with intNames by index, so a new key goes in at the same position in
    // both lists. The two stored dates differ in their defaults: the ad task date is 1 January
    // 1970, a real date, while the turntable date is all zeros.
    const std::pair<FyPrefs::IntKey, int> ints[] = {{FyPrefs::kAdTaskRewardCount, 0},
                                                    {FyPrefs::kCoinsCount, 0},
                                                    {FyPrefs::kJumpToHitCount, 0},
                                                    {FyPrefs::kLoseBallCount, 0},
                                                    {FyPrefs::kOpenTurntableCount, 0},
                                                    {FyPrefs::kOpenTurntableDay, 0},
                                                    {FyPrefs::kOpenTurntableMonth, 0},
                                                    {FyPrefs::kOpenTurntableYear, 0},
                                                    {FyPrefs::kRateGameRewardCoin, 0},
                                                    {FyPrefs::kScoreCount, 0},
                                                    {FyPrefs::kSkillToHitCount, 0},
                                                    {FyPrefs::kUnlock1, 0},
                                                    {FyPrefs::kUnlock2, 0},
                                                    {FyPrefs::kUnlockAiRoleCount, 1},
                                                    {FyPrefs::kUnlockEquipCount, 5},
                                                    {FyPrefs::kUnlockRoleCount, 1},
                                                    {FyPrefs::kVersionCode, 10000},
                                                    {FyPrefs::kWatchVideoRewardCoin, 0},
                                                    {FyPrefs::kWinBallCount, 0},
                                                    {FyPrefs::kAdTaskDay, 1},
                                                    {FyPrefs::kAdTaskMonth, 1},
                                                    {FyPrefs::kAdTaskYear, 1970}};
    // The names are repeated as literals so that a renamed key fails here; in a store already
    // written, its value would no longer be found and the default would be read instead. Case
    // counts too: the three date names at the end are all lower case.
    const char* intNames[] = {"AdTaskRewardCount",
                              "CoinsCount",
                              "JumpToHitCount",
                              "LoseBallCount",
                              "OpenTurntableCount",
                              "OpenTurntableDay",
                              "OpenTurntableMonth",
                              "OpenTurntableYear",
                              "RateGameRewardCoin",
                              "ScoreCount",
                              "SkillToHitCount",
                              "Unlock1",
                              "Unlock2",
                              "UnlockAiRoleCount",
                              "UnlockEquipCount",
                              "UnlockRoleCount",
                              "VersionCode",
                              "WatchVideoRewardCoin",
                              "WinBallCount",
                              "adtaskday",
                              "adtaskmonth",
                              "adtaskyear"};
    // The loop below takes its length from ints, so a shorter name list would be read past its
    // end.
    static_assert(std::size(ints) == std::size(intNames));
    for (size_t i = 0; i < std::size(ints); ++i) {
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ(ints[i].first.name, intNames[i]);
        EXPECT_EQ(FyPrefs::read(ints[i].first), ints[i].second) << intNames[i];
    }

    // Matched with boolNames by index as above, so both lists have to keep the same length and
    // order.
    const std::pair<FyPrefs::BoolKey, bool> bools[] = {
        {FyPrefs::kClickRateButton, false}, {FyPrefs::kFirstStartGame, true}, {FyPrefs::kIsNewer, true},
        {FyPrefs::kIsNewerTutorial, true},  {FyPrefs::kMusicSwitch, true},    {FyPrefs::kSoundSwitch, true}};
    const char* boolNames[] = {"ClickRateButton", "FirstStartGame", "IsNewer",
                               "IsNewerTutorial", "MusicSwitch",    "SoundSwitch"};
    for (size_t i = 0; i < std::size(bools); ++i) {
        EXPECT_STREQ(bools[i].first.name, boolNames[i]);
        EXPECT_EQ(FyPrefs::read(bools[i].first), bools[i].second) << boolNames[i];
    }
    // Only the name of this key is checked, not its default.
    EXPECT_STREQ(FyPrefs::kIsShowChartBoost.name, "IsShowChartBoost");
    EXPECT_STREQ(FyPrefs::kMusicVolume.name, "MusicVolume");
    EXPECT_FLOAT_EQ(FyPrefs::read(FyPrefs::kMusicVolume), 0.5f);
    // This one is a bare name and not a key object, so no default travels with it.
    EXPECT_STREQ(FyPrefs::kOpenTurntableTimes, "OpenTurntableTimes");
}

}  // namespace
