// A match that cannot be built (a resource it needs is missing) says what is missing and goes
// back to the main menu instead of standing there with nothing to press.
#include "MatchTestSupport.h"
#include "engine/render/SpriteFrameCache.h"
#include "shell/FyLoadresScene.h"

namespace match_test {
namespace {

TEST_F(MatchTest, AMatchWithoutItsPadPicturesGoesBackToTheMainMenu) {
    FyGameScene::preloadResources();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("gamelayer/gamelayer.plist");
    engine::Scene* scene = FyGameScene::createScene();
    ASSERT_NE(scene, nullptr);
    m_match = FyGameScene::fromScene(scene);
    engine::Director::getInstance()->runWithScene(scene);
    // Found as it enters; the screen is gone a frame later.
    EXPECT_EQ(m_match->getSetUpFailure(), "the pad's left button (btn_move.png)");
    EXPECT_TRUE(m_log->contains("match: can't be set up without the pad's left button"));
    m_match = nullptr;
    m_harness->step(3);
    FyLoadresScene* loader = m_harness->findByType<FyLoadresScene>();
    ASSERT_NE(loader, nullptr) << "back through the loader";
    EXPECT_EQ(loader->getLoadingType(), FyLoadingMainMenu);
}

TEST_F(MatchTest, AMatchThatCannotBeBuiltTellsTheProgramInsteadWhenAsked) {
    FyGameScene::preloadResources();
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("gamelayer/gamelayer.plist");
    engine::Scene* scene = FyGameScene::createScene();
    m_match = FyGameScene::fromScene(scene);
    std::string heard;
    m_match->setSetUpFailedHandler([&](const std::string& missing) { heard = missing; });
    engine::Director::getInstance()->runWithScene(scene);
    m_harness->step(3);
    EXPECT_EQ(heard, "the pad's left button (btn_move.png)");
    EXPECT_EQ(m_harness->findByType<FyLoadresScene>(), nullptr) << "the program decides";
    EXPECT_EQ(m_match->getBallStatus(), 0);
    EXPECT_FALSE(m_match->isMatchOver());
}

TEST_F(MatchTest, AWholeMatchIsSetUpWithEverythingItNeeds) {
    startMatch();
    EXPECT_EQ(m_match->getSetUpFailure(), "");
}

}  // namespace
}  // namespace match_test
