/*
 * Derives match figures by comparing the model and summary with what it remembered from the frame
 * before. On each update a rise in a side's hit count closes the open shot and starts the next,
 * then wall contact marks the open shot as out, and a fresh landing closes the shot and the rally.
 * Score and stall checks come last because they measure from the frame of the latest landing.
 */
#include "match/FyMatchWatcher.h"

#include <algorithm>
#include <cmath>

#include "data/FyPublicData.h"
#include "engine/runtime/Director.h"
#include "match/FyMatch.h"
#include "match/FyMatchStatistics.h"
#include "match/actors/FyGameBall.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

// Whether `body` touches one of the court's side walls: the static bodies without a node
// far out to either side (the floor has its node, the ceiling lies in the middle).
bool touchesSideWall(b2Body* body, float halfWidth) {
    if (!body) return false;
    for (b2ContactEdge* edge = body->GetContactList(); edge; edge = edge->next) {
        b2Body* other = edge->other;
        // Box2D lists a contact as soon as the bounding boxes overlap, so IsTouching is needed to
        // tell a real touch from a near miss.
        if (!edge->contact->IsTouching() || other->GetType() != b2_staticBody ||
            other->GetUserData().pointer != 0) {
            continue;
        }
        // Box2D positions are in metres, so they are scaled to pixels before the distance from the
        // centre is taken. With a half width of 480, a wall at 965 is 485 away and counts.
        if (std::fabs(other->GetPosition().x * gbox2d::PTM_RATIO - halfWidth) > FyMatchWatcher::kOutOfCourt)
            return true;
    }
    return false;
}
}  // namespace

FyMatchWatcher* FyMatchWatcher::create(const FyMatch* model, const FyMatchSummary* summary,
                                       FyMatchStatistics* statistics) {
    auto* watcher = new FyMatchWatcher();
    if (watcher->initWatcher(model, summary, statistics)) {
        watcher->autorelease();
        return watcher;
    }
    delete watcher;
    return nullptr;
}

bool FyMatchWatcher::initWatcher(const FyMatch* model, const FyMatchSummary* summary,
                                 FyMatchStatistics* statistics) {
    if (!model || !summary || !statistics || !Node::init()) return false;
    m_pModel = model;
    m_pSummary = summary;
    m_pStatistics = statistics;
    scheduleUpdate();
    return true;
}

void FyMatchWatcher::startShot(int side) {
    endShot();
    // Must run before the shot fields are overwritten below, as it asks whether the shot being
    // answered was the opponent's and ordinary.
    if (side == 0 && m_nLastShotSide == 1 && m_bLastShotOrdinary) m_pStatistics->ordinaryReturned += 1;
    FyGameBall* ball = m_pModel->ball();
    m_bLastShotOrdinary = !ball || ball->getFySkillType() == SkillNone;
    if (side == 1 && m_bLastShotOrdinary) m_pStatistics->opponentOrdinaryShots += 1;
    m_nLastShotSide = side;
    m_bShotOpen = true;
    m_bShotOut = false;
    m_nShotStart = m_nFrame;
    m_nShotSide = side;
    m_pStatistics->shots[side] += 1;
    ++m_nRallyShots;
}

void FyMatchWatcher::endShot() {
    // Makes a second call harmless: a shot is added to the totals once, even if no new hit came
    // before the landing.
    if (!m_bShotOpen) return;
    m_bShotOpen = false;
    if (m_bShotOut) {
        m_pStatistics->shotsOut[m_nShotSide] += 1;
    } else {
        m_pStatistics->shotsInBounds += 1;
    }
    // Time is counted in frames at a fixed 60 per second, so 90 frames give 1.5 s however fast the
    // match is run.
    const double seconds = static_cast<double>(m_nFrame - m_nShotStart) * kFrameSeconds;
    m_pStatistics->flightSecondsTotal += seconds;
    m_pStatistics->flightSecondsMax = std::max(m_pStatistics->flightSecondsMax, seconds);
}

void FyMatchWatcher::pointDecided() {
    endShot();
    m_pStatistics->rallies += 1;
    m_pStatistics->rallyShots.push_back(m_nRallyShots);
    m_nRallyShots = 0;
    // Without this reset, player 1's serve after an opponent's last shot would count as a return.
    m_nLastShotSide = -1;
    m_nLastPoint = m_nFrame;
    m_bStallCounted = false;
}

void FyMatchWatcher::update(float /*dt*/) {
    ++m_nFrame;
    m_pStatistics->frames = m_nFrame;
    const FyMatchSummary& summary = *m_pSummary;
    for (int side = 0; side < 2; ++side) {
        // A new match (replay) starts its counts again.
        if (summary.hits[side] < m_lastHits[side]) m_lastHits[side] = 0;
        // Catches up one hit at a time, so two hits counted within one frame still make two shots.
        while (m_lastHits[side] < summary.hits[side]) {
            ++m_lastHits[side];
            startShot(side);
        }
    }
    FyGameBall* ball = m_pModel->ball();
    if (m_bShotOpen && ball) {
        const float half = engine::Director::getInstance()->getWinSize().width / 2;
        if (touchesSideWall(ball->getHeadBody(), half) || touchesSideWall(ball->getBody(), half))
            m_bShotOut = true;
    }
    const bool landed = FyPublicData::getInstance()->ballLanded;
    // Acts only when the flag goes up, so a landing that stays set for many frames decides one
    // point.
    if (landed && !m_bLanded) pointDecided();
    m_bLanded = landed;
    // A point with no landing around it is one the gift box gave (its win ball).
    const int points1 = m_pModel->points(Side::Player1);
    // Allows the score to follow its landing by up to two frames: after a landing at frame 500, a
    // rise at 502 is an earned point, one at 503 a gift.
    if (points1 > m_nLastPoints1 && m_nFrame - m_nLastPoint > 2)
        m_pStatistics->giftPoints += points1 - m_nLastPoints1;
    // Also follows the score down, so points won after a reset to 0 are measured from 0.
    m_nLastPoints1 = points1;
    if (summary.winner != 0) return;  // the match is over

    const unsigned long sincePoint = m_nFrame - m_nLastPoint;
    m_pStatistics->longestWithoutPoint =
        std::max(m_pStatistics->longestWithoutPoint, static_cast<double>(sincePoint) * kFrameSeconds);
    // One long wait is one stall; the flag stays set until the next landing.
    if (sincePoint >= kStallFrames && !m_bStallCounted) {
        m_pStatistics->stalls += 1;
        m_bStallCounted = true;
    }
}
