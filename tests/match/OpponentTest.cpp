// The opponent's standing zone (where it takes its standing pose), its stillness after its own hit and on
// player 1's half, and player 1's auto walking.
#include "MatchTestSupport.h"
#include "match/FyMatch.h"
#include "match/FyOpponentRules.h"

namespace match_test {
namespace {

struct ZoneCase {
    const char* name;
    int character;
    float offset;  // shuttlecock x minus the opponent's x
    int step;      // -1 left, 0 stays, +1 right
};

void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name;
}

class OpponentZoneTest : public MatchTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(OpponentZoneTest, WaitsInsideItsZoneAndWalksOutsideIt) {
    const ZoneCase& c = GetParam();
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, c.character);
    startMatch();
    serveByPlayer1();
    ASSERT_FALSE(player2()->m_bHitDone);
    // Well above everyone, so that only walking is decided; the speed limits the step.
    const float before = bodyX2();
    player2()->setType(PlayerRun);  // as it came, walking
    placeBall(x2() + c.offset, 620.0f, -0.5f, 0.0f);
    m_harness->step(1);
    const float moved = bodyX2() - before;
    if (c.step == 0) {
        EXPECT_FLOAT_EQ(moved, 0.0f);
        EXPECT_EQ(player2()->getType(), PlayerStand) << "waiting, it stands";
    } else {
        EXPECT_GT(moved * static_cast<float>(c.step), 0.0f) << moved;
        EXPECT_EQ(player2()->getType(), PlayerRun);
    }
}

// Character k waits within T = 2 (k + 20) to its left and T - 10 to its right.
INSTANTIATE_TEST_SUITE_P(
    Zones, OpponentZoneTest,
    ::testing::Values(ZoneCase{"Nine59Left", 9, -59.0f, -1}, ZoneCase{"Nine57Left", 9, -57.0f, 0},
                      ZoneCase{"Nine47Right", 9, 47.0f, 0}, ZoneCase{"Nine49Right", 9, 49.0f, 1},
                      ZoneCase{"Zero41Left", 0, -41.0f, -1}, ZoneCase{"Zero39Left", 0, -39.0f, 0},
                      ZoneCase{"Zero29Right", 0, 29.0f, 0}, ZoneCase{"Zero31Right", 0, 31.0f, 1}),
    [](const ::testing::TestParamInfo<ZoneCase>& info) { return info.param.name; });

// How near the shuttlecock must come for the opponent to jump and to swing: as tuned (at 290
// pixels it jumps, at 310 not; at 110 it swings, at 130 not), and just either side of the
// court's numbers, which its rules read.
struct ReachCase {
    const char* name;
    float distance;  // straight above the opponent, pixels
    bool jumps;
    bool swings;
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class OpponentReachTest : public MatchTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(OpponentReachTest, JumpsAndSwingsOnlyWithinItsReach) {
    const ReachCase& c = GetParam();
    startMatch();
    serveByPlayer1();
    ASSERT_FALSE(m_match->isServing());
    FyGamePlayer* opponent = player2();
    opponent->m_bHitDone = false;
    opponent->m_bInAir = false;
    opponent->m_bCanJump = true;
    opponent->m_bSwinging = false;
    const engine::Vec2 at = opponent->getVisualNode()->getPosition();
    placeBall(at.x, at.y + c.distance);
    m_match->updatePlayer2AutoHit();
    EXPECT_EQ(opponent->m_bInAir, c.jumps) << c.distance;
    EXPECT_EQ(opponent->m_bSwinging, c.swings) << c.distance;
}

INSTANTIATE_TEST_SUITE_P(
    Reach, OpponentReachTest,
    ::testing::Values(ReachCase{"JumpsAt290", 290.0f, true, false},
                      ReachCase{"StaysAt310", 310.0f, false, false},
                      ReachCase{"SwingsAt110", 110.0f, true, true},
                      ReachCase{"NoSwingAt130", 130.0f, true, false},
                      ReachCase{"JumpsJustInside", FyCourt::kOpponentJumpReach - 1.0f, true, false},
                      ReachCase{"StaysJustOutside", FyCourt::kOpponentJumpReach + 1.0f, false, false},
                      ReachCase{"SwingsJustInside", FyCourt::kOpponentSwingReach - 1.0f, true, true},
                      ReachCase{"NoSwingJustOutside", FyCourt::kOpponentSwingReach + 1.0f, true, false}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return info.param.name; });

TEST_F(MatchTest, OpponentStandsStillAfterItsHitAndWhileTheShuttlecockIsAway) {
    startMatch();
    serveByPlayer1();
    player2()->m_bHitDone = true;
    float before = bodyX2();
    placeBall(x2() - 150.0f, 620.0f, -5.0f, 0.0f);
    m_harness->step(1);
    EXPECT_FLOAT_EQ(bodyX2(), before);

    player2()->m_bHitDone = false;
    placeBall(kWidth / 2 - 100.0f, 620.0f, -5.0f, 0.0f);
    m_harness->step(1);
    EXPECT_FLOAT_EQ(bodyX2(), before) << "on player 1's half the opponent's rules do not run";
}

TEST_F(MatchTest, OpponentSwingsOnlyOnceWithinReach) {
    startMatch();
    serveByPlayer1();
    placeBall(x2() - 60.0f, 250.0f);
    m_match->updatePlayer2AutoHit();
    ASSERT_TRUE(player2()->m_bSwinging);
    const float window = m_match->getHitWindow2();
    m_match->updatePlayer2AutoHit();
    EXPECT_FLOAT_EQ(m_match->getHitWindow2(), window) << "no second swing while swinging";
}

TEST_F(MatchTest, AutoModeWalksPlayerOneUnderTheShuttlecock) {
    startMatch();
    serveByPlayer1();
    m_match->changeOptionMode();
    player1()->m_bHitDone = false;
    const float before = x1();
    for (int i = 0; i < 10; ++i) {
        placeBall(before - 100.0f, 620.0f, -5.0f, 0.0f);
        m_harness->step(1);
    }
    EXPECT_LT(bodyX1(), before);
    const float near = bodyX1();
    placeBall(x1() + 10.0f, 620.0f, -0.5f, 0.0f);
    m_harness->step(1);
    EXPECT_FLOAT_EQ(bodyX1(), near) << "within 16 pixels it stands";
}

// The rules are a source like any other: what they decide is written as taps and a steered
// walk, and nothing is done until the match puts it into effect.
TEST_F(MatchTest, TheOpponentsRulesWriteTheirDecisionsIntoAnInput) {
    startMatch();
    serveByPlayer1();
    FyGamePlayer* opponent = player2();
    opponent->m_bHitDone = false;
    opponent->m_bInAir = false;
    opponent->m_bSwinging = false;
    const engine::Vec2 at = opponent->getVisualNode()->getPosition();
    placeBall(at.x - 100.0f, at.y + 20.0f, -3.0f, 0.0f);
    FyOpponentRules rules(*m_match->getModel(), Side::Player2);
    FyMatchInput input;
    rules.writeInput(input);
    ASSERT_EQ(input.edgeCount(), 4) << "a tap of jump and a tap of swing";
    EXPECT_EQ(input.edge(0).control, FyMatchControl::Jump);
    EXPECT_TRUE(input.edge(0).pressed);
    EXPECT_EQ(input.edge(2).control, FyMatchControl::Swing);
    EXPECT_FALSE(input.isHeld(FyMatchControl::Swing)) << "tapped within the frame";
    EXPECT_EQ(input.steering().walk, FyWalk::Left);
    EXPECT_FLOAT_EQ(input.steering().speedLimit, -3.0f) << "held to the shuttlecock's speed across";
    EXPECT_TRUE(input.steering().reversible);
    EXPECT_FALSE(opponent->m_bSwinging) << "writing decided; nothing was done";
    EXPECT_FALSE(opponent->m_bInAir);

    // After its own hit it neither swings nor walks, and leaves its pose alone.
    opponent->m_bHitDone = true;
    FyMatchInput waiting;
    rules.writeInput(waiting);
    EXPECT_EQ(waiting.edgeCount(), 0);
    EXPECT_EQ(waiting.steering().walk, FyWalk::Keep);

    // Player 1's auto mode only walks, and a reversal does not turn it round.
    FyOpponentRules autoWalk(*m_match->getModel(), Side::Player1);
    player1()->m_bHitDone = false;
    placeBall(x1() + 40.0f, 620.0f, 2.0f, 0.0f);
    FyMatchInput walking;
    autoWalk.writeInput(walking);
    EXPECT_EQ(walking.edgeCount(), 0);
    EXPECT_EQ(walking.steering().walk, FyWalk::Right);
    EXPECT_FALSE(walking.steering().reversible);
}

// A steered stand takes the standing pose; a steer that keeps leaves the pose as it was.
TEST_F(MatchTest, AStandingOpponentSteeredToStandStandsAndOneSteeredToKeepKeepsItsPose) {
    startMatch();
    serveByPlayer1();
    FyMatch* model = m_match->getModel();
    player2()->setType(PlayerRun);
    model->walk(Side::Player2, FySteer{FyWalk::Keep, 0.0f, true}, 1.0f / 60.0f);
    EXPECT_EQ(player2()->getType(), PlayerRun);
    model->walk(Side::Player2, FySteer{FyWalk::Stand, 0.0f, true}, 1.0f / 60.0f);
    EXPECT_EQ(player2()->getType(), PlayerStand);
}

}  // namespace
}  // namespace match_test
