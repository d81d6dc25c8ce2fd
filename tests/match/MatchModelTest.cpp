// The match's model on its own, with no screen: its world and its score.
#include "MatchTestSupport.h"
#include "match/FyMatch.h"

namespace match_test {
namespace {

TEST_F(MatchTest, TheModelOwnsItsWorldForItsLife) {
    {
        FyMatch model;
        EXPECT_EQ(model.world(), nullptr) << "no world until it is made";
        model.createWorld();
        ASSERT_NE(model.world(), nullptr);
        EXPECT_EQ(model.world()->GetGravity(), FyCourt::gravity());
        m_harness->step(2);  // its step runs in the engine's slot with nothing to handle
    }
    EXPECT_FALSE(gbox2d::GB2Engine::hasInstance()) << "the world went with the model";
}

TEST_F(MatchTest, TheModelCountsPointsToARoundAndRoundsToAMatch) {
    FyMatch model;
    Side winner = Side::Player1;
    for (int i = 1; i < FyCourt::kPointsPerRound; ++i) {
        model.addPoint(Side::Player2);
        model.addPoint(Side::Player1);
        EXPECT_FALSE(model.roundWinner(&winner)) << i;
    }
    model.addPoint(Side::Player2);
    ASSERT_TRUE(model.roundWinner(&winner));
    EXPECT_EQ(winner, Side::Player2);
    EXPECT_EQ(model.winRound(winner), 1);
    model.clearPoints();
    EXPECT_EQ(model.points(Side::Player1), 0);
    EXPECT_EQ(model.points(Side::Player2), 0);
    EXPECT_EQ(model.roundsWon(Side::Player2), 1) << "rounds outlast the round's points";
    EXPECT_EQ(model.winRound(Side::Player1), 1);
    EXPECT_EQ(model.roundsPlayed(), 2);
    model.clearRounds();
    EXPECT_EQ(model.roundsPlayed(), 0);
}

}  // namespace
}  // namespace match_test
