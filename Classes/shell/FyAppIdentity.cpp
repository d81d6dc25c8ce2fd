/*
 * Hands the game's data folder name and armature format tag to the engine.
 */
#include "shell/FyAppIdentity.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/armature/ArmatureDataManager.h"

void FyAppIdentity::applyToEngine() {
    engine::FileUtils::setDataFolderName(kDataFolder);
    engine::ArmatureDataManager::setFormatTag(kArmatureFormat);
}
