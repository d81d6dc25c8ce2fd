// A whole match with no screen, and the same match on the screen: the same summary and state.
#include <algorithm>

#include "MatchTestSupport.h"
#include "match/FyHeadlessMatch.h"
#include "match/FyMatch.h"
#include "match/FyPlainPlayer.h"
#include "match/FyStateChecksum.h"

namespace match_test {
namespace {

struct SameMatchCase {
    const char* name;
    long seed;
    int hero;
    int opponent;
};

void PrintTo(const SameMatchCase& c, std::ostream* os) {
    *os << c.name;
}

class HeadlessMatchTest : public MatchTest, public ::testing::WithParamInterface<SameMatchCase> {};

TEST_P(HeadlessMatchTest, PlaysTheSameMatchAsTheScreen) {
    const long kSeed = GetParam().seed;
    constexpr int kLimit = 40000;
    FyPublicData::getInstance()->setCheckedEquip(true, FyEquipTypeHero, GetParam().hero);
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, GetParam().opponent);
    FyGameScene::preloadResources();
    // With no screen first: the screen's match pays and may unlock, which would change the next.
    srand48(kSeed);
    std::string headlessLine;
    uint64_t headlessState = 0;
    {
        FyHeadlessMatch headless;
        FyPlainPlayer side1(headless.model());
        ASSERT_TRUE(headless.start(&side1, kWidth, kHeight));
        for (int frame = 0; frame < kLimit && !headless.isOver(); ++frame) m_harness->step(1);
        ASSERT_TRUE(headless.isOver())
            << "the match ends by its rules; phase " << headless.model().phase() << " points "
            << headless.model().points(Side::Player1) << ":" << headless.model().points(Side::Player2)
            << " rounds " << headless.model().roundsWon(Side::Player1) << ":"
            << headless.model().roundsWon(Side::Player2) << " over " << headless.model().rally().pointOver
            << " stopped " << headless.model().rally().stopped << " ball x "
            << headless.model().ball()->getLocationX() << " y " << headless.model().ball()->getLocationY();
        headlessLine = headless.summary().toJson();
        headlessState = headless.checksum();
    }
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr) << "no screen was made";

    // The same match on the screen, from a fresh engine clock.
    m_harness.reset();
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, kHeight));
    srand48(kSeed);
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    ASSERT_NE(scene, nullptr);
    m_match = FyGameScene::fromScene(scene);
    FyPlainPlayer side1(*m_match->getModel());
    m_match->addInputSource(Side::Player1, &side1);
    std::string screenLine;
    uint64_t screenState = 0;
    m_match->setMatchOverHandler([&](const FyMatchSummary& summary) {
        screenLine = summary.toJson();
        screenState = FyStateChecksum::ofModel(*m_match->getModel(), m_match->getMoveDir());
    });
    engine::Director::getInstance()->runWithScene(scene);
    for (int frame = 0; frame < kLimit && !m_match->isMatchOver(); ++frame) m_harness->step(1);
    ASSERT_TRUE(m_match->isMatchOver());
    m_match->removeInputSource(Side::Player1, &side1);
    std::cout << "headless: " << headlessLine << "\nscreen:   " << screenLine << "\n";
    EXPECT_GT(headlessLine.find("\"jumpHits\":0,"), headlessLine.size()) << "it jumped and hit";
    EXPECT_EQ(headlessLine, screenLine);
    EXPECT_EQ(headlessState, screenState);
}

INSTANTIATE_TEST_SUITE_P(Matches, HeadlessMatchTest,
                         ::testing::Values(SameMatchCase{"Seed41Hero0Opponent0", 41, 0, 0},
                                           SameMatchCase{"Seed7Hero3Opponent5", 7, 3, 5},
                                           SameMatchCase{"Seed2027Hero9Opponent9", 2027, 9, 9}),
                         [](const ::testing::TestParamInfo<SameMatchCase>& info) { return info.param.name; });

// Matches with no screen end by their rules whatever the draws: a winner with two rounds, every
// round at five points, and no more frames than a long match takes (a shuttlecock lost under
// the floor once kept one going for ever).
TEST_F(MatchTest, HeadlessMatchesOfManySeedsAllEndByTheRules) {
    FyGameScene::preloadResources();
    for (long seed = 100; seed < 112; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, static_cast<int>(seed % 10));
        FyHeadlessMatch headless;
        FyPlainPlayer side1(headless.model());
        ASSERT_TRUE(headless.start(&side1, kWidth, kHeight));
        for (int frame = 0; frame < 40000 && !headless.isOver(); ++frame) m_harness->step(1);
        ASSERT_TRUE(headless.isOver());
        const FyMatchSummary& summary = headless.summary();
        EXPECT_EQ(std::max(summary.rounds[0], summary.rounds[1]), FyCourt::kRoundsToWin);
        EXPECT_EQ(summary.rounds[summary.winner - 1], FyCourt::kRoundsToWin);
        EXPECT_EQ(summary.points.size(), static_cast<size_t>(summary.rounds[0] + summary.rounds[1]));
        for (const auto& round : summary.points)
            EXPECT_EQ(std::max(round[0], round[1]), FyCourt::kPointsPerRound);
    }
}

}  // namespace
}  // namespace match_test
