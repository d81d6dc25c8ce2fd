#pragma once

// The real match screen for the benchmarks, set up as the match tests set it up (English,
// sound off, a fresh data folder), with the autoplay bot on the human side, run through its
// first banner and into play.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace bench {

// What a match leaves in the game's singletons: the physics world, the walls' shapes, the stored
// data, the sound, the host and the settings file.
inline void releaseMatchSingletons() {
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    FyGameWall::releaseUnused();
    FyPublicData::releaseInstance();
    FyAudioManager::releaseInstance();
    AdsManager::releaseInstance();
    engine::UserDefault::destroyInstance();
}

class Match {
public:
    // At 60 frames a second, the rate Simulation::kMaxFrames counts with, 112 frames are about 1.9
    // seconds of game time.
    static constexpr int kBannerFrames = 112;

    Match() {
        char pattern[] = "/tmp/badminton-match-bench-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "/tmp";
        std::filesystem::create_directories(m_root + "/data/");
        engine::setLogSink([](const std::string&) {});
        engine::setLogLevel(engine::LogLevel::Info);
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/data/");
        engine::UserDefault::destroyInstance();
        engine::setLanguageOverride(engine::LanguageType::English);
        FyInterNational::instance()->setFileHead("en_");
        srand48(1);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(1136, 640));
        FyAudioManager::getInstance()->setSoundSwitch(false);
        FyAudioManager::getInstance()->setMusicSwitch(false);
        // The match is measured, not the first launch's tutorial.
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyPrefs::write(FyPrefs::kFirstStartGame, false);
        FyGameScene::preloadResources();
        engine::Scene* scene = FyGameScene::createScene();
        m_match = FyGameScene::fromScene(scene);
        // Before the match enters, as the program adds it.
        if (m_match) {
            if (FyAutoplayBot* bot = FyAutoplayBot::create(m_match)) m_match->addChild(bot);
        }
        engine::Director::getInstance()->runWithScene(scene);
        m_harness->step(kBannerFrames);
    }
    ~Match() {
        m_harness.reset();
        releaseMatchSingletons();
        engine::clearLanguageOverride();
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Debug);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    bool ok() const { return m_match != nullptr; }
    engine::testing::Harness& harness() { return *m_harness; }
    FyGameScene* match() const { return m_match; }

private:
    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
    // Not owned: it points into the scene, and is null when fromScene finds no match there.
    FyGameScene* m_match = nullptr;
};

}  // namespace bench
