#include "match/FyMatch.h"

#include "GB2Engine.h"
#include "GB2Node.h"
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

// A landing can begin in the collision pass only where the shuttlecock already meets the floor
// or a peel lying on it: some part of it no higher than the floor's top plus a peel's height.
bool FyMatch::mayLandNow() const {
    constexpr float kFloorTop = (FyCourt::kBoundaryY + FyCourt::kFloorHalfHeight) / gbox2d::PTM_RATIO;
    constexpr float kPeelAllowance = 64.0f / gbox2d::PTM_RATIO;  // well over a peel's height
    if (!m_pBall) return false;
    const b2Body* bodies[2] = {m_pBall->getBody(), m_pBall->getHeadBody()};
    for (const b2Body* body : bodies) {
        if (!body || !body->IsEnabled()) continue;
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                b2AABB box;
                fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), child);
                if (box.lowerBound.y <= kFloorTop + kPeelAllowance) return true;
            }
        }
    }
    return false;
}

void FyMatch::step(float dt) {
    gbox2d::GB2Engine* engine = gbox2d::GB2Engine::sharedInstance();
    // A landing is handled before anything moves (a knock given at a point flies in this step,
    // as it did when the handlers ran inside the step): when the shuttlecock is down where it
    // could land, the collision pass runs first and what it began is handled. Then the air and
    // the motion, whose own contacts are handled after it; the other contacts' handling changes
    // no body, so where it falls does not matter.
    if (mayLandNow()) {
        engine->collideWorld();
        handleContacts();
    }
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
