// A whole match with no screen, and the same match on the screen: the same summary and state.
#include "MatchTestSupport.h"
#include "match/FyHeadlessMatch.h"
#include "match/FyMatch.h"
#include "match/FyStateChecksum.h"

namespace match_test {
namespace {

// A plain player for side 1 that draws nothing from the game's random source: it serves, walks
// under the shuttlecock on its half and swings when it comes near. It reads only the model, so
// that on the screen and without one it sees the same match.
class ScriptedPlayer : public FyMatchInputSource {
public:
    explicit ScriptedPlayer(const FyMatch& match) : m_match(match) {}
    void writeInput(FyMatchInput& input) override {
        ++m_nFrame;
        const FyGamePlayer* player = m_match.player(Side::Player1);
        const FyGameBall* ball = m_match.ball();
        if (!player || !ball || !player->getVisualNode()) return;
        const engine::Vec2 at = player->getVisualNode()->getPosition();
        const engine::Vec2 shuttle(ball->getLocationX(), ball->getLocationY());
        int want = 0;
        if (m_match.phase() == FyBallHeldBy1) {
            if (m_nFrame % 20 == 0) tap(input, FyMatchControl::Swing);
        } else if (shuttle.x < m_match.halfWidth()) {
            if (shuttle.x - at.x > 30.0f) want = 1;
            if (shuttle.x - at.x < -50.0f) want = -1;
            // A high one coming near is met in the air now and then.
            if (shuttle.distance(at) < 260.0f && shuttle.y > at.y + 150.0f && m_nFrame % 7 == 0)
                tap(input, FyMatchControl::Jump);
            if (shuttle.distance(at) < 150.0f && m_nFrame % 3 == 0) tap(input, FyMatchControl::Swing);
        }
        if (want != m_nDirection) {
            if (m_nDirection != 0) input.release(m_nDirection < 0 ? FyMatchControl::Left : FyMatchControl::Right);
            if (want != 0) input.press(want < 0 ? FyMatchControl::Left : FyMatchControl::Right);
            m_nDirection = want;
        }
    }

private:
    static void tap(FyMatchInput& input, FyMatchControl control) {
        input.press(control);
        input.release(control);
    }
    const FyMatch& m_match;
    int m_nFrame = 0;
    int m_nDirection = 0;
};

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
        ScriptedPlayer side1(headless.model());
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
    ScriptedPlayer side1(*m_match->getModel());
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
