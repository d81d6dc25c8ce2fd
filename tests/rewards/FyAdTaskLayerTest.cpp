// Advertisement tasks: counting the host's click reports, the dialog and its rows, collecting a
// reward through the real Get button, and the reward popup.
#include <string>
#include <vector>

#include "RewardsTestSupport.h"
#include "engine/actions/RotateTo.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyAdTaskItemLayer.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyAdTaskRewardLayer.h"

namespace rewards_test {
namespace {

// Drives the advertisement task dialog and its reward popup through real taps, with an opener node
// beneath them that records callbacks and back keys. A click goes from countAdClick into the task
// records, in memory and in the database; the dialog fills its rows from those records when it is
// opened, and a tap on Get pays by the current record, not by what the row still shows. A status
// is 0 while counting, 1 once the target is reached and 2 once collected. An open dialog does not
// follow later clicks, so a test that wants them shown must count them before openDialog().
class FyAdTaskLayerTest : public RewardsTest {
protected:
    // The opener is both parent and callback target, so a test can see who was told what. The step
    // runs one frame with the dialog on the stage before anything is tapped.
    FyAdTaskLayer* openDialog() {
        FyAdTaskLayer* layer = FyAdTaskLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->setCallBack(m_opener, callfuncO_selector(Opener::onCallback));
        m_opener->addChild(layer, 1000, 10000);
        harness().step();
        return layer;
    }
    // "count|status" of a task, as stored.
    std::string stored(int id) const {
        // Asks the database itself, not the copy in memory, so a count that was never written is
        // caught.
        const std::vector<std::string> found =
            rows("select adTaskCurrCount, adTaskStatus from adtask where adTaskID=" + std::to_string(id));
        // An ID without a row gives "none", which cannot be mistaken for a stored "0|0".
        return found.empty() ? "none" : found.front();
    }
    // Takes a position from 0 where stored() takes an ID from 1: in the packaged table task(3) and
    // stored(4) are the same task.
    const FyAdTaskBaseInfo& task(int position) { return data()->adTaskInfo[position]; }
    void clicks(int n) {
        for (int i = 0; i < n; ++i) FyAdTaskLayer::countAdClick();
    }
};

// Follows one running total through four targets. A count stops exactly at its target and the
// status turns to 1 with that same click, so later clicks must leave both values alone.
TEST_F(FyAdTaskLayerTest, EachClickCountsForEveryEnabledTaskUntilItsTarget) {
    // The packaged tasks need 1, 3, 5 and 10 clicks.
    clicks(1);
    EXPECT_EQ(stored(1), "1|1");
    EXPECT_EQ(stored(2), "1|0");
    EXPECT_EQ(stored(4), "1|0");
    // The total is now 4: task 2 stopped at its 3 on the way, task 3 stands at 4 of 5.
    clicks(3);
    EXPECT_EQ(stored(1), "1|1");  // completed tasks count no further
    EXPECT_EQ(stored(2), "3|1");
    EXPECT_EQ(stored(3), "4|0");
    clicks(1);
    EXPECT_EQ(stored(3), "5|1");
    clicks(1);
    EXPECT_EQ(stored(3), "5|1");
    EXPECT_EQ(stored(4), "6|0");
    EXPECT_EQ(task(3).adTaskCurrCount, 6);  // memory and database agree
}

// Task 2 is switched off and task 4 is already collected, so both keep their count of 0 over two
// clicks; task 3, left as it was, shows that the clicks did arrive.
TEST_F(FyAdTaskLayerTest, DisabledAndCollectedTasksAreNotCounted) {
    data()->setAdTaskInfo(2, "adTaskSwitch", 0);
    data()->setAdTaskInfo(4, "adTaskStatus", 2);
    clicks(2);
    EXPECT_EQ(stored(2), "0|0");
    EXPECT_EQ(stored(4), "0|2");
    EXPECT_EQ(stored(3), "2|0");
}

TEST_F(FyAdTaskLayerTest, RowsShowTheirTaskFromTheTop) {
    // Two clicks give the rows 1/1, 2/3, 2/5 and 2/10, so one finished task is seen beside three
    // unfinished ones.
    clicks(2);
    FyAdTaskLayer* layer = openDialog();
    const float rowHeight = layer->getRow(0)->getContentSize().height;
    for (int position = 0; position < 4; ++position) {
        SCOPED_TRACE(position);
        FyAdTaskItemLayer* row = layer->getRow(position);
        ASSERT_NE(row, nullptr);
        const FyAdTaskBaseInfo& info = task(position);
        // Positions count from the top but y grows upwards: row 0 sits three pitches up and row 3
        // at 0, a pitch being the row's height plus a gap of 3.
        EXPECT_FLOAT_EQ(row->getPositionY(), (3 - position) * (rowHeight + 3));
        EXPECT_EQ(row->getTextLabel()->getString(), info.adTaskDescEN);
        EXPECT_EQ(row->getRewardLabel()->getString(), "+" + std::to_string(info.adTaskRewardCount));
        // The count is capped at the target, so the first task reads 1/1 and not 2/1.
        const std::string count =
            std::to_string(std::min(2, info.adTaskDestCount)) + "/" + std::to_string(info.adTaskDestCount);
        EXPECT_EQ(row->getCountLabel()->getString(), count);
        // The bar uses the same capped count: 100, about 66.7, 40 and 20 percent from top to
        // bottom.
        EXPECT_FLOAT_EQ(row->getProgressBar()->getPercentage(),
                        std::min(2, info.adTaskDestCount) * 100.0f / info.adTaskDestCount);
        // Icon frames are named by the task's ID, not by its position.
        engine::SpriteFrame* icon = engine::SpriteFrameCache::getInstance()->findSpriteFrame(
            "adtasklayer_itemicon" + std::to_string(info.adTaskID) + ".png");
        EXPECT_TRUE(row->getIcon()->isFrameDisplayed(icon));
    }
    // 1 and 3 clicks are done; 5 and 10 are still counting.
    EXPECT_TRUE(layer->getRow(0)->getGetButton()->isEnabled());
    // At 2 of 3 clicks the button is shown but cannot be pressed; it is hidden only after the
    // reward is collected.
    EXPECT_FALSE(layer->getRow(1)->getGetButton()->isEnabled());
    EXPECT_TRUE(layer->getRow(1)->getGetButton()->isVisible());
    EXPECT_FALSE(layer->getRow(3)->getCompletedSprite()->isVisible());
}

TEST_F(FyAdTaskLayerTest, CollectingPaysTheRewardOnceAndStampsTheRow) {
    clicks(1);
    const int gold = data()->getGold();
    FyAdTaskLayer* layer = openDialog();
    FyAdTaskItemLayer* row = layer->getRow(0);
    ASSERT_TRUE(row->getGetButton()->isEnabled());

    tap(row->getGetButton());
    harness().step();
    EXPECT_EQ(stored(1), "1|2");
    // The payment must agree in several places: the stored status, the total of ad rewards, the
    // gold in the game data and the coin count in the settings.
    EXPECT_EQ(FyPrefs::read(FyPrefs::kAdTaskRewardCount), 50);
    EXPECT_EQ(data()->getGold(), gold + 50);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), gold + 50);
    EXPECT_EQ(m_host->labelsOf("GetAdTaskReward"), std::vector<std::string>{"AdTaskID_01"});
    EXPECT_TRUE(row->getCompletedSprite()->isVisible());
    EXPECT_FALSE(row->getGetButton()->isVisible());
    EXPECT_EQ(m_opener->callbacks, 1);
    EXPECT_EQ(m_opener->lastSender, layer);

    // The tap tries the hidden button, and the direct call goes past the button altogether, so the
    // handler itself must refuse a second payment.
    tap(row->getGetButton());
    row->onClickGetReward(nullptr);
    harness().step();
    EXPECT_EQ(data()->getGold(), gold + 50);
    EXPECT_EQ(m_opener->callbacks, 1);
}

// The button was enabled when the row was built and stays so after the reset. The payment
// therefore has to look at the task's present status, 0 here, and leave both gold and record
// untouched.
TEST_F(FyAdTaskLayerTest, ARowBuiltBeforeTheDailyResetPaysNothing) {
    clicks(1);
    FyAdTaskLayer* layer = openDialog();
    // The day changes while the dialog is open: counts and statuses start again.
    data()->setAdTaskInfo(1, "adTaskCurrCount", 0);
    data()->setAdTaskInfo(1, "adTaskStatus", 0);
    const int gold = data()->getGold();
    tap(layer->getRow(0)->getGetButton());
    harness().step();
    EXPECT_EQ(data()->getGold(), gold);
    EXPECT_EQ(stored(1), "0|0");
}

TEST_F(FyAdTaskLayerTest, AShortTableLeavesDefaultRowsThatPayNothing) {
    // The loaded data is dropped before the rows are deleted, so that the next data() reads the
    // shortened table instead of keeping four tasks.
    FyPublicData::releaseInstance();
    sql("delete from adtask where adTaskID > 2");
    ASSERT_EQ(data()->adTaskInfo.size(), 2u);
    FyAdTaskLayer* layer = openDialog();
    for (int position : {2, 3}) {
        FyAdTaskItemLayer* row = layer->getRow(position);
        EXPECT_EQ(row->getCountLabel()->getString(), "0/0");
        // A default row has a target of 0; the bar must show 0 and not the result of dividing by
        // it.
        EXPECT_EQ(row->getProgressBar()->getPercentage(), 0.0f);
        EXPECT_EQ(row->getTextLabel()->getString(), "");
        EXPECT_FALSE(row->getGetButton()->isEnabled());
    }
}

TEST_F(FyAdTaskLayerTest, ClicksCountedWhileOpenShowAfterReopening) {
    FyAdTaskLayer* layer = openDialog();
    clicks(1);
    // The click has completed the task in the records, but this row was filled before it and keeps
    // its disabled button.
    EXPECT_FALSE(layer->getRow(0)->getGetButton()->isEnabled());
    tap(layer->getCloseButton());
    harness().step();
    EXPECT_EQ(harness().findByType<FyAdTaskLayer>(), nullptr);
    // The opener's callback is for a collected reward; closing alone neither calls it nor plays a
    // sound.
    EXPECT_EQ(m_opener->callbacks, 0);
    EXPECT_TRUE(m_sounds.empty());

    layer = openDialog();
    EXPECT_TRUE(layer->getRow(0)->getGetButton()->isEnabled());
    EXPECT_EQ(layer->getRow(0)->getCountLabel()->getString(), "1/1");
}

TEST_F(FyAdTaskLayerTest, TheBackKeyIsTheOpenersToHandle) {
    FyAdTaskLayer* layer = openDialog();
    harness().pressBack();
    harness().step();
    EXPECT_EQ(m_opener->backKeys, 1);
    EXPECT_EQ(harness().findByType<FyAdTaskLayer>(), layer);
}

// The amount replaces the first %d as plain text. The string is not used as a printf format, so a
// stray %s or a second %d in a translation stays as it is.
TEST_F(FyAdTaskLayerTest, RewardTextPutsTheAmountInItsPlace) {
    EXPECT_EQ(FyAdTaskRewardLayer::rewardText("You got %d coins!", 50), "You got 50 coins!");
    EXPECT_EQ(FyAdTaskRewardLayer::rewardText("恭喜获得%d金币！", 600), "恭喜获得600金币！");
    // Only the one number is put in; anything else stays text.
    EXPECT_EQ(FyAdTaskRewardLayer::rewardText("%s %d %d", 7), "%s 7 %d");
    EXPECT_EQ(FyAdTaskRewardLayer::rewardText("", 7), "");
}

// A button as large as the screen lies under the popup and counts what gets through. Taps at the
// start and after 1.4 s must be swallowed; 0.2 s later the popup has gone and the same button
// answers again.
TEST_F(FyAdTaskLayerTest, PopupShowsTheRewardAndTakesEveryTouchForItsLife) {
    int pressed = 0;
    engine::Menu* menu = engine::Menu::create();
    engine::MenuItem* button = engine::MenuItem::create([&](engine::Ref*) { ++pressed; });
    button->setContentSize(engine::Size(1136, 640));
    button->setAnchorPoint(engine::Vec2(0, 0));
    menu->addChild(button);
    m_opener->addChild(menu);

    FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
    popup->setRewardCount(150);
    m_opener->addChild(popup, 2000);
    harness().step();
    auto* text = harness().findByType<engine::LabelBMFont>(popup);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "You got 150 coins!");

    harness().tap(engine::Vec2(100, 100));
    harness().stepSeconds(1.4f);
    harness().tap(engine::Vec2(1000, 500));
    EXPECT_EQ(pressed, 0);
    EXPECT_NE(harness().findByType<FyAdTaskRewardLayer>(), nullptr);

    harness().stepSeconds(0.2f);
    EXPECT_EQ(harness().findByType<FyAdTaskRewardLayer>(), nullptr);
    harness().tap(engine::Vec2(100, 100));
    EXPECT_EQ(pressed, 1);
}

TEST_F(FyAdTaskLayerTest, PopupLightTurnsAQuarterAndStays) {
    FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
    popup->setRewardCount(50);
    m_opener->addChild(popup, 2000);
    engine::Node* light = nullptr;
    // The light has no getter, so it is found as the child that has an action running.
    for (engine::Node* child : popup->getChildren()) {
        if (child->numberOfRunningActions() > 0) light = child;
    }
    ASSERT_NE(light, nullptr);
    // A quarter turn in 1.5 s is one degree a frame at 60 frames a second: 45 after these 45
    // frames, 89 after the 44 that follow.
    harness().stepSeconds(0.75f);
    EXPECT_NEAR(light->getRotation(), 45.0f, 2.0f);
    harness().step(44);  // the last frame before the popup goes
    EXPECT_GE(light->getRotation(), 87.0f);
    EXPECT_LE(light->getRotation(), 90.0f);
}

TEST_F(FyAdTaskLayerTest, ChinesePopupAndRows) {
    // The language is switched before anything is created, so rows and popup are both built under
    // it.
    engine::setLanguageOverride(engine::LanguageType::Chinese);
    FyInterNational::instance()->setFileHead("cn_");
    FyAdTaskLayer* layer = openDialog();
    EXPECT_EQ(layer->getRow(0)->getTextLabel()->getString(), "今天点击1次广告");
    FyAdTaskRewardLayer* popup = FyAdTaskRewardLayer::create();
    popup->setRewardCount(50);
    m_opener->addChild(popup, 2000);
    EXPECT_EQ(harness().findByType<engine::LabelBMFont>(popup)->getString(), "恭喜获得50金币！");
}

// The coins of an ad task refused by the disk: the status is rolled back with them, so the row
// stays collectable over visits and pays once when writes work again.
TEST_F(FyAdTaskLayerTest, ARewardWhoseCoinsAreRefusedIsNotPaidAndStaysCollectable) {
    clicks(1);
    const int gold = data()->getGold();
    // The trigger refuses just the update of gold. The status can still be written, so it has to
    // be undone when the coins fail.
    sql("CREATE TRIGGER refuse BEFORE UPDATE OF gold ON config BEGIN SELECT RAISE(ABORT, 'disk full'); END;");
    for (int visit = 0; visit < 3; ++visit) {
        FyAdTaskLayer* layer = openDialog();
        FyAdTaskItemLayer* row = layer->getRow(0);
        ASSERT_TRUE(row->getGetButton()->isEnabled()) << visit;
        tap(row->getGetButton());
        harness().step();
        EXPECT_TRUE(row->getGetButton()->isEnabled());
        EXPECT_FALSE(row->getCompletedSprite()->isVisible());
        layer->onClickClose(nullptr);
        harness().step();
    }
    EXPECT_EQ(stored(1), "1|1");
    EXPECT_EQ(data()->getGold(), gold);
    // A refused payment must not be reported to the host either.
    EXPECT_TRUE(m_host->labelsOf("GetAdTaskReward").empty());
    sql("DROP TRIGGER refuse;");
    FyAdTaskItemLayer* row = openDialog()->getRow(0);
    tap(row->getGetButton());
    harness().step();
    // With writes working again, the second tap checks that the earlier failures did not leave a
    // second payment behind.
    tap(row->getGetButton());
    harness().step();
    EXPECT_EQ(stored(1), "1|2");
    EXPECT_EQ(data()->getGold(), gold + 50);
}

}  // namespace
}  // namespace rewards_test
