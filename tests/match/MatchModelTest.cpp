// The match's model on its own, with no screen: its world, its score and its flags.
#include "MatchTestSupport.h"
#include "data/FyPublicData.h"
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

// The game's ballLanded and hitLocked are the living match's: written through either, read
// the same through both; what they held carries into a new match and back out of it.
TEST_F(MatchTest, TheMatchFlagsAreTheLivingMatchs) {
    FyPublicData* data = FyPublicData::getInstance();
    data->ballLanded = true;
    data->hitLocked = false;
    {
        FyMatch model;
        EXPECT_TRUE(model.flags().ballLanded) << "carried in";
        EXPECT_FALSE(model.flags().hitLocked);
        data->hitLocked = true;
        EXPECT_TRUE(model.flags().hitLocked) << "written through the game's face";
        model.flags().ballLanded = false;
        EXPECT_FALSE(data->ballLanded) << "read through the game's face";
        {
            FyMatch next;  // a new match made before the old one goes, as screens replace
            EXPECT_TRUE(next.flags().hitLocked);
            data->ballLanded = true;
            EXPECT_TRUE(next.flags().ballLanded);
            EXPECT_FALSE(model.flags().ballLanded) << "only the newest match holds them";
        }
        EXPECT_TRUE(data->ballLanded) << "the last match's values are kept when it goes";
        EXPECT_TRUE(data->hitLocked);
    }
    EXPECT_TRUE(data->ballLanded);
    data->ballLanded = false;
    data->hitLocked = false;
    FyMatch fresh;
    EXPECT_FALSE(fresh.flags().ballLanded);
    EXPECT_FALSE(fresh.flags().hitLocked);
}

}  // namespace
}  // namespace match_test
