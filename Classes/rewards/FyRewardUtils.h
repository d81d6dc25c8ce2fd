#pragma once

#include <string>

// What the reward screens share: the language test for their pictures, their atlases, and
// the localised common atlas. Prizes are paid through FyLedger.
namespace FyRewardUtils {

bool isChinese();

// Loads the frame list base + ".plist" (with base + ".png") unless `probeFrame` is already
// cached; the resource loaders normally have it, a screen opened on its own does not.
void ensureAtlas(const std::string& base, const std::string& probeFrame);

// The localised common atlas ("common/en_common", "common/cn_common"), which holds the
// "completed" stamps and the gift box's Open button.
void ensureCommonAtlas(const std::string& probeFrame);

}  // namespace FyRewardUtils
