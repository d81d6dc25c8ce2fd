#include "match/FyHeadlessMatch.h"

#include <stdlib.h>

#include <algorithm>

#include "GB2Engine.h"
#include "GB2Node.h"
#include "data/FyPublicData.h"
#include "engine/base/Log.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "match/FyCourt.h"
#include "match/FyStateChecksum.h"
#include "match/actors/FyGameBall.h"
#include "match/actors/FyGameNet.h"
#include "match/actors/FyGamePlayer.h"
#include "match/actors/FyGameRacket.h"
#include "match/actors/FyGameWall.h"

using gbox2d::PTM_RATIO;

namespace {
// One of the match's points in the frame's updates, calling back into the match.
class FramePoint : public engine::Node {
public:
    static FramePoint* create(FyHeadlessMatch* match, bool rules) {
        auto* point = new FramePoint();
        if (!point->init()) {
            delete point;
            return nullptr;
        }
        point->m_pMatch = match;
        point->m_bRules = rules;
        point->autorelease();
        return point;
    }
    void update(float dt) override { m_bRules ? m_pMatch->rulesFrame(dt) : m_pMatch->readInput(); }
    void giftBoxDraw(float /*dt*/) { m_pMatch->giftBoxDue(); }
    const char* typeName() const override { return "FramePoint"; }

private:
    FyHeadlessMatch* m_pMatch = nullptr;  // owns this node; not retained
    bool m_bRules = false;
};

// A uniform draw in [0, 1) from the game's one random source.
double uniform() {
    return static_cast<double>(lrand48()) * (1.0 / 2147483648.0);
}
}  // namespace

FyHeadlessMatch::FyHeadlessMatch()
    : m_pModel(std::make_unique<FyMatch>()), m_opponent(*m_pModel, Side::Player2) {
    m_pModel->setEventHandler([this](const FyMatchEvent& event) { onEvent(event); });
}

FyHeadlessMatch::~FyHeadlessMatch() {
    for (engine::Node* node : {m_pInputPoint, m_pRulesPoint}) {
        if (!node) continue;
        node->unscheduleAllSelectors();
        node->release();
    }
    if (m_pRoot) {
        m_pRoot->onExit();
        m_pRoot->cleanup();
        m_pRoot->removeAllChildrenWithCleanup(true);
        m_pRoot->release();
    }
    // The world goes with the model, after the actors' nodes.
    m_pModel.reset();
}

bool FyHeadlessMatch::start(FyMatchInputSource* side1, float width, float height) {
    if (side1) m_side1.push_back(side1);
    m_pModel->setCourtSize(width, height);
    // The scores start as the screen's: the stored one, and an opponent's near it.
    const int stored = FyPublicData::getInstance()->getScore();
    m_pModel->setScore(Side::Player1, stored);
    m_pModel->setScore(Side::Player2,
                       stored != 0 ? stored + static_cast<int>((uniform() * 2.0 - 1.0) * 1000.0) : 0);
    // Each held as soon as it is made: the destructor lets go of what there is.
    m_pRoot = engine::Node::create();
    if (m_pRoot) m_pRoot->retain();
    m_pInputPoint = FramePoint::create(this, false);
    if (m_pInputPoint) m_pInputPoint->retain();
    m_pRulesPoint = FramePoint::create(this, true);
    if (m_pRulesPoint) m_pRulesPoint->retain();
    if (!m_pRoot || !m_pInputPoint || !m_pRulesPoint) return false;
    m_pRoot->onEnter();
    m_pInputPoint->onEnter();
    m_pRulesPoint->onEnter();
    m_nStartFrame = engine::Director::getInstance()->getTotalFrames();
    // The read point runs before the physics engine, which starts with the world.
    m_pInputPoint->scheduleUpdate();
    m_pModel->createWorld();
    // The bodies in the screen's order: the boundary, the net, player 1 and its racket, player 2
    // and its racket, the shuttlecock.
    if (FyGameWall* wall = FyGameWall::create())
        wall->setVisualPosition(engine::Vec2(FyCourt::kBoundaryX, FyCourt::kBoundaryY));
    if (FyGameNet* net = FyGameNet::create("BallNet", "BallNet0001.png")) {
        net->setPhysicsPosition(b2Vec2(width / 2 / PTM_RATIO, FyCourt::kNetY / PTM_RATIO));
        m_pRoot->addChild(net);
    }
    for (Side side : {Side::Player1, Side::Player2}) {
        const bool one = side == Side::Player1;
        FyGamePlayer* player = FyGamePlayer::create(one, one ? "A" : "G");
        m_pPlayers[sideIndex(side)] = player;
        if (!player) {
            engine::log("match: can't be set up without player %d (its shape or pictures)", one ? 1 : 2);
            return false;
        }
        const float x = one ? width / 2 - FyCourt::kStartDistance : width / 2 + FyCourt::kStartDistance;
        player->setPhysicsPosition(b2Vec2(x / PTM_RATIO, FyCourt::kCreateY / PTM_RATIO));
        if (!one && player->getVisualNode()) player->getVisualNode()->setScaleX(-1.0f);
        m_pRoot->addChild(player, 999);
        m_pRackets[sideIndex(side)] = FyGameRacket::create("racket");
        if (m_pRackets[sideIndex(side)]) m_pRoot->addChild(m_pRackets[sideIndex(side)]);
        // The opening taunt's draw, as the screen picks its text.
        (void)uniform();
    }
    m_pBall = FyGameBall::create();
    if (!m_pBall || !m_pRackets[0] || !m_pRackets[1]) {
        engine::log("match: can't be set up without the shuttlecock or the rackets");
        return false;
    }
    m_pRoot->addChild(m_pBall, 2000);
    m_pModel->addAir(m_pBall);
    for (Side side : {Side::Player1, Side::Player2}) {
        m_pModel->setPlayer(side, m_pPlayers[sideIndex(side)]);
        m_pModel->setRacket(side, m_pRackets[sideIndex(side)]);
    }
    m_pModel->setBall(m_pBall);
    m_pModel->setRulesSource(Side::Player2, &m_opponent, &m_input[sideIndex(Side::Player2)]);
    FyPublicData::getInstance()->ballLanded = false;
    FyPublicData::getInstance()->hitLocked = false;
    m_pModel->tutorial().on = false;
    m_pModel->announceRound();
    m_pRulesPoint->scheduleOnce(schedule_selector(FramePoint::giftBoxDraw), FyCourt::kGiftBoxDelay);
    return true;
}

uint64_t FyHeadlessMatch::checksum() const {
    return FyStateChecksum::ofModel(*m_pModel, m_pModel->moveDir());
}

void FyHeadlessMatch::addInputSource(Side side, FyMatchInputSource* source) {
    if (side != Side::Player1 || !source) return;
    if (std::find(m_side1.begin(), m_side1.end(), source) == m_side1.end()) m_side1.push_back(source);
}

void FyHeadlessMatch::removeInputSource(Side side, FyMatchInputSource* source) {
    if (side != Side::Player1) return;
    m_side1.erase(std::remove(m_side1.begin(), m_side1.end(), source), m_side1.end());
}

namespace {
bool padControl(FyMatchControl control) {
    return control == FyMatchControl::Left || control == FyMatchControl::Right ||
           control == FyMatchControl::Jump || control == FyMatchControl::Swing;
}
}  // namespace

bool FyHeadlessMatch::padTakes(FyMatchControl control) const {
    return padControl(control) && m_bControlsOn && (control != FyMatchControl::Jump || m_bJumpShown);
}

bool FyHeadlessMatch::pressControl(FyMatchControl control) {
    if (control == FyMatchControl::Skill) return skillPressed();
    const bool taken = padTakes(control);
    if (taken) m_input[sideIndex(Side::Player1)].press(control);
    return taken;
}

bool FyHeadlessMatch::releaseControl(FyMatchControl control) {
    if (control == FyMatchControl::Skill) return skillReleased();
    FyMatchInput& input = m_input[sideIndex(Side::Player1)];
    const bool taken = padTakes(control);
    taken ? input.release(control) : input.forget(control);
    return taken;
}

// As the screen's skill button: pressed while it shows, it arms player 1's super hit when let
// go if it still shows, and goes.
bool FyHeadlessMatch::skillPressed() {
    m_bSkillSelected = m_bSkillOffered;
    return m_bSkillSelected;
}

bool FyHeadlessMatch::skillReleased() {
    if (!m_bSkillSelected) return false;
    m_bSkillSelected = false;
    if (!m_bSkillOffered) return false;
    m_bSkillOffered = false;
    m_pModel->armSuperHit(Side::Player1);
    return true;
}

// Side 1's presses and releases in their order, as the pad's (FyMatch::controlPressed) and the
// skill button's.
void FyHeadlessMatch::readInput() {
    FyMatchInput& input = m_input[sideIndex(Side::Player1)];
    for (FyMatchInputSource* source : m_side1) source->writeInput(input);
    bool directions = false;
    for (int i = 0; i < input.edgeCount(); ++i) {
        const FyMatchInput::Edge& edge = input.edge(i);
        if (edge.control == FyMatchControl::Skill) {
            edge.pressed ? skillPressed() : skillReleased();
            continue;
        }
        if (!m_bControlsOn || !padControl(edge.control)) continue;
        directions =
            directions || edge.control == FyMatchControl::Left || edge.control == FyMatchControl::Right;
        edge.pressed ? m_pModel->controlPressed(edge.control) : m_pModel->controlReleased(edge.control);
    }
    input.clearEdges();
    if (directions) m_pModel->followHeldDirection(input);
    m_input[sideIndex(Side::Player2)].clearEdges();
}

// The screen's draw: the random source reseeded from the engine's clock, then the chance.
void FyHeadlessMatch::giftBoxDue() {
    if (m_pModel->tutorial().on) return;
    const engine::TimeOfDay now = engine::Director::getInstance()->getClock().now();
    srand48(static_cast<long>(now.seconds * 1000 + now.microseconds / 1000));
    if (lrand48() % 100 >= FyCourt::kGiftBoxChance) return;
    if (!m_giftBoxOffer || !m_giftBoxOffer()) return;
    // Paused as the screen pauses itself: the physics, the rules' frame and the rules' clock.
    // (The screen's own pause leaves the match's own node running, which times only the
    // banner, the flag and the beam, none of them running 2 s into the first round; here the
    // rules' clock is that node.)
    m_bGiftBoxOpen = true;
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->pause();
    m_pRulesPoint->pauseSchedulerAndActions();
    if (engine::Node* clock = m_pModel->clock()) clock->pauseSchedulerAndActions();
}

void FyHeadlessMatch::giftBoxClosed(bool winBall) {
    if (!m_bGiftBoxOpen) return;
    m_bGiftBoxOpen = false;
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->resume();
    m_pRulesPoint->resumeSchedulerAndActions();
    if (engine::Node* clock = m_pModel->clock()) clock->resumeSchedulerAndActions();
    // Before the first serve: not checked against the end of a round (as on the screen).
    if (winBall) m_pModel->addPoint(Side::Player1);
}

void FyHeadlessMatch::rulesFrame(float dt) {
    m_pModel->fillMeters();
    m_pModel->walkByControls(dt);
    m_pModel->playFrame(dt);
}

void FyHeadlessMatch::onEvent(const FyMatchEvent& event) {
    switch (event.kind) {
        case FyMatchEventKind::PointWon:
            m_pModel->countPoint(event.side);
            break;
        case FyMatchEventKind::HitAccepted:
            m_summary.hits[sideIndex(event.side)] += 1;
            break;
        case FyMatchEventKind::RoundWon:
            m_summary.points.push_back({m_pModel->points(Side::Player1), m_pModel->points(Side::Player2)});
            m_summary.jumpHits += m_pModel->round().jumpHits;
            m_summary.superHits += m_pModel->round().superHits;
            break;
        case FyMatchEventKind::MatchEnded: {
            const bool won = event.side == Side::Player1;
            m_summary.winner = won ? 1 : 2;
            m_summary.rounds = {m_pModel->roundsWon(Side::Player1), m_pModel->roundsWon(Side::Player2)};
            m_summary.score = m_pModel->score(Side::Player1) + (won ? 500 : 0);
            m_summary.frames = engine::Director::getInstance()->getTotalFrames() - m_nStartFrame;
            break;
        }
        case FyMatchEventKind::RoundReset:
            m_bControlsOn = false;
            break;
        case FyMatchEventKind::SuperHitStarted:
            if (event.side == Side::Player1) m_bControlsOn = false;
            break;
        case FyMatchEventKind::SuperBeam:
            m_bControlsOn = true;
            break;
        case FyMatchEventKind::MeterFull:
            if (event.side == Side::Player1 && m_pModel->player(Side::Player1) &&
                !m_pModel->player(Side::Player1)->getSuperHit())
                m_bSkillOffered = true;
            break;
        case FyMatchEventKind::KickOff:
            m_bSkillOffered = false;
            break;
        case FyMatchEventKind::PhaseApplied:
            // The pad's jump button goes while player 1 holds the shuttlecock to serve.
            if (m_pModel->phase() == FyBallHeldBy1) m_bJumpShown = false;
            if (m_pModel->phase() == FyBallInPlay) m_bJumpShown = true;
            break;
        case FyMatchEventKind::RoundStart:
            m_bControlsOn = true;
            // The rules' frame (re)starts at each round's start, after the physics.
            m_pRulesPoint->unscheduleUpdate();
            m_pRulesPoint->scheduleUpdate();
            break;
        default:
            break;
    }
}
