/*
 * Plays one session through the menus, from the start button through the role and equipment
 * screens to Play, then restarts the program and checks what was kept. Each screen is looked up
 * only after the step that opens it. Pointers into the scenes and m_host end with the restart, so
 * the later checks ask the data singleton and a newly built scene.
 */
#include "MenusTestSupport.h"
#include "data/FyPreferenceKeys.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyPropsDescLayer.h"
#include "menus/FyRoleLayer.h"

namespace menus_test {
namespace {

using MenuFlowTest = MenusTest;

// The whole way from the main menu to Play with taps only, and what it leaves after a restart.
TEST_F(MenuFlowTest, FromTheMainMenuToPlayAndBackAfterARestart) {
    FyPrefs::write(FyPrefs::kUnlock1, 1);
    FyPrefs::write(FyPrefs::kUnlock2, 3);
    data()->setGold(20000);
    run(FyMainScene::createScene());
    tap(find<FyMainScene>()->getStartItem());
    // Time for the scene change to finish; the player scene is looked up only afterwards.
    stepSeconds(1.1f);

    FyPlayerScene* scene = find<FyPlayerScene>();
    ASSERT_NE(scene, nullptr);
    FyRoleLayer* role = scene->getRoleLayer();
    tap(role->getArrow(1));  // character 1
    tap(role->getArrow(3));  // the opponent one further, within the ladder
    ASSERT_LE(role->getOpponent(), 3);
    tap(role->getNextItem());
    FyEquipLayer* equip = scene->getEquipLayer();
    ASSERT_NE(equip, nullptr);

    tap(equip->getTypeButton(FyEquipTypeHat));
    tap(equip->getItemButton(4));
    ASSERT_NE(find<FyPropsDescLayer>(), nullptr);
    tap(find<FyPropsDescLayer>()->getActionItem());  // buy
    tap(equip->getItemButton(4));
    ASSERT_NE(find<FyPropsDescLayer>(), nullptr);
    tap(find<FyPropsDescLayer>()->getActionItem());  // wear
    // Read after the purchase, so the restart is compared with what was left, and the last
    // comparison with 20000 proves that the hat cost something.
    const int gold = data()->getGold();
    tap(equip->getPlayItem());
    EXPECT_EQ(m_host->countEvent("ClickButtonStartGane"), 1);

    restart();
    EXPECT_EQ(data()->getCheckedEquip(true, FyEquipTypeHero), 1);
    EXPECT_EQ(data()->getCheckedEquip(true, FyEquipTypeHat), 4);
    EXPECT_FALSE(data()->isLock(FyEquipTypeHat, 4));
    EXPECT_EQ(data()->getGold(), gold);
    EXPECT_LT(gold, 20000);
    run(FyPlayerScene::createScene());
    EXPECT_EQ(find<FyRoleLayer>()->getCharacter(), 1);
}

}  // namespace
}  // namespace menus_test
