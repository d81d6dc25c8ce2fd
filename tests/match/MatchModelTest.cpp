// The match's model on its own, with no screen: its world, its score and its flags.
#include <string>
#include <vector>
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

// A whole match of the model's rules with no screen: points to rounds, rounds to the match,
// with its events in their order (the round raised before it is counted, then what follows).
TEST_F(MatchTest, TheModelRaisesRoundsAndTheMatchInOrder) {
    FyMatch model;
    std::vector<std::string> events;
    auto name = [](const FyMatchEvent& event) {
        const char* side = event.side == Side::Player1 ? "1" : "2";
        switch (event.kind) {
            case FyMatchEventKind::PointWon:
                return std::string("point") + side;
            case FyMatchEventKind::RoundWon:
                return std::string("round") + side;
            case FyMatchEventKind::MatchOver:
                return std::string("match") + side;
            case FyMatchEventKind::NextRound:
                return std::string("next") + side;
            default:
                return std::string();  // the view's events between them
        }
        return std::string("?");
    };
    int roundsWhenRoundWon = -1;
    model.setEventHandler([&](const FyMatchEvent& event) {
        if (!name(event).empty()) events.push_back(name(event));
        if (event.kind == FyMatchEventKind::RoundWon) roundsWhenRoundWon = model.roundsPlayed();
    });
    std::vector<std::string> view;
    model.setViewHandler([&](const FyMatchEvent& event) {
        if (!name(event).empty()) view.push_back(name(event));
    });
    // Player 2 takes the first round, player 1 the next ones until the match is over.
    const Side rounds[] = {Side::Player2, Side::Player1, Side::Player1, Side::Player1};
    std::vector<std::string> expected;
    int played = 0;
    for (Side roundWinner : rounds) {
        if (model.roundsWon(Side::Player1) == FyCourt::kRoundsToWin) break;
        const Side other = roundWinner == Side::Player1 ? Side::Player2 : Side::Player1;
        model.addPoint(other);
        EXPECT_FALSE(model.decideRound()) << "one point is no round";
        for (int i = 0; i < FyCourt::kPointsPerRound; ++i) {
            model.addPoint(roundWinner);
            const bool decided = model.decideRound();
            EXPECT_EQ(decided, i == FyCourt::kPointsPerRound - 1) << "point " << i;
        }
        EXPECT_EQ(roundsWhenRoundWon, played) << "raised before the round is counted";
        ++played;
        const std::string side = roundWinner == Side::Player1 ? "1" : "2";
        expected.push_back("round" + side);
        expected.push_back((model.roundsWon(roundWinner) == FyCourt::kRoundsToWin ? "match" : "next") + side);
    }
    EXPECT_EQ(events, expected);
    EXPECT_EQ(view, expected) << "the view hears the same, after the handler";
    EXPECT_EQ(model.roundsWon(Side::Player1), FyCourt::kRoundsToWin);
    EXPECT_EQ(model.roundsWon(Side::Player2), 1);
    EXPECT_EQ(played, 1 + FyCourt::kRoundsToWin);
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

// With no screen the match's own clock times the rules' delays: the hit lock holds for
// FyCourt::kHitLock (six frames) and then lets go.
TEST_F(MatchTest, TheModelsOwnClockTimesTheHitLockWithNoScreen) {
    FyMatch model;
    ASSERT_NE(model.clock(), nullptr);
    EXPECT_EQ(model.clock()->getParent(), nullptr) << "on no screen";
    model.flags().hitLocked = true;
    model.startHitLock();
    m_harness->step(5);
    EXPECT_TRUE(model.flags().hitLocked);
    m_harness->step(2);
    EXPECT_FALSE(model.flags().hitLocked);
}

// The hit is the rules' decision: the model raises HitAccepted once per hit taken, for the
// side that took it, and refuses the other side's swing while the hit lock holds.
TEST_F(MatchTest, TheModelRaisesEachAcceptedHitAndRefusesOneUnderTheLock) {
    startMatch();
    std::vector<Side> hits;
    m_match->getModel()->setEventHandler([&](const FyMatchEvent& event) {
        if (event.kind == FyMatchEventKind::HitAccepted) hits.push_back(event.side);
    });
    serveByPlayer1();
    ASSERT_EQ(hits.size(), 1u) << "the serve";
    EXPECT_EQ(hits[0], Side::Player1);
    EXPECT_TRUE(FyPublicData::getInstance()->hitLocked);
    // Player 2 swings inside the lock: refused, and nothing raised.
    player2()->m_bSwinging = true;
    EXPECT_FALSE(m_match->getModel()->acceptHit(Side::Player2));
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_TRUE(player2()->m_bSwinging);
    m_harness->step(6);
    ASSERT_FALSE(FyPublicData::getInstance()->hitLocked);
    player2()->m_bSwinging = true;
    EXPECT_TRUE(m_match->getModel()->acceptHit(Side::Player2));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1], Side::Player2);
    EXPECT_TRUE(player2()->m_bHitDone);
    EXPECT_FALSE(player1()->m_bHitDone);
}

// Between rounds the model alone times the way to the next round: the flag 2.5 s after the
// round's point, its flight, a second's rest, the banner's 1.8 s, then the round starts with
// the next round's server holding the shuttlecock.
TEST_F(MatchTest, TheModelTimesTheWayToTheNextRoundWithNoScreen) {
    FyMatch model;
    model.setCourtSize(kWidth, kHeight);
    std::vector<std::pair<FyMatchEventKind, int>> seen;
    int frame = 0;
    model.setEventHandler([&](const FyMatchEvent& event) { seen.push_back({event.kind, frame}); });
    for (int i = 0; i < FyCourt::kPointsPerRound; ++i) model.addPoint(Side::Player1);
    ASSERT_TRUE(model.decideRound());
    EXPECT_EQ(model.points(Side::Player1), 0) << "the round is cleared";
    EXPECT_EQ(model.phase(), FyBallHeldBy2) << "player 2 serves the second round";
    const float flight = model.roundFlagSeconds(Side::Player1);
    EXPECT_GT(flight, 0.5f);
    for (frame = 1; frame <= 600; ++frame) m_harness->step(1);
    auto at = [&](FyMatchEventKind kind) {
        for (const auto& [k, f] : seen)
            if (k == kind) return f;
        return -1;
    };
    const int flag = at(FyMatchEventKind::RoundFlag);
    EXPECT_NEAR(flag, 150, 1);
    EXPECT_NEAR(at(FyMatchEventKind::RoundFlagLanded) - flag, flight * 60.0f, 1.5f);
    EXPECT_NEAR(at(FyMatchEventKind::RoundBanner) - at(FyMatchEventKind::RoundFlagLanded), 60, 1);
    EXPECT_NEAR(at(FyMatchEventKind::RoundStart) - at(FyMatchEventKind::RoundBanner), 108, 1);
    EXPECT_EQ(at(FyMatchEventKind::RoundReady), at(FyMatchEventKind::RoundStart));
    EXPECT_EQ(model.phase(), FyBallHeldBy2);
    EXPECT_TRUE(model.rally().serving);
}

// The tutorial's steps are the model's: each cue moves them on only while a step is shown.
TEST_F(MatchTest, TheModelMovesTheTutorialOnByItsCues) {
    FyMatch model;
    struct Cue {
        FyTutorialCue cue;
        bool powerStepDue;
        int step;
    };
    const Cue cues[] = {
        {FyTutorialCue::Point, true, -1},         {FyTutorialCue::LeftReleased, false, -1},
        {FyTutorialCue::RoundStart, false, 1},    {FyTutorialCue::LeftReleased, false, 2},
        {FyTutorialCue::LeftReleased, false, 2},  {FyTutorialCue::RightReleased, false, 3},
        {FyTutorialCue::JumpReleased, false, 4},  {FyTutorialCue::Point, true, 5},
        {FyTutorialCue::SkillPressed, false, 6},  {FyTutorialCue::Point, false, 0},
        {FyTutorialCue::SkillPressed, false, -1},
    };
    int i = 0;
    for (const Cue& c : cues) {
        EXPECT_EQ(model.advanceTutorial(c.cue, c.powerStepDue), c.step) << "cue " << i;
        EXPECT_EQ(model.tutorial().step, c.step < 0 ? 0 : c.step) << "cue " << i;
        ++i;
    }
}

}  // namespace
}  // namespace match_test
