#include "MatchApp.h"

#include <cstdio>

#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"

engine::Scene* MatchApp::createFirstScene() {
    // What the match loader would have loaded.
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    FyGameScene* match = FyGameScene::fromScene(scene);
    if (!match) return nullptr;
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
    return scene;
}
