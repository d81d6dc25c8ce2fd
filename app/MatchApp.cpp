#include "MatchApp.h"

#include <cstdio>

#include "FyInterNational.h"
#include "engine/platform/Application.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"

bool MatchApp::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    director->setDesignResolutionSize(1136, 640, engine::ResolutionPolicy::ExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60.0f);
    const bool chinese = engine::getCurrentLanguage() == engine::LanguageType::Chinese;
    FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");

    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    FyGameScene* match = FyGameScene::fromScene(scene);
    if (!match) return false;
    const long seed = m_nSeed;
    match->setMatchOverHandler([seed](const FyMatchSummary& result) {
        FyMatchSummary line = result;
        line.seed = seed;
        std::printf("%s\n", line.toJson().c_str());
        std::fflush(stdout);
        engine::Application* application = engine::Application::getInstance();
        if (application && application->isHeadless()) application->quit();
    });
    if (m_bAutoplay) {
        if (FyAutoplayBot* bot = FyAutoplayBot::create(match)) match->addChild(bot);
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
