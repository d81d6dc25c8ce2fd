// --autoplay through whatever a match raises: the gift box opened and closed, the turntable
// and task buttons left alone, the end screen's play button into the next match when the bot
// plays the whole game.
#include "MatchTestSupport.h"
#include "engine/base/Value.h"
#include "match/FyGameResultLayer.h"
#include "rewards/FyGiftBoxLayer.h"
#include "shell/FyLoadingScene.h"

namespace match_test {
namespace {

class AutoplayFlowTest : public MatchTest {
protected:
    void TearDown() override {
        FyAutoplayBot::setPlaysEveryMatch(false);
        MatchTest::TearDown();
    }
    FyAutoplayBot* botOf(FyGameScene* match) const { return m_harness->findByType<FyAutoplayBot>(match); }
};

TEST_F(AutoplayFlowTest, EveryMatchGetsABotOnlyWhenTheProgramSaysSo) {
    startMatch(false);
    EXPECT_EQ(botOf(m_match), nullptr);
    FyAutoplayBot::setPlaysEveryMatch(true);
    startMatch(false);
    EXPECT_NE(botOf(m_match), nullptr);
}

TEST_F(AutoplayFlowTest, BotOpensAndClosesTheGiftBoxAndPlaysOn) {
    FyAutoplayBot::setPlaysEveryMatch(true);
    // A start of the clock at which the box is offered.
    bool offered = false;
    for (int64_t s = 0; s < 40 && !offered; ++s) {
        m_harness->clock().set({1767225600 + s * 37, 0});
        startMatch(false);
        m_harness->stepSeconds(2.2f);
        offered = m_match->getChildByTag(FyGameScene::kTagGiftBoxLayer) != nullptr;
    }
    ASSERT_TRUE(offered);
    auto* box = static_cast<FyGiftBoxLayer*>(m_match->getChildByTag(FyGameScene::kTagGiftBoxLayer));
    const int frames = framesUntil([&] { return box->m_nGiftKind != 0; }, 600);
    EXPECT_LT(frames, 600) << "opened";
    const int closing =
        framesUntil([&] { return m_match->getChildByTag(FyGameScene::kTagGiftBoxLayer) == nullptr; }, 600);
    EXPECT_LT(closing, 600) << "closed";
    EXPECT_FALSE(gbox2d::GB2Engine::sharedInstance()->isPaused());
    // And the rally goes on: the bot serves.
    const int served = framesUntil([&] { return m_match->getBallStatus() == 2; }, 600);
    EXPECT_LT(served, 600);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagTurntableLayer), nullptr);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagTaskLayer), nullptr);
}

TEST_F(AutoplayFlowTest, BotTakesTheResultScreensPlayButtonIntoTheNextMatch) {
    FyAutoplayBot::setPlaysEveryMatch(true);
    startMatch();
    FyGameScene* first = m_match;
    first->setGameOver(engine::Bool::create(false));
    ASSERT_NE(first->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
    // The loader comes between the two matches (the next may reuse the first one's memory).
    bool loading = false;
    const int frames = framesUntil(
        [&] {
            loading = loading || m_harness->findByType<FyLoadingScene>() != nullptr;
            return loading && FyGameScene::fromScene(m_harness->runningScene()) != nullptr;
        },
        2000);
    ASSERT_LT(frames, 2000);
    FyGameScene* next = FyGameScene::fromScene(m_harness->runningScene());
    EXPECT_NE(botOf(next), nullptr);
}

TEST_F(AutoplayFlowTest, WithoutTheWholeGameTheBotLeavesTheResultScreenAlone) {
    startMatch();
    addBot();
    m_match->setGameOver(engine::Bool::create(true));
    m_harness->stepSeconds(5.0f);
    EXPECT_EQ(FyGameScene::fromScene(m_harness->runningScene()), m_match);
    EXPECT_NE(m_match->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
}

}  // namespace
}  // namespace match_test
