// The crowd in the stands: it sways all the time, rises in a wave from the winner's end at a
// point, flashes at a super hit, and leaves the game's random numbers alone.
#include "MatchTestSupport.h"
#include "engine/scene/Scene.h"
#include "match/FyGameStands.h"
#include "match/FyStateChecksum.h"

namespace match_test {
namespace {

// The helpers tell the stands' children apart by structure: a child with children of its own holds
// a part of the crowd, a childless one is a flash.
class StandsTest : public MatchTest {
protected:
    FyGameStands* stands() const { return m_match->getStands(); }
    // Places come in child order, so the same index in two calls means the same part as long as
    // the children stay as they are.
    std::vector<engine::Vec2> partPlaces() const {
        std::vector<engine::Vec2> places;
        for (engine::Node* holder : stands()->getChildren()) {
            if (!holder->getChildren().empty()) places.push_back(holder->getPosition());
        }
        return places;
    }
    int cheering() const {
        int count = 0;
        for (int row = 0; row < FyGameStands::kRows; ++row)
            for (int part = 0; part < FyGameStands::kParts; ++part) count += stands()->isCheering(row, part);
        return count;
    }
    // A flash that has gone out may stay in the tree, so its visible flag decides, not its
    // presence.
    int flashesShown() const {
        int count = 0;
        for (engine::Node* child : stands()->getChildren())
            count += child->getChildren().empty() && child->isVisible();
        return count;
    }
};

TEST_F(StandsTest, TheCrowdSwaysWhileNothingHappens) {
    startMatch();
    ASSERT_NE(stands(), nullptr);
    const std::vector<engine::Vec2> start = partPlaces();
    ASSERT_EQ(start.size(), static_cast<size_t>(FyGameStands::kRows * FyGameStands::kParts));
    m_harness->stepSeconds(0.3f);
    const std::vector<engine::Vec2> later = partPlaces();
    int moved = 0;
    for (size_t i = 0; i < start.size(); ++i) {
        EXPECT_EQ(later[i].x, start[i].x);
        EXPECT_LE(std::abs(later[i].y - start[i].y), 1.5f + 1e-3f) << "a light motion";
        // Compared exactly, since the sway may be tiny at this moment; the sum must reach the full
        // count, so one still part fails the test.
        moved += later[i].y != start[i].y;
    }
    EXPECT_EQ(moved, static_cast<int>(start.size()));
    EXPECT_EQ(cheering(), 0);
}

TEST_F(StandsTest, APointRaisesAWaveFromTheWinnersEnd) {
    for (bool leftWins : {true, false}) {
        SCOPED_TRACE(leftWins ? "player 1 scores" : "player 2 scores");
        startMatch();
        serveByPlayer1();
        m_harness->step(1);
        if (leftWins) {
            m_match->player1Win(nullptr);
        } else {
            m_match->player2Win(nullptr);
        }
        // The wave starts at the winner's end: part 0 when player 1 scores, part kParts - 1 when
        // player 2 does.
        const int near = leftWins ? 0 : FyGameStands::kParts - 1;
        const int far = leftWins ? FyGameStands::kParts - 1 : 0;
        // Three frames are enough for the near end to rise but not for the wave to cross; a longer
        // wait here would break the check on the far end.
        m_harness->step(3);
        EXPECT_TRUE(stands()->isCheering(0, near));
        EXPECT_FALSE(stands()->isCheering(0, far)) << "the wave has not got there yet";
        m_harness->stepSeconds(0.4f);
        EXPECT_EQ(cheering(), FyGameStands::kRows * FyGameStands::kParts);
        // The waits add up: about 2.2 seconds after the point the whole crowd must be down.
        m_harness->stepSeconds(1.8f);
        EXPECT_EQ(cheering(), 0) << "sitting again for the next serve";
        m_match = nullptr;
    }
}

TEST_F(StandsTest, ASuperHitSetsOffFlashesThatGoOut) {
    startMatch();
    serveByPlayer1();
    EXPECT_EQ(flashesShown(), 0);
    // Flag and handler are set off directly, so the test needs neither a full power meter nor a
    // real hit.
    player1()->setSuperHit(true);
    m_match->player1SuperHit();
    m_harness->stepSeconds(0.25f);
    EXPECT_GT(flashesShown(), 0);
    m_harness->stepSeconds(1.0f);
    EXPECT_EQ(flashesShown(), 0);
}

TEST_F(StandsTest, TheCrowdDrawsNoRandomNumbers) {
    // On a scene of its own, so that nothing else of the match draws any.
    FyGameScene::preloadResources();
    engine::Scene* scene = engine::Scene::create();
    FyGameStands* crowd = FyGameStands::create(kWidth);
    ASSERT_NE(crowd, nullptr);
    scene->addChild(crowd);
    engine::Director::getInstance()->runWithScene(scene);
    // Read once the crowd is built and its scene is running, so only swaying, cheering and
    // flashing are measured.
    const uint64_t before = FyStateChecksum::randomState();
    for (int i = 0; i < 3; ++i) {
        // The passes cheer with true, false, true, so both directions are covered.
        crowd->cheer(i % 2 == 0);
        crowd->flash();
        m_harness->stepSeconds(1.0f);
    }
    // Each draw moves the state on, so an equal state after three seconds means none was made.
    EXPECT_EQ(FyStateChecksum::randomState(), before);
}

}  // namespace
}  // namespace match_test
