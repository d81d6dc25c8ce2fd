#include <gtest/gtest.h>

#include "data/FyPreferenceKeys.h"

namespace {

// The wait before the next free spin grows with the spins already used today.
TEST(FyPreferenceKeys, TurntableWaitDefaultsGrowWithTheSpinsUsed) {
    const std::pair<int, int> cases[] = {{0, 180}, {1, 300},  {2, 480}, {3, 600},
                                         {4, 900}, {5, 1200}, {9, 1200}};
    for (const auto& [spins, seconds] : cases)
        EXPECT_EQ(FyPrefs::openTurntableTimesDefault(spins), seconds) << spins;
}

}  // namespace
