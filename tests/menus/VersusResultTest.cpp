// The end of a match between two people: the record of each side's wins in the settings file,
// and the result layer naming the winner with Rematch and Back.
#include "MenusTestSupport.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyVersusSetup.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItemSprite.h"
#include "match/FyVersusResultLayer.h"
#include "menus/FyMainScene.h"

namespace menus_test {
namespace {

// Result layers are put straight onto a scene here, without playing a match.
class VersusResultTest : public MenusTest {
public:
    // Uses the scene that is running, or starts an empty one, and runs a step so the layer is up
    // before it is tapped. It passes on a null from create(), so callers check the result first.
    // Showing a result adds no win.
    FyVersusResultLayer* show(int winner) {
        engine::Scene* scene = harness().runningScene();
        if (!scene) {
            scene = engine::Scene::create();
            run(scene);
        }
        FyVersusResultLayer* layer = FyVersusResultLayer::create(winner);
        if (layer) scene->addChild(layer);
        step();
        return layer;
    }
};

TEST_F(VersusResultTest, TheRecordCountsEachSidesWinsAndSurvivesARestart) {
    FyVersusRecord::addWin(1);
    FyVersusRecord::addWin(0);
    FyVersusRecord::addWin(1);
    // Only 0 and 1 name a side. This call changes neither count, which leaves 1 and 2 after the
    // restart.
    FyVersusRecord::addWin(2);  // no side
    const int gold = data()->getGold();
    restart();
    EXPECT_EQ(FyVersusRecord::wins(0), 1);
    EXPECT_EQ(FyVersusRecord::wins(1), 2);
    // Nothing of the game's own counts moved.
    EXPECT_EQ(data()->getGold(), gold);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kWinBallCount), 0);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlock2), 0);
    // A full record stays full rather than wrapping.
    FyPrefs::write(FyPrefs::kVersusWins2, FyPrefs::kCounterMax);
    // Side 1 is player 2 and is already at the limit, so one more win leaves the count where it
    // was.
    FyVersusRecord::addWin(1);
    EXPECT_EQ(FyVersusRecord::wins(1), FyPrefs::kCounterMax);
}

TEST_F(VersusResultTest, ItNamesTheWinnerAndTheRecordInEitherLanguage) {
    // The record puts player 1 first whoever won, so the first two rows differ only in the
    // winner's line.
    const struct {
        bool chinese;
        int winner;
        const char* won;
        const char* record;
    } cases[] = {{false, 1, "Player 2 wins!", "Player 1 3 : 12 Player 2"},
                 {false, 0, "Player 1 wins!", "Player 1 3 : 12 Player 2"},
                 {true, 1, "玩家2获胜！", "玩家1 3 : 12 玩家2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.won);
        restart(engine::Size(1136, 640), c.chinese);
        // Written after the restart and before the layer is made, whose text takes in the counts.
        FyPrefs::write(FyPrefs::kVersusWins1, 3);
        FyPrefs::write(FyPrefs::kVersusWins2, 12);
        FyVersusResultLayer* layer = show(c.winner);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getWinnerLabel()->getString(), c.won);
        EXPECT_EQ(layer->getRecordLabel()->getString(), c.record);
    }
}

// The match's end in one call: one win recorded, the result shown with the new record.
TEST_F(VersusResultTest, TheEndOfAVersusMatchRecordsOneWinAndShowsIt) {
    engine::Scene* scene = engine::Scene::create();
    run(scene);
    // The layer comes back already added to the scene, so it must not be added again. The win is
    // recorded before the text is made, hence 0 : 1 and not 0 : 0.
    FyVersusResultLayer* layer = FyVersusResultLayer::endMatch(scene, 1, 10);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), scene);
    EXPECT_EQ(FyVersusRecord::wins(0), 0);
    EXPECT_EQ(FyVersusRecord::wins(1), 1);
    EXPECT_EQ(layer->getRecordLabel()->getString(), "Player 1 0 : 1 Player 2");
    restart();
    EXPECT_EQ(FyVersusRecord::wins(1), 1);
}

TEST_F(VersusResultTest, RematchCallsItsHandlerOnceAndBackGoesToTheMainMenuAsAMatchAgainstTheComputer) {
    FyVersusResultLayer* layer = show(0);
    ASSERT_NE(layer, nullptr);
    int rematches = 0;
    // The handler holds a reference to the local counter, so the layer is removed below while the
    // counter still exists.
    layer->setRematchHandler([&rematches] { ++rematches; });
    tap(layer->getRematchItem());
    tap(layer->getRematchItem());
    tap(layer->getBackItem());  // already chosen
    EXPECT_EQ(rematches, 1);
    // The first choice used this layer up. It is taken away so that the back key reaches the next
    // one.
    layer->removeFromParentAndCleanup(true);

    // Set by hand so that the last check can see Back clear it.
    FyVersusSetup::next().versus = true;
    layer = show(1);
    ASSERT_NE(layer, nullptr);
    pressBack();
    // Asked before time runs on, as the change of scene takes the layer with it.
    EXPECT_TRUE(layer->hasChosen());
    stepSeconds(1.0f);
    EXPECT_NE(find<FyMainScene>(), nullptr);
    EXPECT_FALSE(FyVersusSetup::isVersus());
}

}  // namespace
}  // namespace menus_test
