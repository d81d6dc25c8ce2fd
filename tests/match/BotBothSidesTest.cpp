// The autoplay bot on either side of a versus match: side 2 played on the mirrored court through
// side 2's own input, so that two bots play a whole match to its end by the rules.
#include "MatchTestSupport.h"
#include "data/FyVersusSetup.h"
#include "match/FyMatch.h"

namespace match_test {
namespace {

class BotBothSidesTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        FyVersusSetup::reset();
        FyVersusSetup::next().versus = true;
    }
    void TearDown() override {
        FyVersusSetup::reset();
        MatchTest::TearDown();
    }
    // With a person's skill (two perfect bots return everything): each its own noise.
    FyAutoplayBot* addBotOn(Side side, bool human = false) {
        FyAutoplayBot* bot = FyAutoplayBot::create(m_match, side);
        if (!bot) return nullptr;
        if (human) {
            FyBotSkill::Settings settings;
            settings.seed = side == Side::Player1 ? 21 : 22;
            bot->setSkill(std::make_unique<FyBotSkill>(settings));
        }
        m_match->addChild(bot);
        return bot;
    }
};

TEST_F(BotBothSidesTest, TwoBotsPlayAWholeVersusMatchToItsEnd) {
    srand48(5);
    startMatch();
    ASSERT_NE(addBotOn(Side::Player1, true), nullptr);
    FyAutoplayBot* two = addBotOn(Side::Player2, true);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->side(), Side::Player2);
    int side2Serves = 0;
    int lastPhase = m_match->getBallStatus();
    for (int frame = 0; frame < 60000 && !m_match->isMatchOver(); ++frame) {
        m_harness->step(1);
        const int phase = m_match->getBallStatus();
        if (lastPhase == FyBallHeldBy2 && phase == FyBallInPlay) ++side2Serves;
        lastPhase = phase;
    }
    ASSERT_TRUE(m_match->isMatchOver())
        << m_match->getPoints1() << ":" << m_match->getPoints2() << " rounds " << m_match->getRoundsWon1()
        << ":" << m_match->getRoundsWon2() << " hits " << m_match->getSummary().hits[0] << ","
        << m_match->getSummary().hits[1] << " phase " << m_match->getBallStatus();
    const FyMatchSummary& result = m_match->getSummary();
    // Best of three, first to five: the winner took two rounds, each ended at five points.
    EXPECT_EQ(std::max(result.rounds[0], result.rounds[1]), 2);
    for (const auto& round : result.points) EXPECT_TRUE((round[0] == 5) != (round[1] == 5));
    EXPECT_GT(result.hits[0], 10);
    EXPECT_GT(result.hits[1], 10);
    // Side 2 served its own points (its person's swing in versus): nobody else would.
    EXPECT_GT(side2Serves, 0);
}

// The side-2 bot moves player 2 only, by side 2's input: player 1 stands still without its own.
TEST_F(BotBothSidesTest, TheSideTwoBotPlaysOnlyItsOwnSide) {
    srand48(9);
    startMatch();
    ASSERT_NE(addBotOn(Side::Player2), nullptr);
    const float x1 = m_match->getPlayer1()->getVisualNode()->getPositionX();
    m_harness->step(600);
    EXPECT_NEAR(m_match->getPlayer1()->getVisualNode()->getPositionX(), x1, 1.0f);
    EXPECT_EQ(m_match->getSummary().hits[0], 0);
    // Player 1 holds the first serve; side 2's bot waits for it, and never serves for it.
    EXPECT_EQ(m_match->getBallStatus(), FyBallHeldBy1);
    EXPECT_EQ(m_match->getSummary().hits[1], 0);
}

}  // namespace
}  // namespace match_test
