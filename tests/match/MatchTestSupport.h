#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "GB2Engine.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/LogCapture.h"
#include "match/FyAutoplayBot.h"
#include "match/FyCourt.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPad.h"
#include "match/FyGameScene.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace match_test {

namespace fs = std::filesystem;

inline constexpr float kWidth = 1136.0f;
inline constexpr float kHeight = 640.0f;
inline constexpr float kPtm = gbox2d::PTM_RATIO;
// The first banner: 0.3 + 1 + 0.3 s, the whistle, 0.2 s, then the round starts.
inline constexpr int kBannerFrames = 112;

// A match on the real screen of the harness, with its own writable directory (database and
// settings store), sound off and a captured log. `prepare` runs before the match is built, so
// a test can set the stored characters and keys the match reads.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/badminton-match-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root + "/data/");
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/data/");
        engine::UserDefault::destroyInstance();
        engine::setLanguageOverride(engine::LanguageType::English);
        FyInterNational::instance()->setFileHead("en_");
        m_log = std::make_unique<engine::testing::LogCapture>();
        srand48(1);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, kHeight));
        FyAudioManager::getInstance()->setSoundSwitch(false);
        FyAudioManager::getInstance()->setMusicSwitch(false);
        // A fresh data folder starts with the tutorial and the first-play tip; these tests
        // play the real match (the tutorial's own tests clear these again).
        FyPrefs::write(FyPrefs::kIsNewerTutorial, false);
        FyPrefs::write(FyPrefs::kFirstStartGame, false);
        FyPrefs::flush();
    }

    void TearDown() override {
        m_harness.reset();
        if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
        FyGameWall::releaseUnused();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        AdsManager::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::clearLanguageOverride();
        m_log.reset();
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // Builds and runs the match; with `untilRoundStart` steps through the first banner.
    void startMatch(bool untilRoundStart = true) {
        FyGameScene::preloadResources();
        engine::Scene* scene = FyGameScene::createScene();
        ASSERT_NE(scene, nullptr);
        m_match = FyGameScene::fromScene(scene);
        ASSERT_NE(m_match, nullptr);
        // A later match of the same test follows the screen before it, as the loaders do.
        engine::Director* director = engine::Director::getInstance();
        if (director->getRunningScene()) {
            director->replaceScene(scene);
            m_harness->step(1);
        } else {
            director->runWithScene(scene);
        }
        if (untilRoundStart) m_harness->step(kBannerFrames);
    }

    void addBot() {
        FyAutoplayBot* bot = FyAutoplayBot::create(m_match);
        ASSERT_NE(bot, nullptr);
        m_match->addChild(bot);
    }

    FyGamePlayer* player1() const { return m_match->getPlayer1(); }
    FyGamePlayer* player2() const { return m_match->getPlayer2(); }
    FyGameBall* ball() const { return m_match->getBall(); }
    FyGameButtonPad* pad() const { return m_match->getButtonPad(); }
    float x1() const { return player1()->getVisualNode()->getPositionX(); }
    float x2() const { return player2()->getVisualNode()->getPositionX(); }
    // Where the bodies are: a step moves the body at once and its picture a frame later.
    float bodyX1() const { return player1()->physicsPosition().x * kPtm; }
    float bodyX2() const { return player2()->physicsPosition().x * kPtm; }

    // The middle of a pad button on the screen.
    engine::Vec2 buttonCentre(int tag) const {
        engine::Node* button = pad()->getChildByTag(tag);
        const engine::Size size = button->getContentSize();
        return button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // The shuttlecock put at a place (pixels) with a velocity (m/s).
    void placeBall(float x, float y, float vx = 0.0f, float vy = 0.0f) {
        ball()->setTransform(b2Vec2(x / kPtm, y / kPtm), 0.0f);
        ball()->setLinearVelocity(b2Vec2(vx, vy));
        // The skirt too: the walking rules read its velocity.
        static_cast<gbox2d::GB2Node*>(ball())->setLinearVelocity(b2Vec2(vx, vy));
        if (ball()->getVisualNode()) ball()->getVisualNode()->setPosition(engine::Vec2(x, y));
    }

    // Player 1 serves with the real swing button; the ball is then in play.
    void serveByPlayer1() {
        ASSERT_EQ(m_match->getBallStatus(), 0);
        ASSERT_TRUE(m_match->pressControl(FyMatchControl::Swing));
        m_match->releaseControl(FyMatchControl::Swing);
        m_harness->step(2);
        ASSERT_EQ(m_match->getBallStatus(), 2);
    }

    template <class Predicate>
    int framesUntil(Predicate done, int limit = 2000) {
        int frames = 0;
        while (!done() && frames < limit) {
            m_harness->step(1);
            ++frames;
        }
        return frames;
    }

    int readInt(const FyPrefs::IntKey& key) const { return FyPrefs::read(key); }

    std::string m_root;
    std::unique_ptr<engine::testing::LogCapture> m_log;
    std::unique_ptr<engine::testing::Harness> m_harness;
    FyGameScene* m_match = nullptr;
};

}  // namespace match_test
