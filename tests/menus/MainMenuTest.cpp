/*
 * Drives the main menu scene and its dialogs from outside and checks what reaches the host, the
 * audio manager, the preferences and the task data. Host answers, preferences and tasks are
 * prepared before the menu opens, since the scene reads them while it is built or about a second
 * later. Taps, keys and host calls follow, and game time is stepped past fades and delays before a
 * result is read. Dialogs are found through one shared tag and told apart by dynamic_cast. The
 * tests with a Case table restart the game for each case.
 */
#include <ctime>

#include "FyInterNational.h"
#include "MenusTestSupport.h"
#include "data/FyControlBindings.h"
#include "data/FyPreferenceKeys.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/MenuItemToggle.h"
#include "engine/testing/ScopedEnv.h"
#include "menus/FyExitLayer.h"
#include "menus/FyHelpLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "menus/FySettingLayer.h"
#include "rewards/FyAdTaskItemLayer.h"
#include "rewards/FyAdTaskLayer.h"
#include "rewards/FyAdTaskRewardLayer.h"
#include "rewards/FyTaskItemLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/DesktopHost.h"

namespace menus_test {
namespace {

class MainMenuTest : public MenusTest {
public:
    // Runs a new menu scene and looks it up in the running tree. The pointer belongs to that
    // scene, so a test that calls restart() must open the menu again and take the new one.
    FyMainScene* openMenu() {
        run(FyMainScene::createScene());
        return find<FyMainScene>();
    }
    // Finds a dialog by its tag alone, so null means none is open and a result says nothing about
    // the kind. Callers cast it to learn which dialog they got.
    engine::Node* dialog() const { return harness().findByTag(FyMainScene::kDialogTag); }
    // Sends a notification by name, the way the tests imitate an advertisement request from the
    // host.
    void post(const char* name, engine::Ref* object = nullptr) {
        engine::NotificationCenter::getInstance()->postNotification(name, object);
    }
    // Marks one task of group 0 as done, so a badge shows its count.
    void completeTask(int taskid) {
        // Works on a copy and hands it back through setTaskInfo, so the change takes the same way
        // as one made by the game. The first index is the group, the second the task.
        FyTaskBaseInfo task = data()->taskInfo[0][taskid];
        task.taskstatus = 1;
        data()->setTaskInfo(0, task);
    }
};

TEST_F(MainMenuTest, ButtonsSitInTheCornersAndTheRateButtonOnlyUntilThePlayerRated) {
    struct Case {
        bool reviews;
        bool rated;
        bool rateShown;
    };
    // The button needs both conditions: the host offers reviews and the player has not rated yet.
    // Each of the two hiding cases breaks just one of them.
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << "reviews " << c.reviews << " rated " << c.rated);
        restart();
        // Both inputs are set after the restart and before the menu opens. Preferences outlive a
        // restart, so the rated flag is written in each round, false included.
        m_host->gameReviews = c.reviews;
        FyPrefs::write(FyPrefs::kClickRateButton, c.rated);
        FyMainScene* menu = openMenu();
        EXPECT_EQ(menu->getRateItem() != nullptr, c.rateShown);
        const engine::Rect settings = menu->getSettingItem()->getBoundingBox();
        // The expected edges keep a margin of 20: with a height of 640 the top edge is 640 - 20 =
        // 620, and with a width of 1136 the right edge of the help button is 1136 - 20 = 1116.
        EXPECT_FLOAT_EQ(settings.getMinX(), 20);
        EXPECT_FLOAT_EQ(settings.getMaxY(), 620);
        const engine::Rect help = menu->getHelpItem()->getBoundingBox();
        EXPECT_FLOAT_EQ(help.getMaxX(), 1116);
        // Neighbours are measured from the settings button: the ad-task button starts 20 to its
        // right, and the rate button below ends 20 under its lower edge.
        EXPECT_FLOAT_EQ(menu->getAdTaskItem()->getBoundingBox().getMinX(), settings.getMaxX() + 20);
        EXPECT_FLOAT_EQ(menu->getTaskItem()->getScale(), 0.8f);
        // The null check lets the hidden cases skip the tap; whether the button should exist was
        // already checked above.
        if (menu->getRateItem()) {
            EXPECT_FLOAT_EQ(menu->getRateItem()->getBoundingBox().getMaxY(), settings.getMinY() - 20);
            tap(menu->getRateItem());
            EXPECT_EQ(m_host->reviewsShown, 1);
            EXPECT_EQ(m_host->countEvent("ClickButtonRate"), 1);
        }
    }
}

TEST_F(MainMenuTest, StartFadesToRoleSelectionAndShowsTheStartInterstitialWhenReady) {
    // Placement 4 is the one the start button asks for. With it ready, a single tap must give the
    // click sound, the advertisement and both events.
    m_host->readyInterstitials = {4};
    FyMainScene* menu = openMenu();
    tap(menu->getStartItem());
    EXPECT_EQ(effectCount("normalClick.ogg"), 1);
    EXPECT_EQ(m_host->interstitialsShown, 1);
    EXPECT_EQ(m_host->countEvent("ClickStartButtonAd"), 1);
    EXPECT_EQ(m_host->countEvent("ClickButtonStart"), 1);
    // The back key does nothing on the way out.
    pressBack();
    EXPECT_EQ(m_host->exitAds, 0);
    // Runs past the fade, so that the new scene is in place and the menu is gone from the tree as
    // well.
    stepSeconds(1.1f);
    EXPECT_NE(find<FyPlayerScene>(), nullptr);
    EXPECT_EQ(find<FyMainScene>(), nullptr);
}

TEST_F(MainMenuTest, BackKeyClosesTheOpenDialogFirstAndThenStartsTheHostsExitFlow) {
    FyMainScene* menu = openMenu();
    tap(menu->getSettingItem());
    // A null result covers both no dialog and a dialog of another kind. ASSERT leaves the test
    // there, before the pointer is used.
    ASSERT_NE(dynamic_cast<FySettingLayer*>(dialog()), nullptr);
    EXPECT_EQ(m_host->countEvent("ClickButtonSet"), 1);

    pressBack();  // once: the dialog goes, nothing else
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(m_host->exitAds, 0);
    // One click came from the tap on the settings button, the second from the back key closing the
    // dialog.
    EXPECT_EQ(effectCount("normalClick.ogg"), 2);

    pressBack();  // twice: the host is asked, and its answer shows the exit dialog 0.15 s later
    EXPECT_EQ(m_host->exitAds, 1);
    EXPECT_TRUE(logged("onShowExitLayer"));
    EXPECT_EQ(dialog(), nullptr);
    // 0.2 s is just past the 0.15 s delay; right after the key press the dialog must still be
    // missing.
    stepSeconds(0.2f);
    ASSERT_NE(dynamic_cast<FyExitLayer*>(dialog()), nullptr);

    pressBack();  // the exit dialog goes the same way
    EXPECT_EQ(dialog(), nullptr);
    // Closing the exit dialog with the back key counts as a refusal, so the program goes on.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(MainMenuTest, BackKeyClosesEachDialogOnceAndThenAsksTheHost) {
    enum Opened { kSettings, kHelp, kExit };
    for (Opened opened : {kSettings, kHelp, kExit}) {
        SCOPED_TRACE(opened);
        restart();
        // The host is asked but stays silent, so a dialog seen after the second back press could
        // not be blamed on its answer.
        m_host->answerExit = false;
        FyMainScene* menu = openMenu();
        if (opened == kSettings) tap(menu->getSettingItem());
        if (opened == kHelp) tap(menu->getHelpItem());
        if (opened == kExit) {
            // The exit dialog is opened by the host's call and not by the back key. That keeps
            // exitAds at 0, and the count below shows that the first back press only closed the
            // dialog.
            AdsManager::onShowExitLayer();
            stepSeconds(0.2f);
        }
        ASSERT_NE(dialog(), nullptr);
        pressBack();
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(m_host->exitAds, 0);
        pressBack();
        EXPECT_EQ(m_host->exitAds, 1);
        // Waits twice the 0.15 s delay of the exit dialog, to prove that none is on its way.
        stepSeconds(0.3f);
        EXPECT_EQ(dialog(), nullptr);
    }
}

TEST_F(MainMenuTest, BackKeyWithAnInterstitialReadyShowsTheExitAd) {
    // Placement 0 belongs to leaving the game. The silent host set next keeps the exit dialog out,
    // so only the advertisement is seen.
    m_host->readyInterstitials = {0};
    m_host->answerExit = false;
    openMenu();
    pressBack();
    EXPECT_EQ(m_host->interstitialsShown, 1);
    EXPECT_EQ(m_host->countEvent("AppExitAd"), 1);
    stepSeconds(0.3f);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(MainMenuTest, TwoExitRequestsCloseTogetherShowOneDialog) {
    openMenu();
    AdsManager::onShowExitLayer();
    // 0.1 s is shorter than the 0.15 s delay, so the second request arrives while the first is
    // still waiting to show its dialog.
    stepSeconds(0.1f);
    AdsManager::onShowExitLayer();
    // Long enough for both requests to have run out: the later one would be due 0.15 s after it
    // was made.
    stepSeconds(0.5f);
    // Counts by type over the whole tree, because a lookup by tag could not reveal a second
    // dialog.
    EXPECT_EQ(
        harness().findAll([](engine::Node* n) { return dynamic_cast<FyExitLayer*>(n) != nullptr; }).size(),
        1u);
}

TEST_F(MainMenuTest, ExitDialogYesEndsTheProgramAndNoOrCloseOnlyCloseIt) {
    openMenu();
    // Round 0 presses No and round 1 the close button. Both must leave the menu usable, since the
    // next round opens the dialog again.
    for (int button = 0; button < 2; ++button) {
        AdsManager::onShowExitLayer();
        stepSeconds(0.2f);
        auto* exit = dynamic_cast<FyExitLayer*>(dialog());
        ASSERT_NE(exit, nullptr);
        // The cast gives both branches of the conditional one common pointer type.
        tap(button == 0 ? static_cast<engine::Node*>(exit->getNoItem()) : exit->getCloseItem());
        EXPECT_EQ(dialog(), nullptr);
    }
    AdsManager::onShowExitLayer();
    stepSeconds(0.2f);
    auto* exit = dynamic_cast<FyExitLayer*>(dialog());
    ASSERT_NE(exit, nullptr);
    tap(exit->getYesItem());
    EXPECT_EQ(dialog(), exit);  // it stays until the end
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    // The end comes a short moment after the tap: not yet right after it, but within 0.12 s.
    stepSeconds(0.12f);
    EXPECT_TRUE(engine::Director::getInstance()->isEnded());
    // One click each for No, close and Yes.
    EXPECT_EQ(effectCount("normalClick.ogg"), 3);
}

TEST_F(MainMenuTest, HelpGrowsInAndTheFirstTouchAnywhereClosesIt) {
    FyMainScene* menu = openMenu();
    tap(menu->getHelpItem());
    auto* help = dynamic_cast<FyHelpLayer*>(dialog());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(m_host->countEvent("ClickButtonHelp"), 1);
    // Only 0.1 s into the opening, so the picture has not reached its full scale and the next
    // touch falls into the animation.
    stepSeconds(0.1f);
    EXPECT_LT(help->getPicture()->getScale(), 1.0f);
    // A touch while it is still opening, on the start button under it: only the help closes.
    tap(menu->getStartItem());
    EXPECT_TRUE(help->isClosing());
    // A second touch while the dialog is closing must not fall through to the start button either,
    // which the missing start event and the unpressed state confirm.
    tap(menu->getStartItem());
    EXPECT_EQ(m_host->countEvent("ClickButtonStart"), 0);
    stepSeconds(0.3f);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(menu->isStartPressed());
}

TEST_F(MainMenuTest, HostAdRequestsShowTheirInterstitialAfterAMomentWhenOneIsReady) {
    struct Case {
        const char* notification;
        int placement;
        const char* event;
    };
    for (const Case& c :
         {Case{"showSwitchInAd", 1, "SwitchInAd"}, Case{"showUnlockScreenAd", 2, "UnlockScreenAd"}}) {
        SCOPED_TRACE(c.notification);
        restart();
        openMenu();
        post(c.notification);  // nothing ready: nothing shown
        stepSeconds(0.3f);
        EXPECT_EQ(m_host->interstitialsShown, 0);
        m_host->readyInterstitials = {c.placement};
        post(c.notification);
        // Three steps are too short for the delay, so the advertisement must not show yet; the 0.2
        // s after them carry it over.
        step(3);
        EXPECT_EQ(m_host->interstitialsShown, 0);
        stepSeconds(0.2f);
        // Exactly one: the earlier request, made with nothing ready, must not be made up for
        // later.
        EXPECT_EQ(m_host->interstitialsShown, 1);
        EXPECT_EQ(m_host->countEvent(c.event), 1);
    }
}

// The ad tasks are completed only by advertisement clicks: a host without advertisements (the
// desktop's) gets no button that opens them; one that does not say keeps it.
TEST_F(MainMenuTest, WithoutAdvertisementsTheAdTasksAreNotOffered) {
    struct Case {
        const char* host;
        bool advertisements;
    };
    for (const Case& c : {Case{"mobile", true}, Case{"no advertisements", false}, Case{"desktop", false}}) {
        SCOPED_TRACE(c.host);
        restart();
        m_host->advertisements = c.advertisements;
        // Replaces the fixture's host with the real desktop one. AdsManager takes it over as a
        // unique_ptr, so m_host is not used again in this round.
        if (std::string(c.host) == "desktop") AdsManager::setHost(std::make_unique<DesktopHost>());
        FyMainScene* menu = openMenu();
        EXPECT_EQ(menu->getAdTaskItem() != nullptr, c.advertisements);
        // Everything else stays: settings, help, the tasks and the start button.
        EXPECT_NE(menu->getSettingItem(), nullptr);
        EXPECT_NE(menu->getTaskItem(), nullptr);
        EXPECT_NE(menu->getStartItem(), nullptr);
        // Runs past the daily check, which comes about a second after opening, to show that it
        // brings up no dialog by itself.
        stepSeconds(1.5f);
        EXPECT_EQ(dialog(), nullptr);
    }
    restart();  // the fixture's own host again
}

TEST_F(MainMenuTest, AnAdClickCountsOnlyForEnabledTasksStillCounting) {
    // Four situations: task 1 is one click short of its goal, task 2 has reached it with status 1,
    // task 3 is switched off, and task 4 has status 2.
    data()->setAdTaskInfo(1, "adTaskDestCount", 3);
    data()->setAdTaskInfo(1, "adTaskCurrCount", 2);
    data()->setAdTaskInfo(2, "adTaskDestCount", 3);
    data()->setAdTaskInfo(2, "adTaskCurrCount", 3);
    data()->setAdTaskInfo(2, "adTaskStatus", 1);
    data()->setAdTaskInfo(3, "adTaskSwitch", 0);
    data()->setAdTaskInfo(4, "adTaskStatus", 2);
    openMenu();
    // The argument 7 matches none of the four task IDs below, yet task 1 counts, so the argument
    // does not pick the task.
    AdsManager::onNotifyAdClicked(7);
    const auto rows = queryRows(database(), "select adTaskID, adTaskCurrCount, adTaskStatus from adtask;");
    // Each row reads ID, count, status. Only task 1 moves: 2 + 1 = 3 reaches its goal of 3, so its
    // status becomes 1. The others keep what they had.
    EXPECT_EQ(rows, (std::vector<std::string>{"1|3|1", "2|3|1", "3|0|0", "4|0|2"}));
    // The copy in memory must agree with the table. It is indexed from 0, so task 1 is entry 0.
    EXPECT_EQ(data()->adTaskInfo[0].adTaskCurrCount, 3);
    EXPECT_EQ(data()->adTaskInfo[0].adTaskStatus, 1);
    // Once the scene has left, clicks are no longer its business.
    data()->setAdTaskInfo(1, "adTaskStatus", 0);
    data()->setAdTaskInfo(1, "adTaskCurrCount", 0);
    // The step lets the scene change take place, so that the menu has left before the next click
    // is reported.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    step();
    AdsManager::onNotifyAdClicked(1);
    EXPECT_EQ(data()->adTaskInfo[0].adTaskCurrCount, 0);
}

TEST_F(MainMenuTest, DailyAdTaskResetComparesTheStoredDayWithTodays) {
    struct Case {
        int year, month, day;  // stored
        int hostYear;
        bool reset;
    };
    // The host's day is March 5 in the given year, and only an earlier stored day resets. February
    // 28 is earlier although 28 is more than 5, and December 31, 2015 although both month and day
    // are larger, so the year must count first, then the month. A stored day in 2017 lies ahead
    // and stays, as does 1970 against a host year of 0.
    const Case cases[] = {
        {2016, 3, 5, 2016, false}, {2016, 2, 28, 2016, true},  {2017, 1, 1, 2016, false},
        {2016, 3, 4, 2016, true},  {2015, 12, 31, 2016, true}, {1970, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.year << "-" << c.month << "-" << c.day << " host " << c.hostYear);
        restart();
        m_host->year = c.hostYear;
        FyPrefs::write(FyPrefs::kAdTaskYear, c.year);
        FyPrefs::write(FyPrefs::kAdTaskMonth, c.month);
        FyPrefs::write(FyPrefs::kAdTaskDay, c.day);
        // A task with progress and status 1 makes a reset visible: 2|1 becomes 0|0.
        data()->setAdTaskInfo(2, "adTaskCurrCount", 2);
        data()->setAdTaskInfo(2, "adTaskStatus", 1);
        // Lines logged before the menu opens must not satisfy or spoil the log checks below.
        m_log.clear();
        openMenu();
        // The check runs once between 0.9 s and 1.1 s after opening, so the log is looked at on
        // both sides of that moment.
        stepSeconds(0.9f);
        EXPECT_FALSE(logged("nCurrYear"));
        stepSeconds(0.2f);
        EXPECT_TRUE(logged("===================>nCurrYear=" + std::to_string(c.hostYear) +
                           ", nCurrMonth=3, nCurrDay=5"));
        EXPECT_EQ(
            queryRows(database(), "select adTaskCurrCount, adTaskStatus from adtask where adTaskID = 2;"),
            std::vector<std::string>{c.reset ? "0|0" : "2|1"});
        // A reset also records the new day, so the same day does not reset twice. Without a reset
        // the stored day stays as it was.
        EXPECT_EQ(prefs()->getIntegerForKey("adtaskyear", 1970), c.reset ? 2016 : c.year);
        EXPECT_EQ(prefs()->getIntegerForKey("adtaskday", 1), c.reset ? 5 : c.day);
    }
}

// The desktop host answers the date from the game's clock: a menu shown just before midnight
// checks before it, the next visit after it resets.
TEST_F(MainMenuTest, DailyAdTaskResetHappensOnTheFirstVisitAfterMidnight) {
    engine::testing::ScopedEnv utc("TZ", "UTC");
    // The C library takes up a changed TZ here; the date must be worked out in UTC to match the
    // time set below.
    tzset();
    AdsManager::setHost(std::make_unique<DesktopHost>());
    std::tm evening{};
    // std::tm counts years from 1900 and months from 0, so 2016 is stored as 116 and March as 2.
    evening.tm_year = 2016 - 1900;
    evening.tm_mon = 2;
    evening.tm_mday = 5;
    evening.tm_hour = 23;
    evening.tm_min = 59;
    evening.tm_sec = 58;
    // timegm reads the fields as UTC. The game clock then starts two seconds before midnight, and
    // stepping time moves it on.
    harness().clock().set({static_cast<int64_t>(timegm(&evening)), 0});
    FyPrefs::write(FyPrefs::kAdTaskYear, 2016);
    FyPrefs::write(FyPrefs::kAdTaskMonth, 3);
    FyPrefs::write(FyPrefs::kAdTaskDay, 5);
    data()->setAdTaskInfo(1, "adTaskCurrCount", 1);
    data()->setAdTaskInfo(1, "adTaskStatus", 1);

    openMenu();
    stepSeconds(1.1f);  // checked at 23:59:59
    EXPECT_EQ(data()->adTaskInfo[0].adTaskStatus, 1);
    stepSeconds(2.0f);  // past midnight, but the check ran already
    EXPECT_EQ(data()->adTaskInfo[0].adTaskStatus, 1);

    // A new menu scene brings a new check. The clock now stands at about 00:00:01 on March 6, so
    // the stored day 5 is earlier.
    engine::Director::getInstance()->replaceScene(FyMainScene::createScene());
    stepSeconds(1.1f);
    EXPECT_EQ(data()->adTaskInfo[0].adTaskStatus, 0);
    EXPECT_EQ(data()->adTaskInfo[0].adTaskCurrCount, 0);
    EXPECT_EQ(prefs()->getIntegerForKey("adtaskday", 1), 6);
    EXPECT_TRUE(logged("===================>nLastYear=2016, nLastMonth=3, nLastDay=6"));
    tzset();
}

// A reset the disk refuses leaves the old day on record, so the next visit tries it again.
TEST_F(MainMenuTest, ADailyAdTaskResetTheDiskRefusesIsTriedAgainTheSameDay) {
    m_host->year = 2016;
    FyPrefs::write(FyPrefs::kAdTaskYear, 2016);
    FyPrefs::write(FyPrefs::kAdTaskMonth, 3);
    FyPrefs::write(FyPrefs::kAdTaskDay, 4);
    data()->setAdTaskInfo(2, "adTaskStatus", 1);
    // The trigger aborts each update of the adTaskStatus column. It is created after the status
    // was set up above, or that write would fail too.
    runSql(database(),
           "CREATE TRIGGER refuse BEFORE UPDATE OF adTaskStatus ON adtask BEGIN SELECT RAISE(ABORT, 'disk "
           "full'); END;");
    openMenu();
    stepSeconds(1.1f);
    // The day must not move on to 5 without a stored reset, or the next visit would find nothing
    // to do.
    EXPECT_EQ(prefs()->getIntegerForKey("adtaskday", 1), 4);
    EXPECT_TRUE(logged("the daily ad-task reset could not be stored; it is tried again"));
    runSql(database(), "DROP TRIGGER refuse;");
    // With the trigger gone, a new visit on the same day repeats the check, still finds day 4 and
    // now succeeds.
    engine::Director::getInstance()->replaceScene(FyMainScene::createScene());
    stepSeconds(1.1f);
    EXPECT_EQ(queryRows(database(), "select adTaskStatus from adtask where adTaskID = 2;"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(prefs()->getIntegerForKey("adtaskday", 1), 5);
}

TEST_F(MainMenuTest, TaskBadgeShowsWaitingTasksAndHidesWhenTheyAreCollected) {
    FyMainScene* plain = openMenu();
    EXPECT_EQ(plain->getTaskBadge(), nullptr);
    tap(plain->getTaskItem());
    EXPECT_EQ(m_host->countEvent("ClickButtonTask"), 1);

    restart();
    completeTask(0);
    completeTask(1);
    FyMainScene* menu = openMenu();
    ASSERT_NE(menu->getTaskBadge(), nullptr);
    EXPECT_EQ(menu->getTaskCountLabel()->getString(), "2");
    // Status 1 means done and waiting, status 2 collected. Only waiting tasks count for the badge,
    // so it goes from 2 to 1 and then hides.
    FyTaskBaseInfo collected = data()->taskInfo[0][0];
    collected.taskstatus = 2;
    data()->setTaskInfo(0, collected);
    // Called directly in place of the task dialog's report; the count is made anew from the task
    // data.
    menu->callbackGetTaskRewards(nullptr);
    EXPECT_TRUE(menu->getTaskBadge()->isVisible());
    EXPECT_EQ(menu->getTaskCountLabel()->getString(), "1");
    collected = data()->taskInfo[0][1];
    collected.taskstatus = 2;
    data()->setTaskInfo(0, collected);
    menu->callbackGetTaskRewards(nullptr);
    // The badge stays in the tree and is only made invisible, unlike in a menu opened with nothing
    // waiting, which has no badge at all.
    EXPECT_FALSE(menu->getTaskBadge()->isVisible());
}

TEST_F(MainMenuTest, AdTaskRewardShowsOnlyWhenARewardWasCollected) {
    FyMainScene* menu = openMenu();
    menu->callbackGetAdTaskRewards(nullptr);
    EXPECT_FALSE(logged("showAdTaskReward"));
    FyPrefs::write(FyPrefs::kAdTaskRewardCount, 150);
    menu->callbackGetAdTaskRewards(nullptr);
    auto* popup = dynamic_cast<FyAdTaskRewardLayer*>(dialog());
    ASSERT_NE(popup, nullptr);
    // The popup needs no touch: it is gone by itself after 1.6 s.
    stepSeconds(1.6f);
    EXPECT_EQ(dialog(), nullptr);
}

TEST_F(MainMenuTest, TaskAndAdTaskButtonsOpenTheirDialogsWhichReportCollections) {
    FyTaskBaseInfo task = data()->taskInfo[0][0];
    task.taskstatus = 1;
    data()->setTaskInfo(0, task);
    data()->setAdTaskInfo(1, "adTaskCurrCount", 1);
    data()->setAdTaskInfo(1, "adTaskStatus", 1);
    FyMainScene* menu = openMenu();
    ASSERT_NE(menu->getTaskBadge(), nullptr);

    tap(menu->getTaskItem());
    auto* tasks = dynamic_cast<FyTaskLayer*>(dialog());
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(tasks->getRow(0), nullptr);
    tap(tasks->getRow(0)->getGetButton());
    // The only waiting task was just collected, so the badge hides at once, while the task dialog
    // is still open.
    EXPECT_FALSE(menu->getTaskBadge()->isVisible());
    pressBack();
    EXPECT_EQ(dialog(), nullptr);

    tap(menu->getAdTaskItem());
    auto* adTasks = dynamic_cast<FyAdTaskLayer*>(dialog());
    ASSERT_NE(adTasks, nullptr);
    ASSERT_NE(adTasks->getRow(0), nullptr);
    tap(adTasks->getRow(0)->getGetButton());
    // Searched by type and not by tag, because the ad-task dialog is open at the same time.
    EXPECT_NE(harness().findByType<FyAdTaskRewardLayer>(), nullptr);
    // The amount handed over through the preference is the reward of the one task collected.
    EXPECT_EQ(prefs()->getIntegerForKey("AdTaskRewardCount", 0), data()->adTaskInfo[0].adTaskRewardCount);
    stepSeconds(1.6f);
    EXPECT_EQ(harness().findByType<FyAdTaskRewardLayer>(), nullptr);
    // The popup has left the ad-task dialog open under it, so this back press closes that dialog
    // and does not reach the host.
    pressBack();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(m_host->exitAds, 0);
}

TEST_F(MainMenuTest, SettingsSwitchesReachTheAudioManagerAndSurviveARestart) {
    FyMainScene* menu = openMenu();
    EXPECT_EQ(m_music, std::vector<std::string>{"play menu.mp3"});
    tap(menu->getSettingItem());
    auto* settings = dynamic_cast<FySettingLayer*>(dialog());
    ASSERT_NE(settings, nullptr);
    // Index 0 is the switch in its on position, index 1 off.
    EXPECT_EQ(settings->getMusicToggle()->getSelectedIndex(), 0u);
    // The tap that opened the dialog clicked too; from here only the switches are counted.
    m_effects.clear();

    tap(settings->getMusicToggle());
    EXPECT_FALSE(FyAudioManager::getInstance()->isMusicSwitch());
    EXPECT_EQ(m_music.back(), "pause");
    tap(settings->getSoundToggle());  // turning sound off still clicks
    EXPECT_FALSE(FyAudioManager::getInstance()->isSoundSwitch());
    // One click from the music switch and one from turning the sound off.
    EXPECT_EQ(effectCount("normalClick.ogg"), 2);
    tap(settings->getSoundToggle());  // turning it on does not
    EXPECT_TRUE(FyAudioManager::getInstance()->isSoundSwitch());
    EXPECT_EQ(effectCount("normalClick.ogg"), 2);
    // Turns the sound off once more, so that both switches are off when the restart comes.
    tap(settings->getSoundToggle());
    tap(settings->getCloseItem());  // closing tells the menu, which keeps the music paused
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(m_music.back(), "pause");

    restart();
    EXPECT_FALSE(FyAudioManager::getInstance()->isMusicSwitch());
    EXPECT_FALSE(FyAudioManager::getInstance()->isSoundSwitch());
    menu = openMenu();
    // The log may be empty or hold other entries; it only must not end with the menu's track
    // starting.
    EXPECT_TRUE(m_music.empty() || m_music.back() != "play menu.mp3");
    tap(menu->getSettingItem());
    settings = dynamic_cast<FySettingLayer*>(dialog());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getMusicToggle()->getSelectedIndex(), 1u);
    EXPECT_EQ(settings->getSoundToggle()->getSelectedIndex(), 1u);
    tap(settings->getMusicToggle());
    tap(settings->getCloseItem());  // music on: the menu's track starts looping
    EXPECT_EQ(m_music.back(), "play menu.mp3");
    EXPECT_EQ(FyAudioManager::getInstance()->getCurrentBgMusic(), "sound/menu.mp3");
}

TEST_F(MainMenuTest, ClosingSettingsWithTheBackKeyKeepsWhatTheSwitchSet) {
    FyMainScene* menu = openMenu();
    tap(menu->getSettingItem());
    auto* settings = dynamic_cast<FySettingLayer*>(dialog());
    ASSERT_NE(settings, nullptr);
    tap(settings->getMusicToggle());
    // Two taps bring the music back on, so what the switch set last is on, and the log size taken
    // next already includes both changes.
    tap(settings->getMusicToggle());
    const size_t before = m_music.size();
    pressBack();
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(FyAudioManager::getInstance()->isMusicSwitch());
    EXPECT_EQ(m_music.size(), before);  // no callback ran
}

// The main menu and its settings dialog by keys alone, through the real dispatcher: the first
// arrow shows the focus on Start, the arrows walk to the nearest button that way, Enter opens
// the dialog, whose switches then take the focus from the menu under it; Escape closes it and
// the focus comes back to the button that opened it.
TEST_F(MainMenuTest, KeysMoveTheFocusThroughTheMenuAndTheSettingsDialogAndActivate) {
    using engine::KeyCode;
    FyMainScene* menu = openMenu();
    engine::MenuFocus* focus = engine::Director::getInstance()->getMenuFocus();
    // One full key stroke followed by a step, so that its effect is in place before the next
    // check.
    auto key = [this](KeyCode code) {
        harness().pressKey(code);
        harness().releaseKey(code);
        step();
    };
    EXPECT_FALSE(focus->isShown());
    key(KeyCode::Left);
    ASSERT_TRUE(focus->isShown());
    EXPECT_EQ(focus->focusedItem(), menu->getStartItem()) << "the first key only shows the focus";
    key(KeyCode::Left);
    EXPECT_EQ(focus->focusedItem(), menu->getAdTaskItem());
    // The gamepad's direction walks on from where the arrow key stopped: both move the same focus.
    key(KeyCode::GamepadLeft);
    EXPECT_EQ(focus->focusedItem(), menu->getSettingItem());
    key(KeyCode::Enter);
    auto* settings = dynamic_cast<FySettingLayer*>(dialog());
    ASSERT_NE(settings, nullptr);
    // Only the dialog's buttons can be reached now, the music switch first.
    for (engine::MenuItem* item : focus->reachableItems())
        EXPECT_EQ(item->getParent(), settings->getMusicToggle()->getParent());
    EXPECT_EQ(focus->focusedItem(), settings->getMusicToggle());
    key(KeyCode::Right);
    EXPECT_EQ(focus->focusedItem(), settings->getSoundToggle());
    key(KeyCode::GamepadA);
    EXPECT_FALSE(FyAudioManager::getInstance()->isSoundSwitch());
    EXPECT_TRUE(FyAudioManager::getInstance()->isMusicSwitch());
    key(KeyCode::Escape);
    EXPECT_EQ(dialog(), nullptr);
    // The focus returns to the settings button, not to Start, where it first appeared.
    EXPECT_EQ(focus->focusedItem(), menu->getSettingItem());
    // Enter acts on the focus, never on a button under the mouse: a tap elsewhere hides it.
    tap(menu->getHelpItem());
    EXPECT_FALSE(focus->isShown());
    // The help opened, not the settings under the old focus: the tap acted where it landed.
    ASSERT_NE(dynamic_cast<FyHelpLayer*>(dialog()), nullptr);
}

// Each volume steps by ten within 0..100 with its minus and plus buttons, is heard at once,
// stored, and holds after a restart.
TEST_F(MainMenuTest, SettingsVolumesStepByTenAreHeardAtOnceAndHoldAfterARestart) {
    FyMainScene* menu = openMenu();
    tap(menu->getSettingItem());
    auto* settings = dynamic_cast<FySettingLayer*>(dialog());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getMusicVolumeShown(), 50);
    EXPECT_EQ(settings->getEffectVolumeShown(), 50);
    // The volume starts at 50, so five taps reach 100 and the sixth has nothing left to add.
    for (int i = 0; i < 6; ++i) tap(settings->getMusicUpItem());  // the last one stops at 100
    for (int i = 0; i < 2; ++i) tap(settings->getEffectDownItem());
    EXPECT_EQ(settings->getMusicVolumeShown(), 100);
    // Two steps down from 50 give 30. The dialog shows percent, while the engine and the stored
    // preference hold a fraction: 30 is 0.3.
    EXPECT_EQ(settings->getEffectVolumeShown(), 30);
    engine::AudioEngine* engineAudio = engine::AudioEngine::getInstance();
    EXPECT_FLOAT_EQ(engineAudio->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engineAudio->getEffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(engine::UserDefault::getInstance()->getFloatForKey("MusicVolume", 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(engine::UserDefault::getInstance()->getFloatForKey("EffectVolume", 0.0f), 0.3f);
    // From 30, three taps reach 0 and the fourth must not go below it.
    for (int i = 0; i < 4; ++i) tap(settings->getEffectDownItem());  // stops at 0
    EXPECT_EQ(settings->getEffectVolumeShown(), 0);
    // One step up from 0 leaves 10, which is the 0.1 expected after the restart.
    tap(settings->getEffectUpItem());
    tap(settings->getCloseItem());

    restart();
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 1.0f);  // not yet started
    menu = openMenu();
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.1f);
    tap(menu->getSettingItem());
    settings = dynamic_cast<FySettingLayer*>(dialog());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getMusicVolumeShown(), 100);
    EXPECT_EQ(settings->getEffectVolumeShown(), 10);
}

// The settings dialog's buttons never overlap, in either language at any design size, so a tap
// on any part of a button reaches that button: the corner of the sound switch next to the
// close button switches the sound and leaves the dialog open.
TEST_F(MainMenuTest, SettingsButtonsNeverOverlapAndTheSoundSwitchCornerSwitchesSound) {
    // The widths decide how much room the buttons have, and the texts differ by language, so each
    // size is tried with both: eight layouts.
    const engine::Size windows[] = {{960, 640}, {1024, 768}, {1066, 640}, {1136, 640}};
    for (bool chinese : {false, true}) {
        for (const engine::Size& window : windows) {
            SCOPED_TRACE(std::to_string(static_cast<int>(window.width)) + (chinese ? " zh" : " en"));
            restart(window, chinese);
            FyMainScene* menu = openMenu();
            tap(menu->getSettingItem());
            auto* settings = dynamic_cast<FySettingLayer*>(dialog());
            ASSERT_NE(settings, nullptr);
            // Each box is kept with its node, so that the sound switch can be picked out again
            // below.
            std::vector<std::pair<engine::Node*, engine::Rect>> boxes;
            for (engine::Node* child : settings->getMenu()->getChildren()) {
                const engine::Rect box = child->getBoundingBox();
                // A bounding box is given in the space of its parent, the menu. The origin is
                // moved to world space because the tap below takes a world position; the size is
                // carried over as it is.
                const engine::Vec2 a = settings->getMenu()->convertToWorldSpace(box.origin);
                boxes.push_back({child, engine::Rect(a.x, a.y, box.size.width, box.size.height)});
            }
            ASSERT_EQ(boxes.size(), 8u);  // close, two switches, two minus and two plus buttons, controls
            for (size_t i = 0; i < boxes.size(); ++i) {
                // Starting at i + 1 compares each pair once and no button with itself: 28 pairs
                // for eight buttons.
                for (size_t j = i + 1; j < boxes.size(); ++j) {
                    EXPECT_FALSE(boxes[i].second.intersectsRect(boxes[j].second)) << i << " and " << j;
                }
            }
            const bool soundBefore = FyAudioManager::getInstance()->isSoundSwitch();
            engine::Rect sound;
            for (const auto& [node, box] : boxes) {
                if (node == settings->getSoundToggle()) sound = box;
            }
            // Taps a bare point 3 units inside the top right corner, not the node, so whichever
            // button covers that point gets the touch.
            harness().tap(engine::Vec2(sound.getMaxX() - 3, sound.getMaxY() - 3));
            step();
            EXPECT_EQ(dialog(), settings) << "the tap closed the dialog";
            // Compared with the value before, since the check is that the switch flipped and not
            // which way.
            EXPECT_NE(FyAudioManager::getInstance()->isSoundSwitch(), soundBefore);
        }
    }
}

// The help names the controls of the device used last, in either language, and its close
// button closes it: by a tap, or by Enter with the keys' focus on it.
TEST_F(MainMenuTest, HelpNamesTheControlsOfTheDeviceUsedLastAndItsCloseButtonClosesIt) {
    for (bool chinese : {false, true}) {
        restart(engine::Size(1136, 640), chinese);
        FyMainScene* menu = openMenu();
        tap(menu->getHelpItem());
        auto* help = dynamic_cast<FyHelpLayer*>(dialog());
        ASSERT_NE(help, nullptr);
        // The dialog was opened by a tap, so the text for touch is expected.
        EXPECT_EQ(help->getText()->getString(), FyInterNational::getLocalizedString("help_text"));
        // The opening animation has to end first, so that the close button is tapped at its final
        // place.
        stepSeconds(0.6f);
        tap(help->getCloseItem());
        EXPECT_TRUE(help->isClosing());
        stepSeconds(0.3f);
        EXPECT_EQ(dialog(), nullptr);

        const struct {
            engine::KeyCode key;
            const char* text;
        } devices[] = {{engine::KeyCode::S, "help_text_keys"},
                       {engine::KeyCode::GamepadDown, "help_text_pad"}};
        for (const auto& d : devices) {
            harness().pressKey(d.key);
            harness().releaseKey(d.key);
            // Opens the help without a tap, because a touch would itself become the device used
            // last and bring back the touch text.
            menu->onClickHelp(nullptr);
            step();
            help = dynamic_cast<FyHelpLayer*>(dialog());
            ASSERT_NE(help, nullptr);
            EXPECT_EQ(help->getText()->getString(),
                      FyControlBindings::getInstance()->fillIn(FyInterNational::getLocalizedString(d.text)));
            // A brace left over would mean a placeholder that no control was filled in for.
            EXPECT_EQ(help->getText()->getString().find('{'), std::string::npos);
            EXPECT_NE(help->getText()->getString(), FyInterNational::getLocalizedString("help_text"));
            stepSeconds(0.6f);
            // The d-pad showed the focus, which the dialog's one button takes; after S (no
            // key of the menus) Enter finds it there first.
            if (engine::isGamepadKey(d.key)) {
                // Asked only for the gamepad key, since S shows no focus before Enter is pressed.
                EXPECT_EQ(engine::Director::getInstance()->getMenuFocus()->focusedItem(),
                          help->getCloseItem());
            }
            // Closes the dialog by key for both devices; the next round needs it gone before it
            // opens the help again.
            harness().pressKey(engine::KeyCode::Enter);
            harness().releaseKey(engine::KeyCode::Enter);
            stepSeconds(0.3f);
            EXPECT_EQ(dialog(), nullptr);
        }
    }
}

}  // namespace
}  // namespace menus_test
