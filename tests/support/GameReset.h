#pragma once

// What the game keeps for the whole process and a test may leave behind: the host (often a
// test's own, pointing into its fixture), the stored data, the sound and string singletons and
// the match's walls; then the physics layer's. Cleared after every test (GameIsolation.cpp).

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "PhysicsReset.h"
#include "data/FyPublicData.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace testsupport {

inline void resetGameSingletons() {
    AdsManager::setHost(nullptr);
    AdsManager::releaseInstance();
    FyPublicData::releaseInstance();
    FyAudioManager::releaseInstance();
    FyInterNational::releaseInstance();
    resetPhysicsSingletons();
    FyGameWall::releaseUnused();
}

}  // namespace testsupport
