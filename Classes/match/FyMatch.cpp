#include "match/FyMatch.h"

#include "GB2Engine.h"
#include "GB2ShapeCache.h"
#include "b2BuoyancyController.h"
#include "match/FyCourt.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameWall.h"

FyMatch::FyMatch() {
    gbox2d::GB2Engine* engine = gbox2d::GB2Engine::sharedInstance();
    engine->getworld()->SetGravity(FyCourt::gravity());
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->addShapesWithFile("HeroPhysics.plist");
    engine->setStepper([this](float dt) { step(dt); });
}

FyMatch::~FyMatch() {
    // The world goes with the match: every body and the air's controller; the next match
    // starts a fresh one.
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    FyGameWall::releaseUnused();
}

b2World* FyMatch::world() const {
    return gbox2d::GB2Engine::hasInstance() ? gbox2d::GB2Engine::sharedInstance()->getworld() : nullptr;
}

void FyMatch::addAir(FyGameBall* ball) {
    if (!ball || !ball->getBody() || !gbox2d::GB2Engine::hasInstance()) return;
    const b2BuoyancyControllerDef def = FyCourt::airDef();
    b2Controller* air = gbox2d::GB2Engine::sharedInstance()->createController(&def);
    if (air) air->AddBody(ball->getBody());
}

void FyMatch::step(float dt) {
    gbox2d::GB2Engine* engine = gbox2d::GB2Engine::sharedInstance();
    // The collision pass first, so that what the contacts began is handled before anything
    // moves (a knock given at a point flies in this step, as it did when the handlers ran
    // inside the step); then the air and the motion, whose own contacts are handled after it.
    engine->collideWorld();
    handleContacts();
    engine->stepWorld(dt);
    handleContacts();
    engine->syncNodes(dt);
}

void FyMatch::handleContacts() {
    for (FyGamePlayer* player : m_pPlayers) {
        if (player) player->setHandlingContacts(true);
    }
    if (m_pBall) {
        m_pBall->handleLanding();
        m_pBall->handleNet();
        m_pBall->handleRacket();
    }
    for (FyGamePlayer* player : m_pPlayers) {
        if (player) player->handlePeels();
    }
    for (FyGamePlayer* player : m_pPlayers) {
        if (player) player->setHandlingContacts(false);
    }
}
