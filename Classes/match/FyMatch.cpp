/*
 * Runs the rules of a two-sided shuttlecock match on a Box2D world: serves, swings, hits, super
 * hits, points, rounds and the tutorial's steps. playFrame applies the rules for a frame, while
 * step, installed as the engine's stepper, moves the bodies and handles their contacts. A swing
 * opens a hit window, reachTest and acceptHit decide whether it hits, and executeHit makes the
 * shot. Delays run as actions on the match's clock node, the ball or a player. The phase, the
 * rally flags and the flags shared through FyPublicData tie these steps together, and handlers
 * hear of them through events.
 */
#include "match/FyMatch.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "GB2Engine.h"
#include "GB2Node.h"
#include "GB2ShapeCache.h"
#include "b2BuoyancyController.h"
#include "data/FyPublicData.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameRacket.h"
#include "match/actors/FyGameWall.h"

void FyMatch::createWorld() {
    // A second call does nothing. The flag also tells the destructor that the shared engine is
    // this match's to delete.
    if (m_bOwnsWorld) return;
    m_bOwnsWorld = true;
    gbox2d::GB2Engine* engine = gbox2d::GB2Engine::sharedInstance();
    engine->getworld()->SetGravity(FyCourt::gravity());
    gbox2d::GB2ShapeCache::sharedGB2ShapeCache()->addShapesWithFile("HeroPhysics.plist");
    // The stepper captures this match, so it must not be called once the match is gone.
    engine->setStepper([this](float dt) { step(dt); });
}

// Builds the timed actions once and retains each exactly once, so that later rallies can run the
// same objects again. runKept and the super hits read the reference count to see whether one is
// still running, so an extra retain here would make each look busy for good.
FyMatch::FyMatch() {
    FyMatchFlag::bind(&m_flags);
    m_pClock = engine::Node::create();
    if (m_pClock) {
        m_pClock->retain();
        // The clock node is given no parent here, so it is entered by hand; the destructor pairs
        // this with onExit and cleanup.
        m_pClock->onEnter();
    }
    m_pHitLock = engine::Sequence::create(
        engine::DelayTime::create(FyCourt::kHitLock),
        engine::CallFunc::create([] { FyPublicData::getInstance()->hitLocked = false; }));
    m_pHitLock->retain();
    for (Side side : {Side::Player1, Side::Player2}) {
        m_pNextServe[sideIndex(side)] =
            engine::Sequence::create(engine::DelayTime::create(FyCourt::kNextPointDelay),
                                     engine::CallFunc::create([this, side] { prepareServe(side); }));
        m_pNextServe[sideIndex(side)]->retain();
    }
    m_pComputerServe =
        engine::Sequence::create(engine::DelayTime::create(FyCourt::kPlayer2ServeDelay),
                                 engine::CallFunc::create([this] { startSwing(Side::Player2); }));
    m_pComputerServe->retain();
    for (Side side : {Side::Player1, Side::Player2}) {
        m_pHitExecution[sideIndex(side)] = engine::CallFunc::create([this, side] { executeHit(side); });
        m_pHitExecution[sideIndex(side)]->retain();
        SuperHit& superHit = m_superHits[sideIndex(side)];
        // makeRise also hands out the move inside the sequence, so that startSuperHit can aim it
        // anew before each run.
        superHit.rise = makeRise(side, &superHit.riseMove);
        superHit.rise->retain();
        superHit.beamTimer = makeBeamTimer(side);
        superHit.beamTimer->retain();
    }
}

FyMatch::~FyMatch() {
    // The clock is cleaned up first, because the callbacks waiting on it capture this match and
    // use the members released below.
    if (m_pClock) {
        m_pClock->onExit();
        m_pClock->cleanup();
        m_pClock->release();
    }
    m_pHitLock->release();
    for (engine::Action* kept : m_pNextServe) kept->release();
    m_pComputerServe->release();
    for (engine::Action* kept : m_pHitExecution) kept->release();
    for (SuperHit& superHit : m_superHits) {
        superHit.rise->release();
        superHit.beamTimer->release();
    }
    FyMatchFlag::unbind(&m_flags);
    // A match that never created the world leaves the shared engine alone.
    if (!m_bOwnsWorld) return;
    // The world goes with the match: every body and the air's controller; the next match
    // starts a fresh one.
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    FyGameWall::releaseUnused();
}

b2World* FyMatch::world() const {
    return m_bOwnsWorld && gbox2d::GB2Engine::hasInstance() ? gbox2d::GB2Engine::sharedInstance()->getworld()
                                                            : nullptr;
}

// There is no cap here: the meter may pass kFullPower until fillMeters brings it back. Power
// offered while a super hit freezes the meters is lost, not saved for later.
void FyMatch::addPower(Side side, float value) {
    FyGamePlayer* player = m_pPlayers[sideIndex(side)];
    if (!m_rally.powerFrozen && player) player->m_fPowerValue += value;
}

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kRadiansPerDegree = kPi / 180.0f;

// lrand48 gives 0 to 2^31 - 1, so the result is at least 0 and always below 1. Every draw here
// advances one shared sequence, so adding or moving a draw changes the ones after it.
double uniform() {
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}
// A whole number from 0 to n - 1 as a float; n must be above 0.
float randomMod(long n) {
    return static_cast<float>(lrand48() % n);
}
// Closer than the drive zone to the net the jump hit turns into a drive, no deeper than the
// drive's depth.
float netDepth(float value) {
    return std::clamp(value, -FyCourt::kDriveDepth, 0.0f);
}
// Positions for the rules come from the visual node and are in pixels; bodies take metres, hence
// the divisions by PTM_RATIO wherever the two meet.
engine::Vec2 visualPosition(const FyGamePlayer* player) {
    return player && player->getVisualNode() ? player->getVisualNode()->getPosition() : engine::Vec2();
}
}  // namespace

// --- the rules' frame ---------------------------------------------------------------------------

void FyMatch::fillMeters() {
    for (Side side : {Side::Player1, Side::Player2}) {
        FyGamePlayer* p = player(side);
        // Strictly above full: the meter is then set to exactly kFullPower and passes by here
        // until more power is added. The next gain raises MeterFull again, so handlers must bear
        // repeats.
        if (!p || p->m_fPowerValue <= FyCourt::kFullPower) continue;
        p->m_fPowerValue = FyCourt::kFullPower;
        // The computer arms its super hit at once; a person with its skill control.
        if (side == Side::Player2 && m_bComputer[sideIndex(side)]) armSuperHit(side);
        raise(FyMatchEventKind::MeterFull, side);
    }
}

void FyMatch::armSuperHit(Side side) {
    FyGamePlayer* p = player(side);
    if (!p) return;
    p->setHalo1();
    p->setSuperHit(true);
}

bool FyMatch::mayArmSuperHit(Side side) const {
    const FyGamePlayer* p = player(side);
    // At or above full, unlike the test in fillMeters, so that a meter capped to exactly
    // kFullPower counts as ready.
    return p && !p->getSuperHit() && p->m_fPowerValue >= FyCourt::kFullPower && !m_rally.powerFrozen;
}

void FyMatch::playFrame(float dt) {
    if (m_rally.pointOver || m_rally.stopped) return;
    // Hits are tested before the rackets turn, because turnRacket can end the swing and acceptHit
    // refuses a side that is not swinging. Player 1 goes first: its accepted hit sets hitLocked,
    // which turns down player 2's hit in the same frame.
    if (reachTest(Side::Player1, dt)) acceptHit(Side::Player1);
    if (reachTest(Side::Player2, dt)) acceptHit(Side::Player2);
    turnRacket(Side::Player1);
    turnRacket(Side::Player2);
    // While a server still holds the shuttlecock, swings and rackets go on above, but nobody gains
    // power and no rules steer a player.
    if (m_ePhase != FyBallInPlay || !m_pBall) return;
    if (m_pBall->landIfAtRest()) return;
    addPower(Side::Player1, FyCourt::kPowerPerFrame);
    addPower(Side::Player2, FyCourt::kPowerPerFrame);
    // Exactly over the net neither side gains nor plays.
    const float x = m_pBall->getLocationX();
    // The side whose half the shuttlecock is over gains both rates, the other side only the first.
    // Player 2's rules are read only while it is over player 2's half, and in the tutorial not at
    // all.
    if (!m_tutorial.on && x > m_fHalfWidth) {
        readRules(Side::Player2, dt);
        addPower(Side::Player2, FyCourt::kPowerPerFrameHome);
    }
    if (x < m_fHalfWidth) addPower(Side::Player1, FyCourt::kPowerPerFrameHome);
    if (m_bAutoWalk && x < m_fHalfWidth) readRules(Side::Player1, dt);
}

// m_nMoveDir holds 0 for no direction, 1 for left and 2 for right; startSuperHit sets 3 as a lock.
// The walk itself happens in walkByControls, so a press only stores the direction.
void FyMatch::controlPressed(FyMatchControl control) {
    FyGamePlayer* one = player(Side::Player1);
    switch (control) {
        case FyMatchControl::Left:
            m_nMoveDir = 1;
            break;
        case FyMatchControl::Right:
            m_nMoveDir = 2;
            break;
        case FyMatchControl::Jump:
            // Only the tutorial lets player 1 jump before the shuttlecock is in play.
            if (m_tutorial.on && one) one->jump();
            if (m_ePhase == FyBallInPlay && one) one->jump();
            break;
        case FyMatchControl::Swing:
            startSwing(Side::Player1);
            break;
        default:
            break;
    }
}

void FyMatch::controlReleased(FyMatchControl control) {
    // Letting go of either direction stops the walk, even with the other still down;
    // followHeldDirection can then take up the one still held.
    if (control == FyMatchControl::Left || control == FyMatchControl::Right) m_nMoveDir = 0;
}

void FyMatch::followHeldDirection(const FyMatchInput& input) {
    // Acts only on 0, so it overrides neither a stored press nor the lock value 3.
    if (m_nMoveDir != 0) return;
    const int held = input.heldDirection();
    if (held != 0) m_nMoveDir = held < 0 ? 1 : 2;
}

void FyMatch::walkByControls(float dt) {
    FyGamePlayer* one = player(Side::Player1);
    if (!one) return;
    // With the hands reversed the two directions swap: value 1, left, calls moveRight.
    const bool reversed = one->getHandReverse();
    switch (m_nMoveDir) {
        case 0:
            one->setType(PlayerStand);
            break;
        case 1:
            reversed ? one->moveRight(dt, 0.0f, false) : one->moveLeft(dt, 0.0f, false);
            break;
        case 2:
            reversed ? one->moveLeft(dt, 0.0f, false) : one->moveRight(dt, 0.0f, false);
            break;
        default:
            break;  // locked while a super hit is launched
    }
}

void FyMatch::readRules(Side side, float dt) {
    FyMatchInputSource* source = m_pRulesSource[sideIndex(side)];
    FyMatchInput* input = m_pRulesInput[sideIndex(side)];
    // A side needs both a source and an input buffer; without either it is not steered from here.
    if (!source || !input) return;
    source->writeInput(*input);
    applyRulesInput(side, *input, dt);
}

// The rules' taps (player 2's only: player 1's presses are the user's, read at the read point),
// then the steered walk.
void FyMatch::applyRulesInput(Side side, FyMatchInput& input, float dt) {
    if (side == Side::Player2) {
        for (int i = 0; i < input.edgeCount(); ++i) {
            const FyMatchInput::Edge& edge = input.edge(i);
            if (!edge.pressed) continue;
            if (edge.control == FyMatchControl::Jump && player(side)) player(side)->jump();
            if (edge.control == FyMatchControl::Swing) startSwing(side);
        }
        // A tap must act once: left in the buffer, it would jump or swing again at the next read.
        input.clearEdges();
    }
    walk(side, input.steering(), dt);
    input.clearSteer();
}

namespace {
// A frame of the swing: the racket turns by its step until it reaches the swing's end, where
// the swing is over.
void turnBy(float* angle, float step, float end, bool* swinging) {
    // Both comparisons follow the step's sign, so one function serves swings in either direction.
    // With step -10 and end -40, an angle of -35 becomes -45, which is past the end, and the swing
    // is over. The angle is not cut back to the end, so it may overshoot by less than a step, and
    // later frames leave it there.
    if (step < 0.0f ? *angle > end : *angle < end) *angle += step;
    if (step < 0.0f ? *angle <= end : *angle >= end) *swinging = false;
}
}  // namespace

void FyMatch::turnRacket(Side side) {
    FyGamePlayer* p = player(side);
    FyGameRacket* racket = m_pRackets[sideIndex(side)];
    if (!p || !racket) return;
    const FyCourt::SideSwing& rules = FyCourt::swing(side);
    // A reference, so that the turn is kept in the swing state for the next frame.
    float& angle = swing(side).racketAngle;
    if (p->m_bHighSwing) {
        turnBy(&angle, rules.highStep, rules.highEnd, &p->m_bSwinging);
    } else {
        turnBy(&angle, rules.lowStep, rules.lowEnd, &p->m_bSwinging);
    }
    // Done with or without a swing under way, so that the racket's body follows the player. The
    // angle is kept in degrees and turned into radians only here.
    const engine::Vec2 at = visualPosition(p);
    racket->setTransform(b2Vec2(at.x / gbox2d::PTM_RATIO, (at.y + FyCourt::kRacketAbove) / gbox2d::PTM_RATIO),
                         angle * kRadiansPerDegree);
}

// --- the rally ---------------------------------------------------------------------------------

void FyMatch::kickOff() {
    m_rally.stopped = false;
    // The computer's sure returns are counted anew from each kick-off.
    m_rally.aiHitTries = 0;
    // Applies whatever phase is set at this moment. startRound relies on that, since decideRound
    // or replayMatch has chosen the server before it; prepareServe sets the phase after kickOff
    // and applies it again.
    applyPhase();
    FyPublicData::getInstance()->ballLanded = false;
    for (Side side : {Side::Player1, Side::Player2}) {
        FyGamePlayer* p = player(side);
        if (!p) continue;
        const float x = side == Side::Player1 ? m_fHalfWidth - FyCourt::kStartDistance
                                              : m_fHalfWidth + FyCourt::kStartDistance;
        p->setPhysicsPosition(b2Vec2(x / gbox2d::PTM_RATIO, FyCourt::kKickOffY / gbox2d::PTM_RATIO));
        p->awake();
        p->setKickOffReady();
    }
    if (m_pBall) {
        m_pBall->setKickOffReady();
        m_pBall->setVisible(false);
        // Parked at the world's origin, hidden, until the server's swing places it beside the
        // server.
        m_pBall->setTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    }
    raise(FyMatchEventKind::KickOff, Side::Player1);
}

void FyMatch::applyPhase() {
    FyGamePlayer* one = player(Side::Player1);
    FyGamePlayer* two = player(Side::Player2);
    switch (m_ePhase) {
        case FyBallHeldBy1:
        case FyBallHeldBy2: {
            const bool player1Serves = m_ePhase == FyBallHeldBy1;
            if (m_pBall) {
                m_pBall->setActive(false);
                m_pBall->setVisible(false);
            }
            if (one) {
                one->setKickoff(player1Serves);
                // The receiver starts with m_bHitDone set, so reachTest turns it down until the
                // server has hit; acceptHit then clears it and the turn passes over.
                one->m_bHitDone = !player1Serves;
            }
            if (two) {
                two->setKickoff(!player1Serves);
                two->m_bHitDone = player1Serves;
            }
            m_rally.serving = true;
            break;
        }
        // m_bHitDone and the serving flag stay as the held phase left them: the server still has
        // to hit, and that hit must still count as the serve until executeHit clears the flag.
        case FyBallInPlay:
            if (m_pBall) {
                m_pBall->setActive(true);
                m_pBall->setVisible(true);
            }
            if (one) one->setKickoff(false);
            if (two) two->setKickoff(false);
            break;
    }
    // The event's side is the server while the shuttlecock is held, and player 1 once it is in
    // play.
    raise(FyMatchEventKind::PhaseApplied, m_ePhase == FyBallHeldBy2 ? Side::Player2 : Side::Player1);
}

void FyMatch::startSwing(Side side) {
    FyGamePlayer* p = player(side);
    if (!p || !m_pBall) return;
    const FyCourt::SideSwing& rules = FyCourt::swing(side);
    raise(FyMatchEventKind::Swing, side);
    p->m_bSwinging = true;
    const engine::Vec2 at = visualPosition(p);
    if (side == Side::Player1) {
        engine::logDebug("m_pGamePlayer1 swing,shuttlecock %.2f,player y %.2f", m_pBall->getLocationX(),
                         at.y);
    }
    // The server's swing puts the shuttlecock in play, in front of and above it.
    if (m_ePhase == (side == Side::Player1 ? FyBallHeldBy1 : FyBallHeldBy2)) {
        m_ePhase = FyBallInPlay;
        applyPhase();
        m_pBall->setTransform(b2Vec2((at.x + rules.serveAhead) / gbox2d::PTM_RATIO,
                                     (at.y + rules.serveAbove) / gbox2d::PTM_RATIO),
                              0.0f);
    }
    // Read after the serve has moved the shuttlecock, so that a serve chooses its swing by the new
    // place and not by where kickOff parked it.
    const bool high = m_pBall->getLocationY() > at.y + rules.highSwingAbove;
    p->setType(high ? PlayerSwingHigh : PlayerSwingLow);
    p->m_bHighSwing = high;
    FySwingState& state = swing(side);
    // A swing begun during another starts it over, with the angle back at its start and the full
    // hit window, which reachTest then counts down.
    state.racketAngle = high ? rules.highStart : rules.lowStart;
    state.hitWindow = rules.hitWindow;
}

void FyMatch::countPoint(Side winner) {
    // One point per rally: the flag stays set until the next serve or round reset, so a second
    // landing in between counts for nothing.
    if (m_rally.pointOver) return;
    m_rally.stopped = true;
    // In the tutorial a point for player 2 is not counted, and player 1 simply serves again. This
    // leaves before pointOver is set, but stopped already holds playFrame until the kick-off.
    if (winner == Side::Player2 && m_tutorial.on) {
        if (m_pBall) runKept(m_pBall, m_pNextServe[sideIndex(Side::Player1)]);
        return;
    }
    // The side that lost the point gets power: player 1 at once, player 2 at player 1's next
    // serve.
    if (winner == Side::Player2) addPower(Side::Player1, FyCourt::kPowerForLostPoint);
    addPoint(winner);
    // A skill the shuttlecock carried strikes the side that lost the point.
    releaseSkill(otherSide(winner));
    raise(FyMatchEventKind::PointCounted, winner);
    // Set after the event, so handlers of PointCounted still find it false, and before
    // decideRound, whose resetRound clears it for the next round. Set any later, it would stay on
    // into that round and playFrame would do nothing.
    m_rally.pointOver = true;
    // A decided round schedules its own continuation, so the ordinary next serve must not be
    // started as well.
    if (!decideRound() && m_pBall) runKept(m_pBall, m_pNextServe[sideIndex(winner)]);
}

void FyMatch::prepareServe(Side server) {
    FyPublicData* data = FyPublicData::getInstance();
    if (server == Side::Player1) {
        m_rally.pointOver = false;
        m_rally.serving = true;
        kickOff();
        m_ePhase = FyBallHeldBy1;
        applyPhase();
        data->ballLanded = false;
        // countPoint schedules this serve after a point player 1 has won, so player 2 is the side
        // that lost it. In the tutorial the same serve also follows a point lost by player 1, and
        // nothing is given.
        if (!m_tutorial.on) addPower(Side::Player2, FyCourt::kPowerForLostPoint);
    } else {
        kickOff();
        m_ePhase = FyBallHeldBy2;
        applyPhase();
        m_rally.pointOver = false;
        data->ballLanded = false;
        // A person serves when it swings, from where it walks to.
        if (m_bComputer[sideIndex(server)]) {
            moveToServe(server);
            runKept(clock(), m_pComputerServe);
        }
    }
    raise(FyMatchEventKind::ServeReady, server);
}

void FyMatch::startComputerServe() {
    // Used for the first serve of a round, where prepareServe has not run; the wait before the
    // swing is the same as there.
    moveToServe(Side::Player2);
    FyPublicData::getInstance()->ballLanded = false;
    if (engine::Node* node = clock())
        node->runAction(
            engine::Sequence::create(engine::DelayTime::create(FyCourt::kPlayer2ServeDelay),
                                     engine::CallFunc::create([this] { startSwing(Side::Player2); })));
}

void FyMatch::moveToServe(Side side) {
    FyGamePlayer* p = player(side);
    // Only player 2 is moved; a call for player 1 changes nothing.
    if (!p || side != Side::Player2) return;
    // The offset runs from 0 to kServeSpread2 - 1 pixels: a spread of 50 would put the server 0 to
    // 49 pixels beyond kServeDistance2.
    const float x =
        m_fHalfWidth + FyCourt::kServeDistance2 + static_cast<float>(lrand48() % FyCourt::kServeSpread2);
    // The height comes from the body and is already in metres, so only x is divided.
    p->setTransform(b2Vec2(x / gbox2d::PTM_RATIO, p->physicsPosition().y), 0.0f);
}

// --- skills and super hits ---------------------------------------------------------------------

void FyMatch::startSuperHit(Side side) {
    FyGamePlayer* p = player(side);
    if (!p || !m_pBall) return;
    // From here the shuttlecock and the hitter are out of play: the shuttlecock is hidden and
    // inactive, the hitter's body is inactive and its physics updates stop, and power is frozen.
    // launchSuperShot undoes each of these, so a state added here needs its counterpart there.
    m_pBall->setVisible(false);
    m_pBall->setActive(false);
    m_rally.powerFrozen = true;
    m_pBall->setInactive(true);
    p->setSuperHit(false);
    p->setActive(false);
    p->m_fPowerValue = 0.0f;
    p->stopUpdatePhysics();
    p->setSuperHitReady();
    p->removeHalo();
    // The skill travels on the shuttlecock until releaseSkill reads and clears it.
    m_pBall->setFySkillType(p->getFySkillType());
    // 3 matches no case that walks, and since it is not 0, followHeldDirection leaves it alone
    // too.
    if (side == Side::Player1) m_nMoveDir = 3;
    raise(FyMatchEventKind::SuperHitStarted, side);
    engine::Sprite* visual = p->getVisualNode();
    if (!visual) return;
    const engine::Vec2 top(visual->getPositionX(), FyCourt::kSuperHitHeight);
    SuperHit& superHit = m_superHits[sideIndex(side)];
    // The kept rise unless it still runs (two at once): then a new one.
    if (superHit.rise->getReferenceCount() == 1) {
        // The height is fixed but x is where the hitter stands now, so the move is aimed again for
        // each run, before the action starts.
        superHit.riseMove->setDestination(top);
        visual->runAction(superHit.rise);
    } else {
        engine::MoveTo* move = nullptr;
        engine::Action* rise = makeRise(side, &move);
        move->setDestination(top);
        visual->runAction(rise);
    }
}

// Up to the super height, the pose, and a second later the beam.
engine::Action* FyMatch::makeRise(Side side, engine::MoveTo** move) {
    // Made with an empty destination: whoever runs the sequence must set the real one first
    // through the move handed out.
    engine::MoveTo* up = engine::MoveTo::create(FyCourt::kSuperRise, engine::Vec2());
    *move = up;
    return engine::Sequence::create(engine::DelayTime::create(FyCourt::kSuperRiseWait), up,
                                    engine::CallFunc::create([this, side] { strikeSuperPose(side); }),
                                    engine::DelayTime::create(FyCourt::kSuperPoseHold),
                                    engine::CallFunc::create([this, side] { sendSuperBeam(side); }));
}

// The beam's own steps: it waits, grows and flies to the target (the shot leaves just before it
// gets there), and fades.
engine::Action* FyMatch::makeBeamTimer(Side side) {
    // The path is read when the shot leaves, not when the action is built, because the constructor
    // makes this action before any beam has been sent.
    engine::CallFunc* launch = engine::CallFunc::create([this, side] {
        const SuperBeamPath& path = m_superHits[sideIndex(side)].path;
        launchSuperShot(side, path.target, path.alpha);
    });
    // A Spawn lasts as long as its longest part, so the shot leaves kBeamWait + kBeamLaunch
    // seconds after the beam is sent while the action itself goes on to the fade. That keeps its
    // reference count above 1 for the beam's whole life, which sendSuperBeam tests.
    return engine::Sequence::create(
        engine::DelayTime::create(FyCourt::kBeamWait),
        engine::Spawn::create(
            engine::DelayTime::create(FyCourt::kBeamFlight), engine::DelayTime::create(FyCourt::kBeamFlight),
            engine::Sequence::create(engine::DelayTime::create(FyCourt::kBeamLaunch), launch)),
        engine::DelayTime::create(FyCourt::kBeamFade));
}

void FyMatch::strikeSuperPose(Side side) {
    FyGamePlayer* p = player(side);
    if (!p) return;
    raise(FyMatchEventKind::SuperPose, side);
    p->setType(PlayerSuperPose);
    p->setHalo2();
}

void FyMatch::sendSuperBeam(Side side) {
    FyGamePlayer* p = player(side);
    if (!p) return;
    p->setSuperHitFinish();
    p->setType(PlayerSwingHigh);
    // The sign of the side's forward direction, so that one formula serves both sides.
    const float s = FyCourt::hit(side).facing;
    const engine::Vec2 at = visualPosition(p);
    SuperHit& superHit = m_superHits[sideIndex(side)];
    SuperBeamPath& path = superHit.path;
    path.from = engine::Vec2(at.x + s * FyCourt::kBeamAhead, at.y + FyCourt::kBeamAbove);
    const float u = static_cast<float>(uniform());
    // The target lies past the net by the side's base distance plus a share of the spread: a base
    // of 100, a spread of 200 and u = 0.5 give 200 pixels. Player 2's target mirrors this to the
    // left of the net.
    path.target = side == Side::Player1
                      ? engine::Vec2(m_fHalfWidth + FyCourt::kSuperTarget1 + u * FyCourt::kSuperTargetSpread,
                                     FyCourt::kSuperTargetY)
                      : engine::Vec2(m_fHalfWidth - FyCourt::kSuperTarget2 - u * FyCourt::kSuperTargetSpread,
                                     FyCourt::kSuperTargetY);
    // Measured from the target back to the start, in radians. launchSuperShot takes only its
    // tangent for the slope, which is the same in both directions along the line.
    path.alpha = std::atan2(path.from.y - path.target.y, path.from.x - path.target.x);
    raise(FyMatchEventKind::SuperBeam, side);
    if (!m_pClock) return;
    if (superHit.beamTimer->getReferenceCount() == 1) {
        m_pClock->runAction(superHit.beamTimer);
    } else {
        // Two beams of a side at once: this one launches where it was sent.
        const engine::Vec2 target = path.target;
        const float alpha = path.alpha;
        m_pClock->runAction(engine::Sequence::create(
            engine::DelayTime::create(FyCourt::kBeamWait),
            engine::Spawn::create(
                engine::DelayTime::create(FyCourt::kBeamFlight),
                engine::DelayTime::create(FyCourt::kBeamFlight),
                engine::Sequence::create(engine::DelayTime::create(FyCourt::kBeamLaunch),
                                         engine::CallFunc::create([this, side, target, alpha] {
                                             launchSuperShot(side, target, alpha);
                                         }))),
            engine::DelayTime::create(FyCourt::kBeamFade)));
    }
}

void FyMatch::launchSuperShot(Side side, const engine::Vec2& target, float alpha) {
    if (!m_pBall) return;
    FyGamePlayer* p = player(side);
    const float s = FyCourt::hit(side).facing;
    m_rally.powerFrozen = false;
    m_pBall->setInactive(false);
    raise(FyMatchEventKind::SuperShot, side);
    if (p) {
        p->removeHalo();
        const engine::Vec2 at = visualPosition(p);
        // The body goes to where the visual node has risen before it is made active, so that
        // physics carries on from the top of the rise.
        p->setTransform(b2Vec2(at.x / gbox2d::PTM_RATIO, at.y / gbox2d::PTM_RATIO), 0.0f);
        p->setActive(true);
        p->awake();
        p->resumeUpdatePhysics();
    }
    // The shot starts kSuperShotBack pixels before the target and higher by the beam's slope over
    // that stretch: a tangent of 0.5 over 100 pixels gives 50 up. fabs keeps the start above the
    // target whichever way the side faces.
    const engine::Vec2 from(target.x - s * FyCourt::kSuperShotBack,
                            target.y + std::fabs(std::tan(alpha) * FyCourt::kSuperShotBack));
    // The launch angle reads the beam's radians as degrees, as the shot has always done.
    m_pBall->setTransform(b2Vec2(from.x / gbox2d::PTM_RATIO, from.y / gbox2d::PTM_RATIO),
                          alpha * kPi / 180.0f);
    m_pBall->setActive(true);
    m_pBall->setVisible(true);
    // The velocity does not use alpha: the same speed sets both the part forward and the part
    // down.
    m_pBall->setLinearVelocity(b2Vec2(s * FyCourt::kSuperShotSpeed, -FyCourt::kSuperShotSpeed));
}

void FyMatch::releaseSkill(Side targetSide) {
    FyGamePlayer* target = player(targetSide);
    FyGamePlayer* owner = player(otherSide(targetSide));
    // Power is unfrozen on every call, even when there is no skill to release.
    m_rally.powerFrozen = false;
    if (!m_pBall || !target || !owner) return;
    // SkillAccelerate acts on its owner, the other cases on the target. The owner is taken to be
    // the side opposite the target, so callers must pass the side that touched the shuttlecock or
    // lost the point.
    switch (m_pBall->getFySkillType()) {
        case SkillFist:
            target->fist();
            break;
        case SkillAccelerate:
            owner->accelerate();
            break;
        case SkillMonkey:
            target->monkey();
            break;
        case SkillFog:
            target->fog();
            break;
        case SkillMagic:
            target->magic();
            break;
        case SkillVampire:
            target->vampire();
            break;
        case SkillScientist:
            target->scientist();
            break;
        case SkillAmazon:
            target->amazon();
            break;
        case SkillAssassin:
            target->assassin();
            break;
        case SkillIce:
            target->ice();
            break;
        default:
            break;
    }
    // Cleared so that the skill strikes once, at the first touch or point that follows.
    m_pBall->setFySkillType(SkillNone);
}

// --- hitting ----------------------------------------------------------------------------------

bool FyMatch::reachTest(Side side, float dt) {
    const FyGamePlayer* hitter = player(side);
    if (!hitter || !m_pBall || hitter->m_bHitDone) return false;
    const FyCourt::SideHit& rules = FyCourt::hit(side);
    FySwingState& state = swing(side);
    // Time is taken off before the tests of place and distance, so a swing runs out even while the
    // shuttlecock is far away or inactive.
    state.hitWindow -= dt;
    if (state.hitWindow <= 0.0f) return false;
    if (!m_pBall->active()) return false;
    const engine::Vec2 ball = m_pBall->getVisualNode()
                                  ? m_pBall->getVisualNode()->getPosition()
                                  : engine::Vec2(m_pBall->getLocationX(), m_pBall->getLocationY());
    // The half meant here is the left one, so ownHalfOnly suits player 1's rules. A serve is
    // exempt.
    if (rules.ownHalfOnly && !m_rally.serving && ball.x > m_fHalfWidth) return false;
    const engine::Vec2 at = visualPosition(hitter);
    // A negative product means the shuttlecock is behind the hitter. 20 pixels to its left is
    // behind with a facing of 1 (-20) and ahead with a facing of -1 (+20).
    const float reach = (ball.x - at.x) * rules.facing < 0.0f ? FyCourt::kReachBehind : FyCourt::kReachAhead;
    if (ball.distance(at) >= reach) return false;
    // With this rule a reached shuttlecock closes the window whatever acceptHit then decides, so a
    // refused side has to swing again.
    if (rules.oneTestPerSwing) state.hitWindow = 0.0f;
    return true;
}

bool FyMatch::acceptHit(Side side) {
    FyGamePlayer* hitter = player(side);
    FyGamePlayer* other = player(otherSide(side));
    if (!hitter || !other || !m_pBall) return false;
    // The flags as the game reads them (the newest match's).
    FyPublicData* data = FyPublicData::getInstance();
    if (FyCourt::hit(side).countsTries) {
        // The computer's first tries after a kick-off always return; later ones by its chance,
        // drawn at every try.
        const bool success =
            (m_rally.serving || !m_bComputer[sideIndex(side)]) ? true : hitter->isHitSuccess();
        // Counted before the refusals below, so a try that fails there is used up too. If
        // kOpponentSureHits were 2, the first two tries would pass whatever the chance says and
        // the third would need success.
        m_rally.aiHitTries += 1;
        if (!(m_rally.aiHitTries <= FyCourt::kOpponentSureHits || success)) return false;
    }
    // Refused once the point is decided, the shuttlecock is down, another hit holds the lock or
    // the swing has ended.
    if (m_rally.pointOver || data->ballLanded || data->hitLocked || !hitter->m_bSwinging) return false;
    hitter->setKickoff(false);  // a server's shuttlecock in hand goes
    hitter->m_bSwinging = false;
    // The turn changes hands: the hitter cannot hit again until the other side's accepted hit, or
    // a new serve or round, clears its flag.
    hitter->m_bHitDone = true;
    other->m_bHitDone = false;
    // Cleared by the timed action that executeHit starts, or by resetRound.
    data->hitLocked = true;
    raise(FyMatchEventKind::HitAccepted, side);
    runKept(hitter, m_pHitExecution[sideIndex(side)]);
    return true;
}

// Not sent through raise, because this event also carries the points added.
void FyMatch::addScore(Side side, int value) {
    m_nScore[sideIndex(side)] += value;
    const FyMatchEvent event{FyMatchEventKind::ScoreAdded, side, value};
    if (m_eventHandler) m_eventHandler(event);
    if (m_viewHandler) m_viewHandler(event);
}

void FyMatch::addHitScore(Side side, bool jump) {
    // A jump hit brings 300 to 399 points, any other 150 to 199.
    addScore(side, jump ? 300 + static_cast<int>(lrand48() % 100) : 150 + static_cast<int>(lrand48() % 50));
}

void FyMatch::executeHit(Side side) {
    FyGamePlayer* hitter = player(side);
    if (!player(Side::Player1) || !player(Side::Player2) || !m_pBall) return;
    // Started before the super hit branches, so that the lock ends in time after those hits as
    // well.
    startHitLock();
    if (side == Side::Player1) {
        // In the tutorial an armed super hit works even on the serve, brings no score and leads to
        // the replay of the match.
        if (m_tutorial.on && hitter->getSuperHit()) {
            startSuperHit(side);
            scheduleReplay();
            return;
        }
        // On a serve an armed super hit is not spent: the serve flies as an ordinary shot and the
        // super hit waits for a later hit.
        if (!m_rally.serving && hitter->getSuperHit()) {
            addScore(side,
                     FyCourt::kSuperHitScore + static_cast<int>(lrand48() % FyCourt::kSuperHitScoreSpread));
            m_round.superHits += 1;
            startSuperHit(side);
            return;
        }
    } else {
        // The computer's power for its hit comes first, super hits and serves included.
        addPower(side, FyCourt::kPowerPerHit);
        if (!m_rally.serving && hitter->getSuperHit()) {
            startSuperHit(side);
            return;
        }
    }
    // Cleared only after the super hit tests, which need to know whether this hit is the serve.
    m_rally.serving = false;
    // A skill the shuttlecock carried strikes the side that touched it.
    releaseSkill(side);
    const b2Vec2 at = m_pBall->physicsPosition();
    m_pBall->setLinearVelocity(b2Vec2(0.0f, 0.0f));
    const bool jumping = hitter->m_bInAir;
    const b2Vec2 v = side == Side::Player1 ? shotOfPlayer1(at, jumping) : shotOfPlayer2(at, jumping);
    if (side == Side::Player1) engine::logDebug("m_pGamePlayer1 vx = %.2f, vy = %.2f", v.x, v.y);
    // Turned a quarter turn ahead of its flight: flying level to the right, atan2 gives 0 and the
    // body's angle is half of pi.
    m_pBall->setTransform(at, std::atan2(v.y, v.x) + kPi / 2);
    m_pBall->setLinearVelocity(v);
    m_lastShot = ShotPath{at, v, jumping};
    raise(FyMatchEventKind::Shot, side);
    // Player 2 got its power above and its score inside shotOfPlayer2; giving them here too would
    // count them twice.
    if (side == Side::Player1) {
        addPower(side, FyCourt::kPowerPerHit);
        addHitScore(side, jumping);
    }
}

// Player 1's shots: the ordinary clear, farther and flatter from farther back; a jump hit aimed
// by the hitter's power, character and handing, a drive near the net.
b2Vec2 FyMatch::shotOfPlayer1(const b2Vec2& at, bool jumping) {
    FyGamePlayer* one = player(Side::Player1);
    const float half = m_fHalfWidth;
    const float px = visualPosition(one).x;
    if (!jumping) {
        const b2Vec2 clear = FyCourt::clear1(half - px, randomMod(FyCourt::kClearSpread));
        // The computer may jump for its return by its chance; a person always may.
        if (m_bComputer[sideIndex(Side::Player2)]) player(Side::Player2)->checkJump();
        return clear;
    }
    const float X = at.x * gbox2d::PTM_RATIO;
    const float Y = at.y * gbox2d::PTM_RATIO;
    // The skill's numeric value goes into the speed, so reordering the skill constants would
    // change how hard jump hits fly; player 2's shot does the same.
    const float S =
        one->getPower() + (static_cast<float>(one->getFySkillType()) + 1.0f) * FyCourt::kJumpHitSpeedPerSkill;
    // 0 outside the drive zone, negative inside it. If the half were 500 and the zone 100, X = 350
    // gives +50, cut to 0, and X = 430 gives -30, held at -kDriveDepth at the lowest.
    float d = netDepth(half - FyCourt::kDriveZone - X);
    // The angle comes out of atan2f in radians and is read as degrees, as the shot has always
    // been tuned: jump hits fly nearly flat, spread by the racket's handing.
    const float v = static_cast<float>(uniform() * 2.0 - 1.0);
    // The spread shrinks as m_fHanding nears 50: a value of 30 allows up to (50 - 30) * 0.1 = 2
    // either way, 50 none at all.
    const float theta =
        std::atan2(Y - FyCourt::kJumpHitAimY, half - X) + v * (50.0f - one->m_fHanding) * 0.1f;
    // About four drives in ten are dropped and fly as if hit from outside the zone. The draw is
    // made even when d is already 0, so the later draws keep their places in the sequence.
    if (uniform() > 0.6) d = 0.0f;
    const float a = theta * kRadiansPerDegree;
    const float vx0 = S * std::cos(a);
    const float vy0 = S * std::sin(a);
    // One draw chooses between a high clear and the hard shot: a clear comes about twice in ten
    // with d at 0 and once in ten for a drive.
    const double clear = uniform();
    b2Vec2 shot;
    if (std::fabs(d) <= 0.0001f) {
        if (clear < 0.2) {
            shot.x = FyCourt::kClearSpeedX + FyCourt::kClearSpeedXPerPixel * (half - px);
            shot.y = FyCourt::kLobSpeedY + randomMod(FyCourt::kClearSpread);
        } else {
            // Adds 10 to 29 across and, on the next line, 20 to 29 up; d is practically 0 in this
            // branch.
            shot.x = vx0 + 10.0f + randomMod(20) - d / 5.0f;
            shot.y = vy0 + 20.0f + randomMod(10);
        }
    } else if (clear < 0.1) {
        shot.x = FyCourt::kClearSpeedX + FyCourt::kClearSpeedXPerPixel * (half - px);
        shot.y = FyCourt::kLobSpeedY + randomMod(FyCourt::kClearSpread);
    } else {
        // d is negative here, so it speeds the shot across and pushes it down: d = -22 adds 5
        // across and takes 11 from the height.
        shot.x = vx0 + randomMod(25) - d / 4.4f;
        shot.y = vy0 - randomMod(10) + d * 0.5f;
    }
    m_round.jumpHits += 1;
    return shot;
}

// Player 2's shots: the ordinary clear without player 1's factors, and a jump hit that is a flat
// drive near the net; its score is drawn before its shot.
b2Vec2 FyMatch::shotOfPlayer2(const b2Vec2& at, bool jumping) {
    FyGamePlayer* two = player(Side::Player2);
    const float half = m_fHalfWidth;
    const float px = visualPosition(two).x;
    addHitScore(Side::Player2, jumping);
    if (!jumping) return FyCourt::clear2(px - half, randomMod(FyCourt::kClearSpread));
    const float X = at.x * gbox2d::PTM_RATIO;
    const float S =
        two->getPower() + (static_cast<float>(two->getFySkillType()) + 1.0f) * FyCourt::kJumpHitSpeedPerSkill;
    // Player 1's depth mirrored: again 0 outside the zone and negative nearer the net.
    const float d = netDepth(X - (half + FyCourt::kDriveZone));
    const float v = static_cast<float>(uniform() * 2.0 - 1.0);
    const float theta = std::atan2(at.y * gbox2d::PTM_RATIO - FyCourt::kJumpHitAimY, X - half) +
                        v * (50.0f - two->m_fHanding) * 0.1f;
    const float a = theta * kRadiansPerDegree;
    // The draws in their order: across, then up.
    if (std::fabs(d) <= 0.0001f) {
        // Two separate statements, because C++ does not fix the order in which a call's arguments
        // are evaluated and each part takes a draw. The minus sends the shot to the left.
        const float vx = -(S * std::cos(a) + 10.0f + randomMod(20) - d / 5.0f);
        const float vy = S * std::sin(a) + 20.0f + randomMod(10);
        return b2Vec2(vx, vy);
    }
    return b2Vec2(-(S * std::cos(a) + randomMod(20) - d / 5.0f), 0.0f);
}

void FyMatch::startHitLock() {
    runKept(clock(), m_pHitLock);
}

// The kept action when nothing but the match holds it; a fresh copy while it still runs, so
// that an overlap behaves as two separate actions.
void FyMatch::runKept(engine::Node* node, engine::Action* kept) {
    if (!node || !kept) return;
    // A count of 1 is the match's own retain; a running action is also held by whatever runs it.
    // Running one object twice at once would make both runs share a single elapsed time.
    node->runAction(kept->getReferenceCount() == 1 ? kept : kept->clone());
}

void FyMatch::walk(Side side, const FySteer& steer, float dt) {
    FyGamePlayer* player = m_pPlayers[sideIndex(side)];
    // Keep changes nothing, not even the pose, whereas Stand sets the standing pose.
    if (!player || steer.walk == FyWalk::Keep) return;
    if (steer.walk == FyWalk::Stand) {
        player->setType(PlayerStand);
        return;
    }
    // The inequality works as an exclusive or: left asked for with reversed hands gives true !=
    // true, which is false, so the player goes right. Steering not marked reversible ignores the
    // hands.
    const bool left = (steer.walk == FyWalk::Left) != (steer.reversible && player->getHandReverse());
    left ? player->moveLeft(dt, steer.speedLimit, true) : player->moveRight(dt, steer.speedLimit, true);
}

bool FyMatch::roundWinner(Side* winner) const {
    for (Side side : {Side::Player1, Side::Player2}) {
        // An exact match, so it has to be asked after each point, as countPoint does through
        // decideRound. The output is left alone when nobody has won.
        if (points(side) == FyCourt::kPointsPerRound) {
            *winner = side;
            return true;
        }
    }
    return false;
}

void FyMatch::addAir(FyGameBall* ball) {
    if (!ball || !ball->getBody() || !gbox2d::GB2Engine::hasInstance()) return;
    const b2BuoyancyControllerDef def = FyCourt::airDef();
    b2Controller* air = gbox2d::GB2Engine::sharedInstance()->createController(&def);
    // Box2D applies a controller only to the bodies added to it, and here that is the ball's main
    // body, not its head.
    if (air) air->AddBody(ball->getBody());
}

// A landing can begin in the collision pass only where the shuttlecock already meets the floor
// (within Box2D's contact skin) or, while peels are out, a peel lying on it (16 pixels high,
// 24 allowed for its tilt).
bool FyMatch::mayLandNow() const {
    // The test may say yes too early but should not miss a landing: a needless yes costs an extra
    // collision pass in step, while a wrong no would handle the landing only after the bodies have
    // moved.
    constexpr float kFloorTop = (FyCourt::kBoundaryY + FyCourt::kFloorHalfHeight) / gbox2d::PTM_RATIO;
    constexpr float kSkin = 0.05f + b2_aabbExtension;  // metres: two polygon radii and the boxes' margin
    constexpr float kPeelHeight = 24.0f / gbox2d::PTM_RATIO;
    if (!m_pBall) return false;
    bool peelsOut = false;
    for (const FyGamePlayer* player : m_pPlayers) peelsOut = peelsOut || (player && player->m_bBananasOut);
    const float reach = kFloorTop + kSkin + (peelsOut ? kPeelHeight : 0.0f);
    const b2Body* bodies[2] = {m_pBall->getBody(), m_pBall->getHeadBody()};
    for (const b2Body* body : bodies) {
        // A disabled body has no boxes in the broad phase, so GetAABB must not be asked for one.
        if (!body || !body->IsEnabled()) continue;
        // The broad phase's boxes, kept by Box2D and never smaller than the shapes: no work.
        for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
            for (int32 child = 0; child < fixture->GetShape()->GetChildCount(); ++child) {
                if (fixture->GetAABB(child).lowerBound.y <= reach) return true;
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
    // Box2D locks the world while it steps, so handlers that move or switch bodies must wait until
    // stepWorld has returned.
    handleContacts();
    // Last, so that the nodes show the places the handlers have left the bodies in.
    engine->syncNodes(dt);
}

void FyMatch::setBall(FyGameBall* ball) {
    // The ball being replaced is told to forget this match; setting the same ball again just links
    // it anew, and null takes the ball away.
    if (m_pBall && m_pBall != ball) m_pBall->setMatch(nullptr);
    m_pBall = ball;
    if (m_pBall) m_pBall->setMatch(this);
}

void FyMatch::raise(FyMatchEventKind kind, Side side) {
    const FyMatchEvent event{kind, side};
    // Handlers run at once, inside the method that raises the event, and the view's comes second.
    // Whatever a handler changes in the match is seen by the rest of that method.
    if (m_eventHandler) m_eventHandler(event);
    if (m_viewHandler) m_viewHandler(event);
}

bool FyMatch::decideRound() {
    Side winner = Side::Player1;
    if (!roundWinner(&winner)) return false;
    raise(FyMatchEventKind::RoundWon, winner);
    // winRound both records the win and returns the side's total, so it must be called once per
    // round.
    const bool over = winRound(winner) == FyCourt::kRoundsToWin;
    raise(over ? FyMatchEventKind::MatchOver : FyMatchEventKind::NextRound, winner);
    if (over) {
        after(clock(), FyCourt::kMatchEndDelay,
              [this, winner] { raise(FyMatchEventKind::MatchEnded, winner); });
        return true;
    }
    resetRound();
    // Player 1 serves the odd rounds, player 2 the even.
    m_ePhase = roundsPlayed() % 2 == 0 ? FyBallHeldBy1 : FyBallHeldBy2;
    after(clock(), FyCourt::kRoundFlagDelay, [this, winner] { flyRoundFlag(winner); });
    return true;
}

void FyMatch::after(engine::Node* node, float seconds, std::function<void()> then) {
    // Without a node the callback is dropped, not run at once.
    if (!node) return;
    node->runAction(engine::Sequence::create(engine::DelayTime::create(seconds),
                                             engine::CallFunc::create(std::move(then))));
}

float FyMatch::roundFlagSeconds(Side winner) const {
    // As the view places the markers: first and second of each side.
    const float y = m_fHeight * FyCourt::kRoundMarkerY;
    const float width = m_fHalfWidth * 2;
    const engine::Vec2 places1[2] = {
        engine::Vec2(width * FyCourt::kRoundMarkerX1 - FyCourt::kRoundMarkerGap, y),
        engine::Vec2(width * FyCourt::kRoundMarkerX1, y)};
    const engine::Vec2 places2[2] = {
        engine::Vec2(width * FyCourt::kRoundMarkerX2 + FyCourt::kRoundMarkerGap, y),
        engine::Vec2(width * FyCourt::kRoundMarkerX2, y)};
    const engine::Vec2 centre(width / 2, m_fHeight / 2);
    // The round must already be credited: one win gives index 0, two give 1. Any other count falls
    // back to the centre, which makes the flight 0 seconds long.
    const int index = roundsWon(winner) - 1;
    const engine::Vec2 end =
        (index >= 0 && index < 2) ? (winner == Side::Player1 ? places1 : places2)[index] : centre;
    // Straight-line distance over speed: 300 across and 400 up is 500 pixels, half a second at
    // 1000 pixels a second.
    return std::hypot(end.x - centre.x, end.y - centre.y) / FyCourt::kRoundFlagSpeed;
}

// The flag's flight and the banner were timed by their animations, which a dialog does not
// pause: their delays run on the match's own node, which a dialog does not pause either.
void FyMatch::flyRoundFlag(Side winner) {
    raise(FyMatchEventKind::RoundFlag, winner);
    if (!m_pClock) return;
    // This chain carries the match into its next round: flight, rest, then announceRound, whose
    // own sequence ends in startRound.
    m_pClock->runAction(engine::Sequence::create(
        engine::DelayTime::create(roundFlagSeconds(winner)),
        engine::CallFunc::create([this, winner] { raise(FyMatchEventKind::RoundFlagLanded, winner); }),
        engine::DelayTime::create(FyCourt::kRoundFlagRest),
        engine::CallFunc::create([this] { announceRound(); })));
}

void FyMatch::announceRound() {
    raise(FyMatchEventKind::RoundBanner, Side::Player1);
    if (!m_pClock) return;
    // The same steps as the banner's own (its whistle, and its going at the end, are the view's).
    m_pClock->runAction(engine::Sequence::create(
        engine::DelayTime::create(FyCourt::kBannerOpen), engine::DelayTime::create(FyCourt::kBannerStay),
        engine::DelayTime::create(FyCourt::kBannerClose), engine::CallFunc::create([] {}),
        engine::DelayTime::create(FyCourt::kBannerWhistle),
        engine::CallFunc::create([this] { startRound(); }), engine::CallFunc::create([] {})));
}

void FyMatch::startRound() {
    raise(FyMatchEventKind::RoundStart, Side::Player1);
    m_rally.stopped = false;
    kickOff();
    raise(FyMatchEventKind::RoundReady, Side::Player1);
    // kickOff only places the players; a computer's serve has to be scheduled as well, while a
    // person serves by swinging.
    if (!m_tutorial.on && m_ePhase == FyBallHeldBy2 && m_bComputer[sideIndex(Side::Player2)])
        startComputerServe();
}

int FyMatch::advanceTutorial(FyTutorialCue cue, bool powerStepDue) {
    // A round's start leads to step 1 from any step, 0 included, and is the only cue that does
    // anything at step 0.
    if (cue == FyTutorialCue::RoundStart) return m_tutorial.step = 1;
    if (m_tutorial.step == 0) return -1;
    // The new step follows from the cue alone and not from the current step, so the caller has to
    // send the cues in their order. -1 tells it that nothing changed.
    switch (cue) {
        case FyTutorialCue::LeftReleased:
            return m_tutorial.step = 2;
        case FyTutorialCue::RightReleased:
            return m_tutorial.step = 3;
        case FyTutorialCue::JumpReleased:
            // The full meter lets mayArmSuperHit pass, so the skill can be used without earning
            // the power first.
            if (FyGamePlayer* one = player(Side::Player1)) one->m_fPowerValue = FyCourt::kFullPower;
            return m_tutorial.step = 4;
        case FyTutorialCue::Point:
            // 0 ends the steps until another round starts.
            return m_tutorial.step = powerStepDue ? 5 : 0;
        case FyTutorialCue::SkillPressed:
            return m_tutorial.step = 6;
        case FyTutorialCue::RoundStart:
            break;
    }
    return -1;
}

void FyMatch::scheduleReplay() {
    after(clock(), FyCourt::kTutorialReplayDelay, [this] { replayMatch(); });
}

void FyMatch::replayMatch() {
    m_nScore[0] = m_nScore[1] = 0;
    // Raised between the two clearings: handlers find the scores at 0 but the rounds won still in
    // place.
    raise(FyMatchEventKind::MatchReplayed, Side::Player1);
    clearRounds();
    // Player 1 serves the replay whoever held the phase before; resetRound does not touch it, and
    // startRound applies it after the banner.
    m_ePhase = FyBallHeldBy1;
    resetRound();
    announceRound();
}

void FyMatch::resetRound() {
    m_nMoveDir = 0;
    clearPoints();
    m_round = FyRoundCounts();
    for (FyGamePlayer* p : m_pPlayers) {
        if (!p) continue;
        // Neither power nor an armed super hit carries over; otherwise a side armed at the end of
        // one round could strike with it in the next.
        p->m_fPowerValue = 0.0f;
        p->removeHalo();
        p->setSuperHit(false);
        p->setKickoff(false);
    }
    m_rally.pointOver = false;
    // A lock left from the last rally would refuse the first hit of the new round.
    FyPublicData::getInstance()->hitLocked = false;
    if (FyGamePlayer* two = player(Side::Player2)) two->m_bHitDone = false;
    raise(FyMatchEventKind::RoundReset, Side::Player1);
}

void FyMatch::pointWon(Side winner) {
    // The match's own handlers hear of the point before the listeners of the notification centre.
    raise(FyMatchEventKind::PointWon, winner);
    engine::NotificationCenter::getInstance()->postNotification(pointNotification(winner));
}

void FyMatch::handleContacts() {
    // Most steps noted nothing.
    bool noted = m_pBall && m_pBall->getContacts().any();
    for (const FyGamePlayer* player : m_pPlayers) noted = noted || (player && player->hasPeelsToHandle());
    if (!noted) return;
    // The mark is set on both players around the whole pass, the ball's handlers included, and not
    // just around each player's own peels.
    for (FyGamePlayer* player : m_pPlayers) {
        if (player) player->setHandlingContacts(true);
    }
    if (m_pBall) {
        // The landing comes first, so when one pass noted a landing and a net or racket touch, the
        // landing is dealt with before the others.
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
