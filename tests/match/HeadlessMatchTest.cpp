// A whole match with no screen, and the same match on the screen: the same summary and state.
#include "MatchTestSupport.h"
#include "match/FyHeadlessMatch.h"
#include "match/FyMatch.h"
#include "match/FyPlainPlayer.h"
#include "match/FyStateChecksum.h"

namespace match_test {
namespace {

TEST_F(MatchTest, AHeadlessMatchPlaysTheSameMatchAsTheScreen) {
    constexpr long kSeed = 41;
    constexpr int kLimit = 40000;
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
        ASSERT_TRUE(headless.isOver()) << "the match ends by its rules";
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

}  // namespace
}  // namespace match_test
