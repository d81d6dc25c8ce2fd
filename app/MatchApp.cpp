#include "MatchApp.h"

#include <cstdio>

#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FyVersusSetup.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/Scene.h"
#include "match/FyAutoplayBot.h"
#include "match/FyGameScene.h"
#include "match/FyMatchStatistics.h"
#include "match/FyMatchWatcher.h"

engine::Scene* MatchApp::createFirstScene() {
    FyPublicData* data = FyPublicData::getInstance();
    if (m_options.hero >= 0) data->setCheckedEquip(true, FyEquipTypeHero, m_options.hero);
    if (m_options.opponent >= 0) data->setCheckedEquip(false, FyEquipTypeHero, m_options.opponent);
    // A simulation measures real matches: a fresh copy's first match would be the tutorial.
    if (m_options.statistics) FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
    // Read by the match's set-up: side 2 a person, and the real match at once.
    FyVersusSetup::next().versus = m_options.versus;
    FyVersusSetup::next().autoplaySide1 = m_options.versus && m_options.autoplay && !m_options.botOnSide2;
    // What the match loader would have loaded.
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    FyGameScene* match = FyGameScene::fromScene(scene);
    if (!match) return nullptr;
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
    // A match that cannot be built ends the run with an error instead of playing forever.
    match->setSetUpFailedHandler([](const std::string& missing) {
        std::fprintf(stderr, "match: can't be set up without %s\n", missing.c_str());
        if (engine::Application* application = engine::Application::getInstance()) application->quit(2);
    });
    if (m_options.matchMade) m_options.matchMade(match);
    if (m_options.autoplay) {
        if (FyAutoplayBot* bot =
                FyAutoplayBot::create(match, m_options.botOnSide2 ? Side::Player2 : Side::Player1)) {
            if (m_options.skill) bot->setSkill(std::make_unique<FyBotSkill>(*m_options.skill));
            if (m_options.botReady) m_options.botReady(bot);
            match->addChild(bot);
        }
    }
    if (statistics) {
        if (FyMatchWatcher* watcher =
                FyMatchWatcher::create(match->getModel(), &match->getSummary(), statistics))
            match->addChild(watcher);
    }
    return scene;
}

// An online match runs on whatever the window does: the peer's frames wait for this one's.
void MatchApp::applicationDidEnterBackground() {
    if (!m_options.online) {
        AppDelegate::applicationDidEnterBackground();
        return;
    }
    engine::log("online: minimised, the match and the connection go on");
}

void MatchApp::applicationWillEnterForeground() {
    if (!m_options.online) AppDelegate::applicationWillEnterForeground();
}
