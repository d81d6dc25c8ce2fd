/*
 * The constructor creates the world through FyMatch, places the net, the players and the
 * shuttlecock in it, and serves. From then on each frame() runs one harness step and reads the
 * ballLanded flag in FyPublicData; when it is set, serve() clears it and launches again, so the
 * flight repeats for as long as frames are run. The static serve() gives the same launch to two
 * plain bodies, so that a copied world can be served alike.
 */
#pragma once

// A rally's world for the benchmarks: the court, the net, two dressed players and the
// shuttlecock under the air, stepped through the director as the match steps them, with the
// shuttlecock served again whenever it lands.
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "FyAudioManager.h"
#include "GB2Engine.h"
#include "GB2ShapeCache.h"
#include "b2BuoyancyController.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/FyCourt.h"
#include "match/FyMatch.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGameNet.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameWall.h"
#include "shell/AdsManager.h"

namespace bench {

constexpr float kWidth = 1136.0f;
// Screen lengths are divided by this on the way into Box2D, as in kWidth / 2 / kPtm for the net's
// x.
constexpr float kPtm = gbox2d::PTM_RATIO;

class Rally {
public:
    Rally() {
        char pattern[] = "/tmp/badminton-bench-XXXXXX";
        m_root = mkdtemp(pattern) ? pattern : "/tmp";
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        engine::FileUtils::getInstance()->setWritablePath(m_root + "/");
        engine::setLogSink([](const std::string&) {});
        // Nothing reads the log here, so nothing is formatted for it.
        engine::setLogLevel(engine::LogLevel::Silent);
        srand48(1);
        m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, 640));
        for (const char* atlas : {"gamelayer/gamelayer.plist", "gamelayer/bodyitems.plist", "halo0.plist",
                                  "halo1.plist", "equiplayer/equipitems.plist"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        }
        FyAudioManager::getInstance()->setSoundSwitch(false);
        // The landing posts a notification; in the game the centre exists long before a rally.
        engine::NotificationCenter::getInstance();
        // The match without a screen: the court's world, and the contacts handled after each step.
        m_model = std::make_unique<FyMatch>();
        // Before the actors, whose positions below are set in this world.
        m_model->createWorld();

        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        engine::Director::getInstance()->runWithScene(scene);
        FyGameWall* wall = FyGameWall::create();
        m_wall = wall;
        wall->setVisualPosition(engine::Vec2(FyCourt::kBoundaryX, FyCourt::kBoundaryY));
        FyGameNet* net = FyGameNet::create("BallNet", "BallNet0001.png");
        net->setPhysicsPosition(b2Vec2(kWidth / 2 / kPtm, FyCourt::kNetY / kPtm));
        layer->addChild(net);
        for (bool isPlayer1 : {true, false}) {
            FyGamePlayer* player = FyGamePlayer::create(isPlayer1, isPlayer1 ? "A" : "G");
            // The players mirror each other about the net at x = 568: player 1 stands
            // kStartDistance to the left, player 2 as far to the right.
            const float x = kWidth / 2 + (isPlayer1 ? -FyCourt::kStartDistance : FyCourt::kStartDistance);
            player->setPhysicsPosition(b2Vec2(x / kPtm, FyCourt::kStandingY / kPtm));
            m_model->setPlayer(isPlayer1 ? Side::Player1 : Side::Player2, player);
            layer->addChild(player, 999);
        }
        m_ball = FyGameBall::create();
        m_model->setBall(m_ball);
        layer->addChild(m_ball, 2000);
        m_model->addAir(m_ball);
        serve();
    }
    ~Rally() {
        // The model goes while the actors and the physics engine it works with still exist. Left
        // to the members' own destruction, it would go last, since it is declared first.
        m_model.reset();
        if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
        FyGameWall::releaseUnused();
        m_harness.reset();
        FyPublicData::releaseInstance();
        FyAudioManager::releaseInstance();
        AdsManager::releaseInstance();
        engine::UserDefault::destroyInstance();
        engine::setLogSink({});
        engine::setLogLevel(engine::LogLevel::Debug);
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    void frame() {
        m_harness->step(1);
        // Checked after the step, so a landing in this frame is answered at once and the next
        // frame starts from the new serve.
        if (FyPublicData::getInstance()->ballLanded) serve();
    }

    b2World* world() const { return gbox2d::GB2Engine::sharedInstance()->getworld(); }
    b2Body* ballBody() const { return m_ball->getBody(); }
    const b2Body* wallBody() const { return m_wall->getBody(); }

    // The same serve on the bare bodies: the skirt held, the head pushed, both moved.
    static void serve(b2Body* skirt, b2Body* head) {
        const b2Vec2 at(328.0f / kPtm, 260.0f / kPtm);
        // The launch speed is the root of 20 * 20 + 60 * 60, about 63.2 metres per second,
        // climbing at atan2(60, 20) = 1.249 rad. The quarter turn added below makes the body angle
        // about 2.820 rad.
        const float vx = 20.0f, vy = 60.0f;
        for (b2Body* part : {skirt, head}) {
            part->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            part->SetTransform(at, std::atan2(vy, vx) + 3.14159265f / 2);
            // A body at rest may have fallen asleep, and setting a zero velocity does not wake it.
            part->SetAwake(true);
        }
        head->SetLinearVelocity(b2Vec2(vx, vy));
    }

private:
    void serve() {
        // Cleared here, or frame() would serve again after each step.
        FyPublicData::getInstance()->ballLanded = false;
        m_ball->setKickOffReady();
        m_ball->setActive(true);
        // The same point and velocity as in the static serve(); change both together, or the two
        // worlds start different flights.
        const b2Vec2 at(328.0f / kPtm, 260.0f / kPtm);
        const float vx = 20.0f, vy = 60.0f;
        m_ball->setLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_ball->setTransform(at, std::atan2(vy, vx) + 3.14159265f / 2);
        m_ball->setLinearVelocity(b2Vec2(vx, vy));
    }

    std::unique_ptr<FyMatch> m_model;
    std::string m_root;
    std::unique_ptr<engine::testing::Harness> m_harness;
    // Borrowed: the layer holds the shuttlecock as its child.
    FyGameBall* m_ball = nullptr;
    FyGameWall* m_wall = nullptr;
};

}  // namespace bench
