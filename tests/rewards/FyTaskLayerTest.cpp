// The tasks screen over a plain scene: its nine rows, collecting a reward through the real Get
// button into the real database and settings store, closing and the back key.
#include <string>
#include <vector>

#include "GB2Engine.h"
#include "RewardsTestSupport.h"
#include "engine/actions/RotateBy.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "rewards/FyTaskItemLayer.h"
#include "rewards/FyTaskLayer.h"

namespace rewards_test {
namespace {

// Fixture that opens the tasks screen over the opener and prepares or reads task states, in memory
// and in the database.
class FyTaskLayerTest : public RewardsTest {
protected:
    FyTaskLayer* openTasks() {
        FyTaskLayer* layer = FyTaskLayer::create();
        EXPECT_NE(layer, nullptr);
        layer->setCallBack(m_opener, callfuncO_selector(Opener::onCallback));
        m_opener->addChild(layer, 1000, 1000);
        harness().step();
        return layer;
    }
    // Scrolls the list so that the row is in view (the bottom rows sit at offset 0).
    void showRow(FyTaskLayer* layer, int group) {
        // Rows are stacked from the bottom, group 8 at y 0 and each group before it one step
        // higher. The offset puts the row 120 above the view's lower edge: with a step of 90,
        // group 4 lies at 360 and gets -240. Groups 7 and 8 would come out at 30 and 120, which
        // min() holds at 0, the bottom of the list.
        const float rowStep = layer->getRow(0)->getContentSize().height + 8;
        const float offset = std::min(0.0f, -(8 - group) * rowStep + 120);
        layer->getScrollView()->setContentOffset(engine::Vec2(0, offset));
        harness().step();
    }
    void setStatus(int group, int taskid, int status) {
        // A copy is changed and handed to setTaskInfo(), so the new status takes the same way as
        // the game's own changes instead of being poked into the list.
        FyTaskBaseInfo task = data()->taskInfo[group][taskid];
        task.taskstatus = status;
        data()->setTaskInfo(group, task);
    }
    // Reads the table itself, not the list in memory, so a status that was not written shows up.
    // Group 7 is read from tasklist_07, and a task without a row gives "none".
    std::string storedStatus(int group, int taskid) const {
        char query[96];
        std::snprintf(query, sizeof query, "select taskstatus from tasklist_%02d where taskid=%d", group,
                      taskid);
        const std::vector<std::string> found = rows(query);
        return found.empty() ? "none" : found.front();
    }
};

TEST_F(FyTaskLayerTest, NineRowsFromGroupZeroAtTheTopShowEachGroupsFirstTask) {
    FyTaskLayer* layer = openTasks();
    const float rowHeight = layer->getRow(0)->getContentSize().height;
    for (int group = 0; group < kFyTaskGroupCount; ++group) {
        FyTaskItemLayer* row = layer->getRow(group);
        ASSERT_NE(row, nullptr) << group;
        SCOPED_TRACE(group);
        // Group 0 sits eight steps up and group 8 at 0, because y grows upward while the list
        // reads from the top.
        EXPECT_FLOAT_EQ(row->getPositionY(), (8 - group) * (rowHeight + 8));
        EXPECT_EQ(row->getCurrTaskId(), 0);
        EXPECT_EQ(row->getGroupLabel()->getString(), std::to_string(group + 1));
        EXPECT_EQ(row->getDescLabel()->getString(), data()->taskInfo[group][0].taskdescen);
        EXPECT_EQ(row->getRewardLabel()->getString(),
                  std::to_string(data()->taskInfo[group][0].taskrewardcount));
        EXPECT_TRUE(row->getGetButton()->isVisible());
        // No group's first task is completed at the start, so Get is visible but cannot be used.
        EXPECT_FALSE(row->getGetButton()->isEnabled());
        EXPECT_FALSE(row->getCompletedSprite()->isVisible());
    }
    EXPECT_EQ(layer->getRow(4)->getCountLabel()->getString(), "100/300");
    EXPECT_EQ(layer->getScrollView()->getViewSize().height, 450.0f);
    // Nine rows have eight gaps of 8 between them; the subtraction drops the gap a ninth step
    // would add.
    EXPECT_EQ(layer->getScrollView()->getContentSize().height, 9 * (rowHeight + 8) - 8);
    // The list opens at its top. Shifted down by 5 rows and 32, group 4's row ends exactly at the
    // view's lower edge and group 3's begins 8 above it.
    EXPECT_FLOAT_EQ(layer->getScrollView()->getContentOffset().y, -5 * rowHeight - 32);
}

TEST_F(FyTaskLayerTest, CountersNeverStoredCountFromTheirDefaults) {
    // A store without any counter: the rows read the readers' defaults.
    engine::UserDefault::destroyInstance();
    // The instance is destroyed before its file, so the next reader has to build a new one and
    // finds nothing stored.
    fs::remove(m_writable + "UserDefault.xml");
    FyTaskLayer* layer = openTasks();
    EXPECT_EQ(layer->getRow(0)->getCountLabel()->getString(), "1/2");
    EXPECT_EQ(layer->getRow(1)->getCountLabel()->getString(), "5/6");
    EXPECT_EQ(layer->getRow(2)->getCountLabel()->getString(), "1/2");
    EXPECT_EQ(layer->getRow(7)->getCountLabel()->getString(), "0/1");
}

TEST_F(FyTaskLayerTest, CollectingPaysOnceAndMovesTheRowOn) {
    // The counter and the task's status are separate: the first feeds the row's "1/10" text, the
    // second enables Get. Both are set, as a won rally would leave them.
    FyPrefs::write(FyPrefs::kWinBallCount, 1);
    data()->setWinBallStatus(FyTaskGroupWinBall, 1);
    const int gold = data()->getGold();
    FyTaskLayer* layer = openTasks();
    showRow(layer, 7);
    FyTaskItemLayer* row = layer->getRow(7);
    ASSERT_TRUE(row->getGetButton()->isEnabled());
    // Drops what was reported up to here, so the label check sees the events of the tap alone.
    m_host->events.clear();

    tap(row->getGetButton());
    harness().step();
    EXPECT_EQ(data()->getGold(), gold + 20);
    // The balance is kept in the database and also as a counter in the settings store; a reward
    // has to raise both.
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), gold + 20);
    EXPECT_EQ(storedStatus(7, 0), "2");
    // The label is made of the group and the task id, two digits each.
    EXPECT_EQ(m_host->labelsOf("TaskReward"), std::vector<std::string>{"T_07_00"});
    EXPECT_EQ(soundsPlayed("coin_update1.ogg"), 1);
    EXPECT_EQ(m_opener->callbacks, 1);
    // The opener is told by the screen, not by the row whose button was tapped.
    EXPECT_EQ(m_opener->lastSender, layer);
    // The next task of the group, still to be done.
    EXPECT_EQ(row->getCurrTaskId(), 1);
    EXPECT_EQ(row->getDescLabel()->getString(), "Win 10 rallies");
    EXPECT_EQ(row->getRewardLabel()->getString(), "40");
    EXPECT_EQ(row->getCountLabel()->getString(), "1/10");
    EXPECT_TRUE(row->getGetButton()->isVisible());
    EXPECT_FALSE(row->getGetButton()->isEnabled());

    // The row now stands at task 1, which has 1 of its 10 rallies, so a second tap on the same
    // button must pay nothing.
    tap(row->getGetButton());
    harness().step();
    EXPECT_EQ(data()->getGold(), gold + 20);
    EXPECT_EQ(m_host->labelsOf("TaskReward").size(), 1u);
    EXPECT_EQ(m_opener->callbacks, 1);
}

TEST_F(FyTaskLayerTest, RowShowsTheFirstTaskNotCollected) {
    setStatus(FyTaskGroupJumpToHitBall, 0, FyTaskStatusCollected);
    setStatus(FyTaskGroupJumpToHitBall, 1, FyTaskStatusCollected);
    // Tasks 0 and 1 are collected and 2 is completed, so the row must pass over the first two and
    // stop at a task that can be collected at once.
    setStatus(FyTaskGroupJumpToHitBall, 2, FyTaskStatusCompleted);
    FyTaskLayer* layer = openTasks();
    FyTaskItemLayer* row = layer->getRow(FyTaskGroupJumpToHitBall);
    EXPECT_EQ(row->getCurrTaskId(), 2);
    EXPECT_EQ(row->getDescLabel()->getString(), "Hit 30 shots in a jump");
    EXPECT_TRUE(row->getGetButton()->isEnabled());
    EXPECT_FALSE(row->getCompletedSprite()->isVisible());
}

TEST_F(FyTaskLayerTest, CollectingTheLastTaskOfAGroupLeavesItDone) {
    const int last = static_cast<int>(data()->taskInfo[0].size()) - 1;
    // Everything before the last task is marked collected, otherwise the row would stop at an
    // earlier one.
    for (int id = 0; id < last; ++id) setStatus(0, id, FyTaskStatusCollected);
    setStatus(0, last, FyTaskStatusCompleted);
    const int gold = data()->getGold();
    FyTaskLayer* layer = openTasks();
    FyTaskItemLayer* row = layer->getRow(0);
    ASSERT_EQ(row->getCurrTaskId(), last);
    // The place is noted now because the same spot is tapped again after the button has been
    // hidden.
    const engine::Vec2 button = centreOf(row->getGetButton());

    harness().tap(button);
    harness().step();
    EXPECT_EQ(data()->getGold(), gold + 1000);
    EXPECT_EQ(storedStatus(0, last), "2");
    // There is no next task, so the row stays on the last id and swaps Get for the completed mark
    // instead of moving past the end of the list.
    EXPECT_EQ(row->getCurrTaskId(), last);
    EXPECT_EQ(row->getDescLabel()->getString(), "Unlock 10 characters to play");
    EXPECT_TRUE(row->getCompletedSprite()->isVisible());
    EXPECT_FALSE(row->getGetButton()->isVisible());
    EXPECT_FALSE(row->getGetButton()->isEnabled());

    // Nothing is left to pay, from the button's place or from a direct call.
    harness().tap(button);
    // The direct call goes round the disabled button, so the row itself has to refuse a task
    // already collected.
    row->onClickGet(nullptr);
    harness().step();
    EXPECT_EQ(data()->getGold(), gold + 1000);
    EXPECT_EQ(m_opener->callbacks, 1);
}

TEST_F(FyTaskLayerTest, ARewardThatCompletesCoinTasksShowsThemInTheCoinsRow) {
    // Gold, the coins counter and the coin tasks' statuses all start from 950, just short of the
    // third coin task's 1000. The equipment reward of 50 then completes it exactly.
    data()->setGold(950);
    FyPrefs::write(FyPrefs::kCoinsCount, 950);
    data()->setCoinsStatus(FyTaskGroupCoins, 950);
    setStatus(FyTaskGroupCoins, 0, FyTaskStatusCollected);
    setStatus(FyTaskGroupCoins, 1, FyTaskStatusCollected);
    FyPrefs::write(FyPrefs::kUnlockEquipCount, 6);
    // Six unlocked items complete the equipment task whose reward is collected below.
    data()->setUnlockEquipment(FyTaskGroupUnlockEquipment, 6);
    FyTaskLayer* layer = openTasks();
    FyTaskItemLayer* coins = layer->getRow(FyTaskGroupCoins);
    EXPECT_EQ(coins->getCountLabel()->getString(), "950/1000");
    EXPECT_FALSE(coins->getGetButton()->isEnabled());

    tap(layer->getRow(FyTaskGroupUnlockEquipment)->getGetButton());
    harness().step();
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), 1000);
    // Paying a reward also updates the coin tasks: the third one is stored as completed, not
    // collected.
    EXPECT_EQ(storedStatus(FyTaskGroupCoins, 2), "1");
    EXPECT_EQ(coins->getCurrTaskId(), 2);
    // The coins row must refresh although the tap was on another row; otherwise it would still
    // show 950/1000 with Get disabled.
    EXPECT_EQ(coins->getCountLabel()->getString(), "1000/1000");
    EXPECT_TRUE(coins->getGetButton()->isEnabled());
}

TEST_F(FyTaskLayerTest, AStaleRowCannotPayATaskCollectedMeanwhile) {
    FyPrefs::write(FyPrefs::kWinBallCount, 1);
    data()->setWinBallStatus(FyTaskGroupWinBall, 1);
    FyTaskLayer* layer = openTasks();
    showRow(layer, 7);
    FyTaskItemLayer* row = layer->getRow(7);
    ASSERT_TRUE(row->getGetButton()->isEnabled());
    setStatus(7, 0, FyTaskStatusCollected);  // paid elsewhere since the row was built
    const int gold = data()->getGold();

    tap(row->getGetButton());
    // The row was not rebuilt, so its button still accepts the tap. Payment has to depend on the
    // task's status at that moment, not on what the row showed when it was made.
    harness().step();
    EXPECT_EQ(data()->getGold(), gold);
    EXPECT_TRUE(m_host->labelsOf("TaskReward").empty());
    EXPECT_EQ(m_opener->callbacks, 0);
}

TEST_F(FyTaskLayerTest, ChineseRowsShowTheChineseTexts) {
    // Set before the screen is created, as its rows choose their texts while they are built.
    engine::setLanguageOverride(engine::LanguageType::Chinese);
    FyTaskLayer* layer = openTasks();
    EXPECT_EQ(layer->getRow(7)->getDescLabel()->getString(), "赢得1个球");
    EXPECT_TRUE(layer->getRow(7)->getGetButton()->getNormalImage() != nullptr);
}

TEST_F(FyTaskLayerTest, DraggingTheListBringsTheBottomRowIntoView) {
    FyTaskLayer* layer = openTasks();
    engine::ScrollView* view = layer->getScrollView();
    // The drag needs stage coordinates, so a point halfway up the 450 high view is converted
    // first.
    const engine::Vec2 middle = view->convertToWorldSpace(engine::Vec2(350, 225));
    harness().drag(middle, middle + engine::Vec2(0, 600), 10);
    // Leaves the list time to settle after the finger lifts. An offset near 0 means the bottom has
    // been reached, where group 8 lies.
    harness().stepSeconds(2);
    EXPECT_GT(view->getContentOffset().y, -5);
    EXPECT_TRUE(view->isInView(centreOf(layer->getRow(8)->getGetButton())));
}

TEST_F(FyTaskLayerTest, CloseResumesTheMatchAndLeavesWithoutTheCallback) {
    // Sets up a match interrupted by the tasks screen: the physics is paused, and the opener has a
    // turn waiting that cannot advance while its actions are paused.
    gbox2d::GB2Engine::sharedInstance()->pause();
    m_opener->runAction(engine::RotateBy::create(1.0f, 90));
    m_opener->pauseSchedulerAndActions();
    FyTaskLayer* layer = openTasks();
    harness().step(10);
    EXPECT_EQ(m_opener->getRotation(), 0.0f);

    tap(layer->getCloseButton());
    harness().step();
    EXPECT_EQ(harness().findByType<FyTaskLayer>(), nullptr);
    EXPECT_TRUE(logged("FyTaskLayer::onClickClose"));
    EXPECT_FALSE(gbox2d::GB2Engine::sharedInstance()->isPaused());
    // The turn has begun to move, which shows that closing resumed the opener's actions as well as
    // the physics.
    EXPECT_GT(m_opener->getRotation(), 0.0f);
    EXPECT_EQ(m_opener->callbacks, 0);
    // Removes the shared engine, so that a later test can check that none exists.
    gbox2d::GB2Engine::sharedInstance()->deleteME();
}

TEST_F(FyTaskLayerTest, CloseOutsideAMatchMakesNoPhysicsWorld) {
    FyTaskLayer* layer = openTasks();
    tap(layer->getCloseButton());
    harness().step();
    // Asked through hasInstance(), because sharedInstance() could itself create the world this
    // test says must not appear.
    EXPECT_FALSE(gbox2d::GB2Engine::hasInstance());
}

TEST_F(FyTaskLayerTest, TheBackKeyIsTheOpenersToHandle) {
    FyTaskLayer* layer = openTasks();
    harness().pressBack();
    harness().step();
    // The screen leaves the keypad with its opener, unlike the gift box, so the press arrives
    // there and the screen stays open.
    EXPECT_EQ(m_opener->backKeys, 1);
    EXPECT_EQ(harness().findByType<FyTaskLayer>(), layer);
}

TEST_F(FyTaskLayerTest, ScreenAboveTakesEveryTouch) {
    int pressed = 0;
    engine::Menu* menu = engine::Menu::create();
    engine::MenuItem* button = engine::MenuItem::create([&](engine::Ref*) { ++pressed; });
    // The button below spans 1136 by 640 from its lower left corner, so both taps, near the corner
    // and in the middle, would press it if the screen let a touch through.
    button->setContentSize(engine::Size(1136, 640));
    button->setAnchorPoint(engine::Vec2(0, 0));
    menu->addChild(button);
    m_opener->addChild(menu);
    openTasks();
    harness().tap(engine::Vec2(20, 20));
    harness().tap(engine::Vec2(568, 320));
    EXPECT_EQ(pressed, 0);
}

// The disk refuses the "collected" status: the reward is not paid, not in one visit with many
// taps nor over several visits, and the row stays collectable; paid once when writes work again.
TEST_F(FyTaskLayerTest, ARewardWhoseCollectionIsRefusedIsNotPaidAndStaysCollectable) {
    // Reporting exactly the coins the first task asks for completes it; the check after it makes
    // sure there is a reward to collect before writes are refused.
    data()->setCoinsStatus(FyTaskGroupCoins, data()->taskInfo[FyTaskGroupCoins][0].taskdestcount);
    ASSERT_EQ(data()->taskInfo[FyTaskGroupCoins][0].taskstatus, FyTaskStatusCompleted);
    const int gold = data()->getGold();
    const int reward = data()->taskInfo[FyTaskGroupCoins][0].taskrewardcount;
    // Group 4's table is the coins group's. Gold can still be written, so an unchanged balance
    // shows that the reward waits for the collected status to be stored.
    sql("CREATE TRIGGER refuse BEFORE UPDATE OF taskstatus ON tasklist_04 BEGIN SELECT RAISE(ABORT, 'disk "
        "full'); END;");
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE(visit);
        FyTaskLayer* layer = openTasks();
        showRow(layer, FyTaskGroupCoins);
        FyTaskItemLayer* row = layer->getRow(FyTaskGroupCoins);
        for (int taps = 0; taps < 5; ++taps) {
            // Get must be usable again after each refusal. Fifteen attempts over three visits
            // would reveal a payment slipping through on a repeat or after reopening.
            ASSERT_TRUE(row->getGetButton()->isEnabled());
            tap(row->getGetButton());
            harness().step();
        }
        EXPECT_EQ(row->getCurrTaskId(), 0);
        // Closes the screen so that the next visit builds its rows afresh from the stored state.
        layer->onClickClose(nullptr);
        harness().step();
    }
    EXPECT_EQ(data()->getGold(), gold);
    EXPECT_EQ(storedStatus(FyTaskGroupCoins, 0), "1");
    EXPECT_TRUE(m_host->labelsOf("TaskReward").empty());
    EXPECT_EQ(m_opener->callbacks, 0);

    sql("DROP TRIGGER refuse;");
    FyTaskLayer* layer = openTasks();
    showRow(layer, FyTaskGroupCoins);
    // The first tap collects and moves the row on to a task not yet done, so the other two find a
    // disabled button and the reward is paid once.
    for (int taps = 0; taps < 3; ++taps) {
        tap(layer->getRow(FyTaskGroupCoins)->getGetButton());
        harness().step();
    }
    EXPECT_EQ(data()->getGold(), gold + reward);
    EXPECT_EQ(storedStatus(FyTaskGroupCoins, 0), "2");
    EXPECT_EQ(m_host->labelsOf("TaskReward").size(), 1u);
}

}  // namespace
}  // namespace rewards_test
