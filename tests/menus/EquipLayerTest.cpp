/*
 * Drives the equipment screen with taps and the back key, then checks what the player sees against
 * what is stored. A test usually prepares coins, locks or worn items first, because the screen is
 * built from them when openEquip walks there through the role screen. A tap on an item may open a
 * dialog, which buys a locked item or wears an owned one. Results are read from the widgets, from
 * the database by plain SQL, and from the preferences, which hold their own copy of the balance
 * and the count of unlocked items. Where a failed write matters, an SQL trigger makes the database
 * refuse one column.
 */
#include <cstdio>

#include "FyGameUtils.h"
#include "FyMsgDialog.h"
#include "MenusTestSupport.h"
#include "data/FyPreferenceKeys.h"
#include "engine/base/Value.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ScrollView.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyPlayerView.h"
#include "menus/FyPropsDescLayer.h"
#include "menus/FyRoleLayer.h"
#include "rewards/FyTaskItemLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/FyLoadresScene.h"

namespace menus_test {
namespace {

// Indexed by equipment type, so the order must follow FyEquipTypeHat to FyEquipTypeRacket. Each
// name serves twice: as the table holding that type's items and as the column of config holding
// the worn one.
const char* const kTables[] = {"hat", "clothes", "pants", "shoes", "racket"};

// Item indexes count from 0 here, as on the buttons. The item tables count their ID from 1, while
// config stores the index itself. The stored values are read by SQL, so a check does not depend on
// what the data object holds in memory.
class EquipLayerTest : public MenusTest {
public:
    // The equipment screen over the role screen, as Next leaves it.
    // Null (and a failure) when Next does not let the user on.
    FyEquipLayer* openEquip() {
        run(FyPlayerScene::createScene());
        FyPlayerScene* scene = find<FyPlayerScene>();
        // This tap plays normalClick.ogg once, which counts in tests that do not clear m_effects
        // after opening the screen.
        tap(scene->getRoleLayer()->getNextItem());
        return scene->getEquipLayer();
    }
    // Searches the scene anew on each call, so null means that no item dialog is open now. A
    // pointer kept from an earlier call must not be used once its dialog has closed.
    FyPropsDescLayer* itemDialog() const { return harness().findByType<FyPropsDescLayer>(); }
    void showType(FyEquipLayer* layer, int type) {
        // A tap on the type already shown does nothing, so it is left out. The ASSERT below ends
        // only this helper, not the test that called it.
        if (layer->getCurrentType() != type) tap(layer->getTypeButton(type));
        ASSERT_EQ(layer->getCurrentType(), type);
    }
    // Taps the item, on page 2 when it lies there.
    void openItem(FyEquipLayer* layer, int index) {
        // Expects the first page to be showing, as it is after a change of type. One tap on the
        // right button reaches page 2, so this serves indexes 12 to 23: index 13 turns the page
        // once and is then tapped.
        if (index >= 12) tap(layer->getPageRight());
        tap(layer->getItemButton(index));
    }
    // Index 3 reads the row with ID 4. If the query gives no row, at(0) throws and the test fails
    // there instead of going on with a made-up price.
    int price(int type, int index) {
        return std::stoi(queryRows(database(), std::string("select price from ") + kTables[type] +
                                                   " where ID = " + std::to_string(index + 1) + ";")
                             .at(0));
    }
    // Gives the column as text: "1" while the item is locked, "0" once it is owned.
    std::string lockOf(int type, int index) {
        return queryRows(database(), std::string("select lock from ") + kTables[type] +
                                         " where ID = " + std::to_string(index + 1) + ";")
            .at(0);
    }
    // Gives the worn item's index as text, not its table ID: wearing the item at index 2 makes
    // this "2".
    std::string worn(int type) {
        return queryRows(database(), std::string("select ") + kTables[type] + " from config;").at(0);
    }
    // A frame missing from the cache gives false, so a misspelt or unloaded frame name fails a
    // check that expects the picture.
    static bool shows(const engine::Sprite* sprite, const std::string& frameName) {
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }
    // The item's parts are children of the button's normal image, not of the button. Tag 1 is the
    // picture that is grey while the item is locked, and tag 3 is a node present only while it is
    // locked. The worn marker hangs on the same image.
    static engine::Node* picture(engine::MenuItemSprite* button) { return button->getNormalImage(); }
    // Grey is a matter of the shader program, not of colour or opacity. A null node or one that is
    // no sprite counts as not grey.
    static bool isGrey(engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        return sprite && sprite->getShaderProgram() == engine::ShaderCache::getInstance()->programForKey(
                                                           engine::kShaderPositionTextureGray);
    }
};

TEST_F(EquipLayerTest, BuyingWithEnoughCoinsUnlocksTheItemAndTakesThePriceInOneGo) {
    const int cost = price(FyEquipTypeRacket, 3);
    data()->setGold(cost);  // exactly enough
    FyEquipLayer* layer = openEquip();
    tap(layer->getItemButton(3));
    FyPropsDescLayer* dialog = itemDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isBuyMode());
    EXPECT_EQ(dialog->getPrice(), static_cast<unsigned>(cost));
    EXPECT_TRUE(isGrey(picture(layer->getItemButton(3))->getChildByTag(1)));
    m_effects.clear();
    tap(dialog->getActionItem());

    EXPECT_EQ(itemDialog(), nullptr);
    EXPECT_EQ(effectCount("buyEquip.ogg"), 1);
    EXPECT_EQ(lockOf(FyEquipTypeRacket, 3), "0");
    EXPECT_EQ(data()->getGold(), 0);
    EXPECT_EQ(worn(FyEquipTypeRacket), "0");  // bought, not worn
    // The count starts at five, so one purchase makes it six. The -1 given as the default would
    // show that the key was never written.
    EXPECT_EQ(prefs()->getIntegerForKey("UnlockEquipCount", -1), 6);
    EXPECT_EQ(prefs()->getIntegerForKey("CoinsCount", -1), 0);
    EXPECT_FALSE(isGrey(picture(layer->getItemButton(3))->getChildByTag(1)));
    EXPECT_EQ(picture(layer->getItemButton(3))->getChildByTag(3), nullptr);
    // The shown balance counts down to the new one.
    step();
    const std::string midway = layer->getCoinLabel()->getString();
    // The stored balance is 0 already and only the label lags behind. After one step it must show
    // neither the end value nor the starting one, which proves that it is counting and did not
    // jump or stand still.
    EXPECT_NE(midway, "0");
    EXPECT_NE(midway, FyGameUtils::numberSplit(cost, 3, ","));
    stepSeconds(2.0f);
    EXPECT_EQ(layer->getCoinLabel()->getString(), "0");

    // Tapping it again offers to wear it.
    tap(layer->getItemButton(3));
    ASSERT_NE(itemDialog(), nullptr);
    EXPECT_FALSE(itemDialog()->isBuyMode());
}

TEST_F(EquipLayerTest, BuyingWithOneCoinTooFewChangesNothingAndSaysSo) {
    const int cost = price(FyEquipTypeRacket, 2);
    data()->setGold(cost - 1);
    FyEquipLayer* layer = openEquip();
    tap(layer->getItemButton(2));
    FyPropsDescLayer* dialog = itemDialog();
    ASSERT_NE(dialog, nullptr);
    tap(dialog->getActionItem());
    EXPECT_EQ(itemDialog(), dialog);  // still open
    // The search is limited to the dialog's own subtree, so this also checks that the message
    // belongs to the dialog. That is why one press of the back key further down can remove both.
    auto* message = harness().findByType<FyMsgDialog>(dialog);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getLabel()->getString(), "Not enough coins!");
    EXPECT_EQ(effectCount("buyEquip.ogg"), 0);
    EXPECT_EQ(lockOf(FyEquipTypeRacket, 2), "1");
    EXPECT_EQ(data()->getGold(), cost - 1);
    // Passes when the key is absent or holds the starting five; any other stored number means that
    // the refused purchase was counted.
    EXPECT_FALSE(prefs()->hasKey("UnlockEquipCount") &&
                 prefs()->getIntegerForKey("UnlockEquipCount", 5) != 5);
    tap(message->getButton());
    EXPECT_EQ(harness().findByType<FyMsgDialog>(), nullptr);
    tap(dialog->getCloseItem());
    EXPECT_EQ(itemDialog(), nullptr);

    // The back key takes the dialog and its message away together, and then the screen.
    tap(layer->getItemButton(2));
    tap(itemDialog()->getActionItem());
    ASSERT_NE(harness().findByType<FyMsgDialog>(), nullptr);
    pressBack();
    EXPECT_EQ(itemDialog(), nullptr);
    EXPECT_EQ(harness().findByType<FyMsgDialog>(), nullptr);
    EXPECT_NE(find<FyEquipLayer>(), nullptr);
    pressBack();
    EXPECT_EQ(find<FyEquipLayer>(), nullptr);
    EXPECT_EQ(data()->getGold(), cost - 1);
}

TEST_F(EquipLayerTest, AnOwnedItemOffersOnlyToWearItAndTheWornOneNothing) {
    data()->setGold(1000000);
    // Unlocked through the data object and not bought, so the balance stays at 1000000 for the
    // checks below.
    data()->unLock(FyEquipTypeRacket, 1);
    FyEquipLayer* layer = openEquip();
    tap(layer->getItemButton(0));  // worn: no dialog
    EXPECT_EQ(itemDialog(), nullptr);
    EXPECT_EQ(effectCount("normalClick.ogg"), 2);  // Next and the item
    tap(layer->getItemButton(1));
    ASSERT_NE(itemDialog(), nullptr);
    EXPECT_FALSE(itemDialog()->isBuyMode());
    // Looks for a coin icon two levels below the item dialog, which must not be there when the
    // item is only offered to wear. The order of the conditions matters: the cast and the null
    // check on the parent guard the calls after them.
    EXPECT_EQ(harness().find([](engine::Node* n) {
        return dynamic_cast<engine::Sprite*>(n) && n->getParent() &&
               EquipLayerTest::shows(static_cast<engine::Sprite*>(n), "goldicon.png") &&
               dynamic_cast<FyPropsDescLayer*>(n->getParent()->getParent());
    }),
              nullptr);
    // A purchase notice for an owned item takes no coins.
    layer->getItemButton(1)->setUserObject(engine::Integer::create(500));
    // The button carries 500 as its user object and the balance is far above that, so too few
    // coins cannot be the reason why nothing is taken. The item being owned has to stop it.
    engine::NotificationCenter::getInstance()->postNotification("paySuccessd", layer->getItemButton(1));
    EXPECT_EQ(data()->getGold(), 1000000);
    // Nor does one about something that is not an item button.
    engine::NotificationCenter::getInstance()->postNotification("paySuccessd", engine::Integer::create(3));
    engine::NotificationCenter::getInstance()->postNotification("checked", engine::Integer::create(3));
    EXPECT_EQ(data()->getGold(), 1000000);
    EXPECT_EQ(worn(FyEquipTypeRacket), "0");
}

// A write that fails between the unlock and the payment must not cost the player coins.
TEST_F(EquipLayerTest, AnUnlockTheDatabaseRefusesTakesNoCoins) {
    data()->setGold(100000);
    FyEquipLayer* layer = openEquip();
    // The trigger fires only for updates that set the lock column of racket, so the purchase fails
    // at its unlock while writes to other columns and tables still work.
    runSql(
        database(),
        "CREATE TRIGGER refuse BEFORE UPDATE OF lock ON racket BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    tap(layer->getItemButton(4));
    ASSERT_NE(itemDialog(), nullptr);
    tap(itemDialog()->getActionItem());
    EXPECT_EQ(lockOf(FyEquipTypeRacket, 4), "1");
    EXPECT_EQ(data()->getGold(), 100000);
    EXPECT_TRUE(logged("racket 4 not bought (not stored); no coins taken"));
    EXPECT_NE(picture(layer->getItemButton(4))->getChildByTag(3), nullptr);
}

// The coins refused after the unlock went in: the whole purchase is rolled back, so the item is
// not free and no balance is stored that never existed.
TEST_F(EquipLayerTest, APurchaseWhoseCoinsTheDatabaseRefusesUnlocksNothing) {
    data()->setGold(2250);
    // The preference copy of the balance starts at the same 2250, so a change left behind by the
    // failed purchase would show there too.
    FyPrefs::write(FyPrefs::kCoinsCount, 2250);
    FyEquipLayer* layer = openEquip();
    // Made after the balance is set up, so that the purchase is what meets the refusal.
    runSql(
        database(),
        "CREATE TRIGGER refuse BEFORE UPDATE OF gold ON config BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    tap(layer->getItemButton(4));
    ASSERT_NE(itemDialog(), nullptr);
    tap(itemDialog()->getActionItem());
    // In SQLite, RAISE(ABORT) undoes only the statement that failed and leaves earlier changes of
    // an open transaction in place. The lock reads "1" again only because the purchase as a whole
    // is rolled back.
    EXPECT_EQ(lockOf(FyEquipTypeRacket, 4), "1");
    EXPECT_EQ(data()->getGold(), 2250);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), 2250);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockEquipCount), 5);
    EXPECT_NE(picture(layer->getItemButton(4))->getChildByTag(3), nullptr);
    EXPECT_TRUE(logged("racket 4 not bought (not stored); no coins taken"));
}

// The largest balance there is shows whole, inside its box, drawn smaller.
TEST_F(EquipLayerTest, TheLargestBalanceShowsWholeInsideTheCoinBox) {
    for (const int gold : {2147483647}) {
        data()->setGold(gold);
        FyEquipLayer* layer = openEquip();
        harness().step();
        engine::LabelAtlas* label = layer->getCoinLabel();
        EXPECT_EQ(label->getString(), FyGameUtils::numberSplit(gold, 3, ","));
        const engine::Rect shown = label->getBoundingBox();
        // The right limit is 30 + 210 - 10 = 230, with half a unit allowed for rounding. The label
        // has to shrink to fit, but the checks below do not let it go under 0.6 of its size.
        EXPECT_LE(shown.getMaxX(), 30.0f + 210.0f - 10.0f + 0.5f);
        EXPECT_GE(label->getScale(), 0.6f);
        EXPECT_LT(label->getScale(), 1.0f);
    }
}

TEST_F(EquipLayerTest, EquippingEachTypeStoresItMovesTheMarkerAndDressesThePreview) {
    // Frame names of the parts on the preview figure, indexed by type like kTables. The number is
    // padded to four digits, so racket 2 is racket0002.png. The icons in the list use other names:
    // shoes 22 are s0022.png on the figure and shoes0022.png as an icon.
    const char* parts[] = {"h%04d.png", "c%04d.png", "p%04d.png", "s%04d.png", "racket%04d.png"};
    // Without this the items would be locked, and the dialog's action would buy them instead of
    // putting them on.
    for (int type = FyEquipTypeHat; type <= FyEquipTypeRacket; ++type) data()->unLock(type, 2);
    FyEquipLayer* layer = openEquip();
    for (int type = FyEquipTypeHat; type <= FyEquipTypeRacket; ++type) {
        SCOPED_TRACE(kTables[type]);
        showType(layer, type);
        // There is one marker, moved from button to button. It starts on item 0, the one worn
        // before this type is changed.
        EXPECT_EQ(layer->getWornMarker()->getParent(), picture(layer->getItemButton(0)));
        tap(layer->getItemButton(2));
        ASSERT_NE(itemDialog(), nullptr);
        m_effects.clear();
        tap(itemDialog()->getActionItem());
        EXPECT_EQ(itemDialog(), nullptr);
        EXPECT_EQ(effectCount("equip.ogg"), 1);
        EXPECT_EQ(worn(type), "2");
        EXPECT_EQ(layer->getWornMarker()->getParent(), picture(layer->getItemButton(2)));
        EXPECT_EQ(picture(layer->getItemButton(0))->getChildByTag(0), nullptr);
        EXPECT_TRUE(shows(layer->getTypeIcon(type), FyEquipLayer::getPropsFileName(type, 2)));
        char part[32];
        std::snprintf(part, sizeof part, parts[type], 2);
        EXPECT_TRUE(shows(layer->getPlayerView()->getPart(type), part));
    }
    // The bars run to the new sums in 0.3 s.
    stepSeconds(0.35f);
    const FyPlayerProperty property = *data()->getPlayerProperty(true);
    // A bar is filled by its horizontal scale: the value divided by 50 for power and handing and
    // by 16 for speed, so a speed of 16 gives scale 1. The vertical scale stays 1.
    EXPECT_NEAR(layer->getBarFill(FyEquipLayer::kBarPower)->getScaleX(), property.power / 50, 1e-4);
    EXPECT_NEAR(layer->getBarFill(FyEquipLayer::kBarSpeed)->getScaleX(), property.speed / 16, 1e-4);
    EXPECT_NEAR(layer->getBarFill(FyEquipLayer::kBarHanding)->getScaleX(), property.handing / 50, 1e-4);
    EXPECT_FLOAT_EQ(layer->getBarFill(FyEquipLayer::kBarPower)->getScaleY(), 1.0f);
}

TEST_F(EquipLayerTest, ThePreviewWearsWhatIsStoredWithTheHatOnTopAndTheRacketOverTheBody) {
    // The numbers all differ, so a part drawn from another type's column would show the wrong
    // frame. The row is changed behind the running data object, and the restart makes it read
    // again.
    runSql(database(),
           "update config set hat = 4, clothes = 7, pants = 11, shoes = 22, racket = 9, hero = 6;");
    restart();
    FyPrefs::write(FyPrefs::kUnlock1, 9);
    FyEquipLayer* layer = openEquip();
    FyPlayerView* view = layer->getPlayerView();
    EXPECT_TRUE(shows(view->getPart(FyEquipTypeHat), "h0004.png"));
    EXPECT_TRUE(shows(view->getPart(FyEquipTypeClothes), "c0007.png"));
    EXPECT_TRUE(shows(view->getPart(FyEquipTypePants), "p0011.png"));
    EXPECT_TRUE(shows(view->getPart(FyEquipTypeShoes), "s0022.png"));
    EXPECT_TRUE(shows(view->getPart(FyEquipTypeRacket), "racket0009.png"));
    EXPECT_TRUE(shows(view->getPart(FyEquipTypeHero), "body0006.png"));
    EXPECT_GT(view->getPart(FyEquipTypeHat)->getZOrder(), view->getPart(FyEquipTypeRacket)->getZOrder());
    EXPECT_GT(view->getPart(FyEquipTypeRacket)->getZOrder(), view->getPart(FyEquipTypeHero)->getZOrder());
    EXPECT_FLOAT_EQ(view->getPart(FyEquipTypeRacket)->getScaleX(), -1.0f);
    EXPECT_FLOAT_EQ(view->getPart(FyEquipTypeRacket)->getRotation(), -30.0f);
    // The hat is placed relative to the middle of the view, 3 to the left and 85 above it.
    const engine::Vec2 centre(view->getContentSize().width / 2, view->getContentSize().height / 2);
    EXPECT_EQ(view->getPart(FyEquipTypeHat)->getPosition(), centre + engine::Vec2(-3, 85));
    EXPECT_TRUE(shows(layer->getTypeIcon(FyEquipTypeShoes), "shoes0022.png"));
    // Shoes 22 lie on the second page.
    showType(layer, FyEquipTypeShoes);
    // No page is turned first: the buttons of both pages exist at once, so the marker can sit on
    // one that is out of view.
    EXPECT_EQ(layer->getWornMarker()->getParent(), picture(layer->getItemButton(22)));
}

TEST_F(EquipLayerTest, PagesHoldTwelveItemsAndThePageButtonsFollowThePageShown) {
    FyEquipLayer* layer = openEquip();
    // Rackets: 10 items, one page.
    EXPECT_EQ(layer->getPageLabel()->getString(), "1/1");
    EXPECT_FALSE(layer->getPageLeft()->isEnabled());
    EXPECT_FALSE(layer->getPageRight()->isEnabled());
    m_effects.clear();
    tap(layer->getTypeButton(FyEquipTypeRacket));  // the type shown: nothing, not even a click
    EXPECT_EQ(effectCount("normalClick.ogg"), 0);

    // With twelve to a page, 23 hats need two pages, 12 and 11, while the 10 rackets fit on one.
    showType(layer, FyEquipTypeHat);  // 23 hats, two pages
    EXPECT_EQ(effectCount("normalClick.ogg"), 1);
    EXPECT_EQ(layer->getPageLabel()->getString(), "1/2");
    EXPECT_FALSE(layer->getPageLeft()->isEnabled());
    EXPECT_TRUE(layer->getPageRight()->isEnabled());
    EXPECT_GT(layer->getPageRight()->numberOfRunningActions(), 0u);
    // Pages lie 3000 apart in the scrolled content. Item 12 opens page 2 at x 3000, and the offset
    // of -3000 checked below brings it into view.
    EXPECT_EQ(layer->getItemButton(12)->getPosition(), engine::Vec2(3000, 278));
    EXPECT_EQ(layer->getItemButton(7)->getPosition(), engine::Vec2(300, 144));

    tap(layer->getPageRight());
    EXPECT_EQ(layer->getPageLabel()->getString(), "2/2");
    EXPECT_EQ(layer->getScrollView()->getContentOffset(), engine::Vec2(-3000, 0));
    EXPECT_TRUE(layer->getPageLeft()->isEnabled());
    EXPECT_FALSE(layer->getPageRight()->isEnabled());
    tap(layer->getItemButton(12));  // the first item of page 2 is where item 0 was
    ASSERT_NE(itemDialog(), nullptr);
    tap(itemDialog()->getCloseItem());

    tap(layer->getPageLeft());
    EXPECT_EQ(layer->getPageLabel()->getString(), "1/2");
    EXPECT_EQ(layer->getScrollView()->getContentOffset(), engine::Vec2(0, 0));
    tap(layer->getPageRight());
    showType(layer, FyEquipTypeClothes);  // a new type starts on its first page
    EXPECT_EQ(layer->getPageLabel()->getString(), "1/2");
    EXPECT_EQ(layer->getScrollView()->getContentOffset(), engine::Vec2(0, 0));
    EXPECT_FALSE(layer->getPageLeft()->isEnabled());
    // The left button was live on page 2 and has just been disabled by the change of type; it must
    // end up fully opaque.
    EXPECT_EQ(layer->getPageLeft()->getOpacity(), 255);
}

TEST_F(EquipLayerTest, WhatWasBoughtAndWornIsThereAfterARestart) {
    data()->setGold(50000);
    FyEquipLayer* layer = openEquip();
    showType(layer, FyEquipTypeShoes);
    openItem(layer, 13);
    ASSERT_NE(itemDialog(), nullptr);
    tap(itemDialog()->getActionItem());  // buy
    // Tapped directly and not through openItem, because page 2 is still showing after the
    // purchase.
    tap(layer->getItemButton(13));
    ASSERT_NE(itemDialog(), nullptr);
    tap(itemDialog()->getActionItem());  // wear
    // Read after both steps, so the check that follows also proves that wearing the item costs
    // nothing.
    const int gold = data()->getGold();
    EXPECT_EQ(gold, 50000 - price(FyEquipTypeShoes, 13));

    restart();
    // The restart replaces the scenes, so the layer is fetched again before it is used.
    layer = openEquip();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(data()->getGold(), gold);
    EXPECT_TRUE(shows(layer->getTypeIcon(FyEquipTypeShoes), "shoes0013.png"));
    EXPECT_TRUE(shows(layer->getPlayerView()->getPart(FyEquipTypeShoes), "s0013.png"));
    showType(layer, FyEquipTypeShoes);
    EXPECT_EQ(picture(layer->getItemButton(13))->getChildByTag(3), nullptr);
    EXPECT_FALSE(isGrey(picture(layer->getItemButton(13))->getChildByTag(1)));
    EXPECT_EQ(layer->getWornMarker()->getParent(), picture(layer->getItemButton(13)));
    // On a freshly opened screen the label shows the stored balance at once, without counting.
    EXPECT_EQ(layer->getCoinLabel()->getString(), FyGameUtils::numberSplit(gold, 3, ","));
}

TEST_F(EquipLayerTest, PlayAndTasksReportTheirEventsAndBackClosesTheScreen) {
    m_host->readyInterstitials = {10};
    FyEquipLayer* layer = openEquip();
    tap(layer->getTaskItem());
    EXPECT_EQ(m_host->countEvent("ClickTaskButtonAd"), 1);
    EXPECT_EQ(m_host->countEvent("ClickButtonTask"), 1);
    ASSERT_NE(dynamic_cast<FyTaskLayer*>(layer->getChildByTag(1000)), nullptr);
    pressBack();  // the tasks screen first
    EXPECT_EQ(layer->getChildByTag(1000), nullptr);
    EXPECT_NE(find<FyEquipLayer>(), nullptr);
    tap(layer->getPlayItem());
    EXPECT_EQ(effectCount("startGame.ogg"), 1);
    EXPECT_EQ(m_host->countEvent("ClickButtonStartGane"), 1);
    // Play hands over to the loader that prepares the match.
    harness().step();
    FyLoadresScene* loader = find<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getLoadingType(), FyLoadingMatch);
}

TEST_F(EquipLayerTest, CollectingATaskRewardOnTheTasksScreenUpdatesCoinsAndBadge) {
    FyTaskBaseInfo task = data()->taskInfo[0][0];
    // Status 1 is a finished task whose reward waits to be collected. It is set on a copy and
    // stored before the screen opens, because the badge is made only if a task is waiting at that
    // moment.
    task.taskstatus = 1;
    data()->setTaskInfo(0, task);
    const int gold = data()->getGold();
    FyEquipLayer* layer = openEquip();
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(layer->getTaskBadge(), nullptr);
    tap(layer->getTaskItem());
    auto* tasks = dynamic_cast<FyTaskLayer*>(layer->getChildByTag(1000));
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(tasks->getRow(0), nullptr);
    tap(tasks->getRow(0)->getGetButton());
    // Read from the counter and not from the label, whose text takes time to reach a new balance.
    EXPECT_EQ(layer->getCoinCounter().getCurrentValue(), gold + task.taskrewardcount);
    // Collecting the last reward hides the badge but does not remove it, so the pointer is still
    // good.
    EXPECT_FALSE(layer->getTaskBadge()->isVisible());
    tap(tasks->getCloseButton());
    EXPECT_EQ(layer->getChildByTag(1000), nullptr);
}

TEST_F(EquipLayerTest, TaskBadgeIsMadeOnlyWhenTasksWaitAndFollowsCollections) {
    FyEquipLayer* plain = openEquip();
    EXPECT_EQ(plain->getTaskBadge(), nullptr);
    restart();
    FyTaskBaseInfo task = data()->taskInfo[0][0];
    task.taskstatus = 1;
    data()->setTaskInfo(0, task);
    FyEquipLayer* layer = openEquip();
    ASSERT_NE(layer->getTaskBadge(), nullptr);
    EXPECT_EQ(layer->getTaskCountLabel()->getString(), "1");
    // Status 2 is a reward already collected, so no task is left waiting.
    task.taskstatus = 2;
    data()->setTaskInfo(0, task);
    data()->setGold(777);
    // Called directly, without the tasks screen. The callback takes both the waiting tasks and the
    // balance from the data object: the counter goes to the 777 just set, with no reward added to
    // it.
    layer->callbackGetTaskRewards(nullptr);
    EXPECT_FALSE(layer->getTaskBadge()->isVisible());
    EXPECT_EQ(layer->getCoinCounter().getCurrentValue(), 777);
}

}  // namespace
}  // namespace menus_test
