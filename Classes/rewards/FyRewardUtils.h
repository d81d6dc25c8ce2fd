#pragma once

#include <string>

// What the reward screens share: the language test for their pictures, their atlases, and
// paying a prize the one way the game always pays it.
namespace FyRewardUtils {

bool isChinese();

// Loads the frame list base + ".plist" (with base + ".png") unless `probeFrame` is already
// cached; the resource loaders normally have it, a screen opened on its own does not.
void ensureAtlas(const std::string& base, const std::string& probeFrame);

// The localised common atlas ("common/en_common", "common/cn_common"), which holds the
// "completed" stamps and the gift box's Open button.
void ensureCommonAtlas(const std::string& probeFrame);

// Adds coins to the balance: the database's gold, "CoinsCount" and the coin tasks, in that
// order. Returns the new balance.
int payCoins(int coins);

// Unlocks the item (0-based index) and counts it: the equipment tasks and "UnlockEquipCount",
// flushed so that a crash cannot lose the prize.
void payItem(int type, int index);

}  // namespace FyRewardUtils
