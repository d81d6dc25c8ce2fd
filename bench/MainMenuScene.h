/*
 * The constructor sets up process-wide singletons, then runs the menu scene for one frame; the
 * destructor takes the harness down first and the singletons after it. Log sink, search paths and
 * random seed are global too, so two of these objects alive at once would overwrite each other's
 * settings.
 */
#pragma once

// The main menu for the benchmarks, set up as the program sets it up: the game's names, its
// resources and a fresh data folder, the menu atlases, silent audio.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "menus/FyMainScene.h"
#include "shell/AdsManager.h"
#include "shell/FyAppIdentity.h"
#include "shell/FyLoadresScene.h"

namespace bench {

class MainMenu {
public:
    MainMenu() {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/badminton-menu-bench-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "/tmp";
        FyAppIdentity::applyToEngine();
        engine::setLogSink([](const std::string&) {});
        engine::setLogLevel(engine::LogLevel::Info);
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/");
        FyInterNational::instance()->setFileHead("en_");
        // A fixed seed gives the drand48 family the same sequence in each run, which keeps runs
        // comparable.
        srand48(1);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(1136, 640));
        // What the menu loader loads before the main menu opens.
        for (const std::string& atlas : FyLoadresScene::menuAtlases()) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas + ".plist");
        }
        // In place before the scene is created, so sounds the menu starts go to the silent
        // backend.
        engine::AudioEngine::getInstance()->useSilentBackend("benchmark");
        FyPublicData::getInstance();
        engine::Director::getInstance()->runWithScene(FyMainScene::createScene());
        m_harness->step(1);
    }
    ~MainMenu() {
        // First, so that scene code running during the teardown still finds the singletons
        // released below.
        m_harness.reset();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        engine::AudioEngine::end();
        AdsManager::releaseInstance();
        FyInterNational::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Debug);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    engine::testing::Harness& harness() { return *m_harness; }
    // Asked anew on each call, so after a scene change this is the new scene, not the menu.
    engine::Scene* scene() const { return engine::Director::getInstance()->getRunningScene(); }

private:
    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
};

}  // namespace bench
