#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "GB2Engine.h"
#include "GB2ShapeCache.h"
#include "b2BuoyancyController.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/AudioSilentBackend.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "match/FyCourt.h"
#include "match/FyMatch.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGameNet.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameRacket.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace actors_test {

namespace fs = std::filesystem;

// The match's window and physics.
inline constexpr float kWidth = 1136.0f;
inline constexpr float kHeight = 640.0f;
inline constexpr float kFrame = 1.0f / 60.0f;
// Pixels per physics unit: pixel positions are divided by it before they go to a body.
inline constexpr float kPtm = gbox2d::PTM_RATIO;

// Atlases the actors' pictures come from.
inline const char* const kAtlases[] = {
    "equiplayer/equipitems.plist",
    "gamelayer/gamelayer.plist",
    "gamelayer/bodyitems.plist",
    "gamelayer/smallanims.plist",
    "halo0.plist",
    "halo1.plist",
    "skillanims/skillanim0.plist",
    "skillanims/skillanim1.plist",
    "skillanims/skillanim2.plist",
    "skillanims/skillanim3.plist",
    "skillanims/skillanim4.plist",
    "skillanims/skillanim5.plist",
    "skillanims/skillanim6.plist",
    "skillanims/skillanim7.plist",
    "skillanims/skillanim8.plist",
    "skillanims/skillanim9.plist",
};

// Counts the rally notifications the shuttlecock posts.
class RallyListener : public engine::Ref {
public:
    // Registers this object for both notifications; the destructor has to take it off again, or
    // the centre would be left with an observer that is gone.
    RallyListener() {
        auto* centre = engine::NotificationCenter::getInstance();
        centre->addObserver(this, callfuncO_selector(RallyListener::onPlayer1Win), "PLAYER1WIN");
        centre->addObserver(this, callfuncO_selector(RallyListener::onPlayer2Win), "PLAYER2WIN");
    }
    ~RallyListener() override { engine::NotificationCenter::getInstance()->removeAllObservers(this); }
    void onPlayer1Win(engine::Ref*) { ++player1Wins; }
    void onPlayer2Win(engine::Ref*) { ++player2Wins; }
    int player1Wins = 0;
    int player2Wins = 0;
};

// A silent audio device that remembers which effects were started.
class RecordingAudio : public engine::AudioSilentBackend {
public:
    // `played` is borrowed, not owned, and has to stay alive for as long as effects can be started
    // through this device.
    explicit RecordingAudio(std::vector<std::string>* played)
        : engine::AudioSilentBackend([] { return 0.0; }), m_played(played) {}
    bool playEffect(unsigned id, const std::string& path, bool loop) override {
        // Noted before the base class is asked, so an effect counts as started whatever the base
        // class returns.
        m_played->push_back(path);
        return engine::AudioSilentBackend::playEffect(id, path, loop);
    }

private:
    std::vector<std::string>* m_played;
};

// A running match layer with a fresh physics world as the match builds it: the court's gravity,
// the packaged shapes, the generated pictures, its own writable directory (for the database
// and the settings store) and a captured log. Sound is off so nothing waits on audio.
class ActorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/badminton-actors-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root + "/data/");
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/data/");
        engine::UserDefault::destroyInstance();
        engine::setLanguageOverride(engine::LanguageType::English);
        engine::setLogSink([this](const std::string& line) { m_log.push_back(line); });
        srand48(1);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, kHeight));
        for (const char* atlas : kAtlases)
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        FyAudioManager::getInstance()->setSoundSwitch(false);
        // The match without a screen: its world, and the contacts handled after each step.
        m_model = std::make_unique<FyMatch>();
        m_model->createWorld();
        m_world = m_model->world();
        FyPublicData::getInstance()->ballLanded = false;
        FyPublicData::getInstance()->hitLocked = false;
        m_scene = engine::Scene::create();
        m_layer = engine::Layer::create();
        m_scene->addChild(m_layer);
        engine::Director::getInstance()->runWithScene(m_scene);
        m_harness->step(1);
        m_log.clear();
    }

    void TearDown() override {
        m_model.reset();
        if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
        FyGameWall::releaseUnused();
        m_harness.reset();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        AdsManager::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::clearLanguageOverride();
        engine::setLogSink({});
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    // The court as the match builds it: boundary, net, and the air on the skirt.
    void buildCourt() {
        m_wall = FyGameWall::create();
        m_wall->setVisualPosition(engine::Vec2(FyCourt::kBoundaryX, FyCourt::kBoundaryY));
        m_net = FyGameNet::create("BallNet", "BallNet0001.png");
        m_net->setPhysicsPosition(b2Vec2(kWidth / 2 / kPtm, FyCourt::kNetY / kPtm));
        m_layer->addChild(m_net);
    }
    FyGameBall* addBall() {
        FyGameBall* ball = FyGameBall::create();
        m_model->setBall(ball);
        m_layer->addChild(ball, 2000);
        return ball;
    }
    b2Controller* addAir(FyGameBall* ball) {
        const b2BuoyancyControllerDef def = FyCourt::airDef();
        b2Controller* air = gbox2d::GB2Engine::sharedInstance()->createController(&def);
        air->AddBody(ball->getBody());
        return air;
    }

    // A player standing on the floor at x (pixels), as a kick-off puts it.
    FyGamePlayer* addPlayer(bool isPlayer1, float x) {
        FyGamePlayer* player = FyGamePlayer::create(isPlayer1, isPlayer1 ? "A" : "G");
        m_model->setPlayer(isPlayer1 ? Side::Player1 : Side::Player2, player);
        player->setPhysicsPosition(b2Vec2(x / kPtm, FyCourt::kStandingY / kPtm));
        if (!isPlayer1) player->getVisualNode()->setScaleX(-1.0f);
        player->getVisualNode()->setZOrder(1000);
        m_layer->addChild(player, 999);
        return player;
    }
    // Effects with the sound switched on, recorded instead of played.
    void recordSounds() {
        // The sounds may not be generated yet: stand-ins of our own are found after the real ones.
        const std::string sounds = m_root + "/res/sound/";
        fs::create_directories(sounds);
        for (const char* name : {"HitNet.ogg", "dizzy.ogg", "superClick.ogg"}) {
            if (FILE* f = std::fopen((sounds + name).c_str(), "w")) std::fclose(f);
        }
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR, m_root + "/res/"});
        engine::AudioEngine::getInstance()->setBackend(std::make_unique<RecordingAudio>(&m_sounds));
        FyAudioManager::getInstance()->setSoundSwitch(true);
    }
    unsigned countSounds(const std::string& name) const {
        return static_cast<unsigned>(
            std::count_if(m_sounds.begin(), m_sounds.end(),
                          [&](const std::string& path) { return path.find(name) != std::string::npos; }));
    }
    // Frames until `done` holds (at most `limit`).
    template <class Predicate>
    int framesUntil(Predicate done, int limit = 1200) {
        int frames = 0;
        while (!done() && frames < limit) {
            m_harness->step(1);
            ++frames;
        }
        return frames;
    }

    bool logged(const std::string& text) const { return countLogged(text) > 0; }
    unsigned countLogged(const std::string& text) const {
        // Counts lines, not occurrences: a line that holds the text twice adds one.
        return static_cast<unsigned>(std::count_if(m_log.begin(), m_log.end(), [&](const std::string& line) {
            return line.find(text) != std::string::npos;
        }));
    }

    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
    // The match without a screen: contact handlers only note what met, and the match handles
    // it after each step (or when a test calls handleContacts).
    std::unique_ptr<FyMatch> m_model;
    // Borrowed from the shared physics engine, so it must not be used after deleteME().
    b2World* m_world = nullptr;
    engine::Scene* m_scene = nullptr;
    engine::Layer* m_layer = nullptr;
    // The wall and the net stay null until buildCourt() is called.
    FyGameWall* m_wall = nullptr;
    FyGameNet* m_net = nullptr;
    std::vector<std::string> m_log;
    // Filled by RecordingAudio through a pointer, and empty unless recordSounds() was called.
    std::vector<std::string> m_sounds;
};

}  // namespace actors_test
