#include "MatchApp.h"

#include <cstdio>

#include "FyInterNational.h"
#include "data/FyEquipType.h"
#include "data/FyPublicData.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/FyMatchStatistics.h"
#include "match/FyMatchWatcher.h"

bool MatchApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    const bool chinese = engine::getCurrentLanguage() == engine::LanguageType::Chinese;
    FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");

    FyPublicData* data = FyPublicData::getInstance();
    if (m_options.hero >= 0) data->setCheckedEquip(true, FyEquipTypeHero, m_options.hero);
    if (m_options.opponent >= 0) data->setCheckedEquip(false, FyEquipTypeHero, m_options.opponent);
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    FyGameScene* match = FyGameScene::fromScene(scene);
    if (!match) return false;
    const long seed = m_options.seed;
    FyMatchStatistics* statistics = m_options.statistics;
    match->setMatchOverHandler([seed, statistics](const FyMatchSummary& result) {
        FyMatchSummary line = result;
        line.seed = seed;
        if (statistics) {
            statistics->finished = true;
            statistics->result = line;
        }
        std::printf("%s\n", line.toJson().c_str());
        std::fflush(stdout);
        engine::Application* application = engine::Application::getInstance();
        if (application && application->isHeadless()) application->quit();
    });
    if (m_options.autoplay) {
        if (FyAutoplayBot* bot = FyAutoplayBot::create(match)) {
            if (m_options.botReady) m_options.botReady(bot);
            match->addChild(bot);
        }
    }
    if (statistics) {
        if (FyMatchWatcher* watcher = FyMatchWatcher::create(match, statistics)) match->addChild(watcher);
    }
    director->runWithScene(scene);
    return true;
}

void MatchApp::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::AudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::getInstance()->pauseAllEffects();
}

void MatchApp::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::AudioEngine::getInstance()->resumeBackgroundMusic();
}
