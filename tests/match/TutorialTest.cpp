// The first launch's tutorial: the mask's open circle, the steps from the left button to the
// super hit, and the replay into the real match; the first-play tip.
#include "MatchTestSupport.h"
#include "match/FyMaskLayer.h"

namespace match_test {
namespace {

class TutorialTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // A fresh data folder: both keys as their defaults say.
        FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
        FyPrefs::write(FyPrefs::kFirstStartGame, true);
        FyGameScene::s_tutorialPowerShown = 0;
    }

    FyMaskLayer* mask() const { return m_match->getMaskLayer(); }
    bool maskShownAt(int tag) const {
        if (!mask() || !mask()->isDimmed()) return false;
        const engine::Vec2 want = pad()->getChildByTag(tag)->getPosition() + pad()->getPosition();
        return mask()->getCenter().distance(want) < 0.5f;
    }
    // A real finger on the real screen: down, a frame, up.
    void press(const engine::Vec2& at) {
        m_harness->touchDown(at);
        m_harness->step(1);
        m_harness->touchUp(at);
        m_harness->step(1);
    }
};

TEST_F(TutorialTest, BotPlaysTheTutorialIntoTheRealMatch) {
    startMatch();
    addBot();
    const int frames = framesUntil([&] { return !m_match->isTutorial() && !mask(); }, 3000);
    EXPECT_LT(frames, 3000) << "step " << m_match->getTutorialStep();
}

}  // namespace
}  // namespace match_test
namespace match_test {
TEST_F(MatchTest, DebugTutorial) {
    FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
    startMatch();
    for (int i = 0; i < 5; ++i) {
        engine::Node* n = nullptr;
        for (int t : {6, 7, 8, 9, 10, 11, 12})
            if (m_match->getChildByTag(t)) n = m_match->getChildByTag(t);
        printf("tut=%d step=%d mask=%p dim=%d dialog=%p\n", m_match->isTutorial(), m_match->getTutorialStep(),
               (void*)m_match->getMaskLayer(),
               m_match->getMaskLayer() ? m_match->getMaskLayer()->isDimmed() : -1, (void*)n);
        bool p = m_match->pressControl(FyMatchControl::Left);
        m_harness->step(1);
        bool r = m_match->releaseControl(FyMatchControl::Left);
        m_harness->step(1);
        printf("p=%d r=%d step=%d\n", p, r, m_match->getTutorialStep());
    }
}
}  // namespace match_test
