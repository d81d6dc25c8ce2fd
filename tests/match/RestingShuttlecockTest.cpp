// A shuttlecock that comes to rest on top of the net, out of every racket's reach, must still
// end the rally: it lands where it lies. The simulation found a match that never scored again.
#include "MatchTestSupport.h"

namespace match_test {
namespace {

class RestingShuttlecockTest : public MatchTest {};

TEST_F(RestingShuttlecockTest, AtRestOnTheNetItLandsOnTheSideItLiesOn) {
    startMatch();
    serveByPlayer1();
    // Where a simulated match left it: on the net's top, just on player 1's side, still.
    placeBall(kWidth / 2 - 1.0f, 268.0f);
    const int frames = framesUntil([&] { return m_match->isPointOver(); }, 300);
    ASSERT_LT(frames, 300) << "the rally never ended";
    EXPECT_EQ(m_match->getPoints2(), 1);
    EXPECT_EQ(m_match->getPoints1(), 0);
    // It never reached the floor: the rest decided it.
    EXPECT_GT(ball()->getLocationY(), 200.0f);
}

TEST_F(RestingShuttlecockTest, ALandingRefusedWhileAHitWasTakenIsCountedOnceItLiesStill) {
    startMatch();
    serveByPlayer1();
    // It reaches the floor while a hit is being taken: that landing is refused, and the floor
    // contact does not begin again while it lies there (a simulated match stalled so).
    placeBall(kWidth / 2 + 30.0f, 186.0f);
    for (int frame = 0; frame < 20; ++frame) {
        FyPublicData::getInstance()->hitLocked = true;
        m_harness->step(1);
    }
    FyPublicData::getInstance()->hitLocked = false;
    ASSERT_FALSE(m_match->isPointOver());
    const int frames = framesUntil([&] { return m_match->isPointOver(); }, 300);
    ASSERT_LT(frames, 300) << "the rally never ended";
    EXPECT_EQ(m_match->getPoints1(), 1) << "it lies on player 2's half";
    EXPECT_TRUE(m_log->contains("came to rest"));
}

TEST_F(RestingShuttlecockTest, AShuttlecockInFlightOrHeldForAServeIsNotAtRest) {
    startMatch();
    // Held for the serve: no point however long it waits.
    m_harness->step(120);
    EXPECT_FALSE(m_match->isPointOver());
    EXPECT_EQ(m_match->getPoints1() + m_match->getPoints2(), 0);
    serveByPlayer1();
    m_harness->step(10);
    EXPECT_FALSE(m_match->isPointOver()) << "a served shuttlecock is in flight";
}

}  // namespace
}  // namespace match_test
