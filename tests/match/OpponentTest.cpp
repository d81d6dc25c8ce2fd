// The opponent's standing zone (where it takes its standing pose), its stillness after its own hit and on
// player 1's half, and player 1's auto walking.
#include "MatchTestSupport.h"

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

}  // namespace
}  // namespace match_test
