// What a match raises over itself, played through the real screen: the task and turntable
// buttons with the turntable's daily waits on a fake clock, the gift box and what each prize
// pays, every advertisement placement with a host that has one ready, the back key on every
// layer, the pause menu's ways out, and the screens at the match's end.
#include <sqlite3.h>

#include <vector>

#include "MatchTestSupport.h"
#include "engine/base/Value.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "match/FyGamePauseLayer.h"
#include "match/FyGameResultLayer.h"
#include "match/FyRateLayer.h"
#include "match/FyUnlockLayer.h"
#include "rewards/FyGameTurntableLayer.h"
#include "rewards/FyGiftBoxLayer.h"
#include "rewards/FyTaskLayer.h"
#include "shell/DesktopHost.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadresScene.h"

namespace match_test {
namespace {

// The desktop host (dates from the director's clock) with an interstitial always ready.
class AdReadyHost : public DesktopHost {
public:
    // The list is borrowed, not owned: it has to outlive the host that AdsManager holds.
    explicit AdReadyHost(std::vector<std::string>* events) : m_events(events) {}
    // Says yes for whatever placement is asked, so whether an advertisement comes depends on the
    // match's own conditions alone.
    bool isExistInterstitial(int /*placement*/) override { return true; }
    // Goes into the same list as the events, under a name none of the checks look for, so it
    // leaves the counts of real events alone.
    void showInterstitial() override { m_events->push_back("<ad>"); }
    void uploadEvent(const std::string& id) override { m_events->push_back(id); }

private:
    std::vector<std::string>* m_events;
};

// The desktop host as the program has it, recording the events it is sent.
class RecordingHost : public DesktopHost {
public:
    explicit RecordingHost(std::vector<std::string>* events) : m_events(events) {}
    void uploadEvent(const std::string& id) override { m_events->push_back(id); }

private:
    std::vector<std::string>* m_events;
};

// Plays the overlays on the real match screen with a host that writes down what it is sent. The
// list is not emptied between matches, so sent() and sentCount() speak of the whole test so far,
// across leaveMatch() and a later startMatch().
class MatchOverlaysTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        // No advertisement is ready by default; a test that wants one calls useHost(true) before
        // it starts its match.
        useHost(false);
    }
    // Both hosts write into the same list, so a change of host keeps what was already recorded.
    void useHost(bool adsReady) {
        if (adsReady)
            AdsManager::setHost(std::make_unique<AdReadyHost>(&m_events));
        else
            AdsManager::setHost(std::make_unique<RecordingHost>(&m_events));
    }
    bool sent(const std::string& event) const {
        return std::find(m_events.begin(), m_events.end(), event) != m_events.end();
    }
    int sentCount(const std::string& event) const {
        return static_cast<int>(std::count(m_events.begin(), m_events.end(), event));
    }
    // Asks the physics engine itself, so it tells whether the world stands still, not merely
    // whether a dialog is up.
    bool paused() const { return gbox2d::GB2Engine::sharedInstance()->isPaused(); }
    // Half the content size is the middle in the node's own coordinates, which are then carried to
    // the world: a node of 80 by 40 gives (40, 20) before the conversion. The harness taps in
    // world coordinates.
    engine::Vec2 centreOf(engine::Node* node) const {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    void tapNode(engine::Node* node) {
        m_harness->tap(centreOf(node));
        // One more frame after the tap, so callers can look at once for what the button raised.
        m_harness->step(1);
    }
    // Leaves the running match for a plain screen, as every way out of a match does.
    void leaveMatch() {
        // The swap of scenes needs frames to happen, and the old match stores the rest of its
        // turntable wait only when it goes. Checks of stored values therefore come after the two
        // steps.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        m_harness->step(2);
        // The scene it pointed to is gone. A test must call startMatch() again before it uses
        // m_match.
        m_match = nullptr;
    }
    std::vector<std::string> m_events;
};

// --- turntable -------------------------------------------------------------------------------

TEST_F(MatchOverlaysTest, TurntableWaitsGrowWithEachPrizeOfTheDayAndCarryAcrossMatches) {
    startMatch(false);
    EXPECT_EQ(m_match->getTurntableSeconds(), 180);
    EXPECT_FALSE(m_match->getTurntableButton()->isEnabled());
    // Ten whole seconds count and the half second keeps the check away from a tick: 180 - 10 =
    // 170, which is 2 x 60 + 50, shown as 02:50.
    m_harness->stepSeconds(10.5f);
    EXPECT_EQ(m_match->getTurntableTime()->getString(), "02:50");
    EXPECT_TRUE(m_match->getTurntableTime()->isVisible());
    // The rest of the wait is stored when the match goes, and the next match goes on from it.
    leaveMatch();
    EXPECT_EQ(FyPrefs::read(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}), 170);
    startMatch(false);
    EXPECT_EQ(m_match->getTurntableSeconds(), 170);
    // One second past the stored 170, so the wait has surely run out.
    m_harness->stepSeconds(171.0f);
    EXPECT_TRUE(m_match->getTurntableButton()->isEnabled());
    EXPECT_FALSE(m_match->getTurntableTime()->isVisible());
    // The "new" badge blinks.
    int shownFrames = 0;
    // Thirty frames are half a second. The badge has to be seen both shown and hidden among them,
    // so neither a steady badge nor a missing one passes.
    for (int i = 0; i < 30; ++i) {
        m_harness->step(1);
        shownFrames += m_match->getTurntableNew()->isVisible() ? 1 : 0;
    }
    EXPECT_GT(shownFrames, 0);
    EXPECT_LT(shownFrames, 30);

    // Each winning spin of the day: the next, longer wait; a spin that wins nothing keeps it.
    const struct {
        // The sector the wheel is made to stop on; 0 is the one that wins nothing.
        int reward;
        // The wait expected after the spin, in seconds. The first win moves 180 to 300 and the
        // second to 480; the empty spin stays at 480; the next wins give 600, 900 and 1200, and
        // the sixth stays at 1200.
        int wait;
    } spins[] = {{3, 300}, {1, 480}, {0, 480}, {5, 600}, {2, 900}, {4, 1200}, {6, 1200}};
    for (const auto& spin : spins) {
        tapNode(m_match->getTurntableButton());
        auto* layer =
            dynamic_cast<FyGameTurntableLayer*>(m_match->getChildByTag(FyGameScene::kTagTurntableLayer));
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(paused());
        EXPECT_TRUE(sent("ClickButtonTurntable"));
        // The wheel stops on the sector: the prize is paid and the spin recorded in that step.
        layer->m_bSpun = true;
        // The sector is set by hand and the end of the spin called directly, so the prize is the
        // row's and not a drawn one.
        layer->m_nRewardIndex = spin.reward;
        layer->cbClickGo();
        // Read before the layer is closed: the new wait is stored when the wheel stops, so it does
        // not hang on how the player leaves the layer.
        EXPECT_EQ(FyPrefs::read(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}), spin.wait);
        m_harness->pressBack();
        m_harness->step(1);
        EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagTurntableLayer), nullptr);
        EXPECT_FALSE(paused());
        // The running match must take up the new wait as well, not just the stored value;
        // otherwise the button would open again too early.
        EXPECT_EQ(m_match->getTurntableSeconds(), spin.wait) << "reward " << spin.reward;
        EXPECT_EQ(FyPrefs::read(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}), spin.wait);
        EXPECT_FALSE(m_match->getTurntableButton()->isEnabled());
        // Open it again for the next spin: the wait runs out.
        m_harness->stepSeconds(static_cast<float>(spin.wait) + 1.0f);
        ASSERT_TRUE(m_match->getTurntableButton()->isEnabled());
    }
    // Seven spins, one of them empty, leave six prizes. It is this count that chooses the wait,
    // see turntableWaitSeconds().
    EXPECT_EQ(readInt(FyPrefs::kOpenTurntableCount), 6);

    // Closed without a spin: still offered.
    tapNode(m_match->getTurntableButton());
    m_harness->pressBack();
    m_harness->step(1);
    EXPECT_TRUE(m_match->getTurntableButton()->isEnabled());

    // The next day starts again at the first wait.
    leaveMatch();
    // A full day from now falls on the next date whatever the hour. The clock is moved while no
    // match runs, so the start of the next match is what meets the new day.
    m_harness->clock().set({m_harness->clock().now().seconds + 24 * 3600, 0});
    startMatch(false);
    EXPECT_EQ(FyPrefs::read(FyPrefs::IntKey{FyPrefs::kOpenTurntableTimes, 0}), 180);
    // Leaves room for one second already counted down while the match starts.
    EXPECT_GE(m_match->getTurntableSeconds(), 179);
    EXPECT_EQ(readInt(FyPrefs::kOpenTurntableCount), 0);
}

TEST_F(MatchOverlaysTest, CountdownStandsStillWhileADialogIsOpen) {
    startMatch();
    m_harness->stepSeconds(5.0f);
    // Kept as a value to compare with, so the test does not depend on how many ticks the opening
    // of the match took.
    const int before = m_match->getTurntableSeconds();
    tapNode(m_match->getTaskButton());
    ASSERT_NE(dynamic_cast<FyTaskLayer*>(m_match->getChildByTag(FyGameScene::kTagTaskLayer)), nullptr);
    EXPECT_TRUE(sent("ClickButtonTask"));
    m_harness->stepSeconds(5.0f);
    EXPECT_EQ(m_match->getTurntableSeconds(), before);
    // The back key closes the task list and the countdown goes on.
    m_harness->pressBack();
    m_harness->stepSeconds(3.0f);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagTaskLayer), nullptr);
    EXPECT_FALSE(paused());
    // Three seconds may hold just two whole ticks, depending on where in a second the pause fell,
    // so a drop of two is enough.
    EXPECT_LE(m_match->getTurntableSeconds(), before - 2);
}

// Needs no match, since both functions are static. The wait is looked up by the prizes already won
// that day and stays at 1200 from the fifth on; the time is padded to two digits, so 69 is 1 x 60
// + 9 and reads 01:09.
TEST(TurntableWait, ByPrizesOfTheDayAndAsMinutesAndSeconds) {
    const int waits[] = {180, 300, 480, 600, 900, 1200, 1200, 1200};
    for (int n = 0; n < 8; ++n) EXPECT_EQ(FyGameScene::turntableWaitSeconds(n), waits[n]) << n;
    EXPECT_EQ(FyGameScene::formatCountdown(180), "03:00");
    EXPECT_EQ(FyGameScene::formatCountdown(69), "01:09");
    EXPECT_EQ(FyGameScene::formatCountdown(1200), "20:00");
}

// --- task badge ------------------------------------------------------------------------------

TEST_F(MatchOverlaysTest, TaskBadgeExistsOnlyWhenATaskWasCompletedAtTheStart) {
    startMatch();
    EXPECT_EQ(m_match->getTaskTips(), nullptr);
    m_match->callbackGetTaskRewards(nullptr);  // nothing to show, nothing breaks
    leaveMatch();
    // Set between two matches, because the badge is made when a match starts; a task completed
    // later would not bring it into a running one.
    FyPublicData::getInstance()->setCoinsStatus(FyTaskGroupCoins, 1000000);
    const int completed = FyPublicData::getInstance()->getCompletedTaskCount();
    // With no completed task the checks below would say nothing about the badge, so the test stops
    // here.
    ASSERT_GT(completed, 0);
    startMatch();
    ASSERT_NE(m_match->getTaskTips(), nullptr);
    EXPECT_TRUE(m_match->getTaskTips()->isVisible());
    EXPECT_EQ(m_match->getTaskNum()->getString(), std::to_string(completed));
}

// --- gift box --------------------------------------------------------------------------------

struct GiftCase {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // What the draw left in the box. itemId counts from 1, while the equipment list is read from
    // 0, so item 4 is looked up at index 3.
    int kind, itemId, count;
    // What must have changed afterwards: player 1's points, the gold, and the equipment type in
    // which one item was unlocked.
    int points, coins, unlockedType;  // unlockedType -1: none
};

// GoogleTest finds this by the argument's namespace and prints the case's name in a failure;
// without it the struct would be shown as raw bytes.
void PrintTo(const GiftCase& c, std::ostream* os) {
    *os << c.name;
}

class GiftPaysTest : public MatchOverlaysTest, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(GiftPaysTest, EachKindPaysOnce) {
    const GiftCase& c = GetParam();
    startMatch();
    FyPublicData* data = FyPublicData::getInstance();
    // Gold and unlock count are taken before the gift, so the checks measure what was added and do
    // not depend on the starting data.
    const int gold = data->getGold();
    const int unlocked = readInt(FyPrefs::kUnlockEquipCount);
    FyGiftBoxLayer* box = FyGiftBoxLayer::create();
    ASSERT_NE(box, nullptr);
    m_match->addChild(box, FyGameScene::kDialogZ, FyGameScene::kTagGiftBoxLayer);
    // The test puts the box up itself, so it also has to connect the scene's callback and stop the
    // match.
    box->setCallBack(m_match, callfuncO_selector(FyGameScene::callbackClickOpenGiftBox));
    m_match->pauseMatch();
    // As the draw leaves it: coins and items stored before they are shown.
    if (c.kind > FyGiftBoxLayer::kGiftWinBall) {
        // Kinds up to kGiftWinBall skip this step: nothing is stored for them in advance, and the
        // point is given after the play button.
        FyGiftBoxLayer::Prize prize;
        prize.kind = c.kind;
        prize.itemId = c.itemId;
        prize.count = c.count;
        ASSERT_TRUE(box->payPrize(prize));
    }
    // The box is told of the same gift that was just paid. Were it paid again on closing, TenCoins
    // would add 30 instead of the 15 expected below.
    box->m_nGiftKind = c.kind;
    box->m_nGiftItemId = c.itemId;
    box->m_nGiftCount = c.count;
    // Its play button: reported once, then the box goes.
    box->onClickPlay(nullptr);
    // The box is taken away in the next step, so the pointer must not be used after it.
    box = nullptr;
    m_harness->step(1);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagGiftBoxLayer), nullptr);
    EXPECT_FALSE(paused());
    EXPECT_EQ(m_match->getPoints1(), c.points);
    EXPECT_EQ(data->getGold(), gold + c.coins);
    if (c.coins) {
        EXPECT_EQ(readInt(FyPrefs::kCoinsCount), gold + c.coins);
    }
    // Coins, the point and an unopened box leave the unlock count as it was; a piece of equipment
    // raises it by exactly one.
    EXPECT_EQ(readInt(FyPrefs::kUnlockEquipCount), unlocked + (c.unlockedType >= 0 ? 1 : 0));
    if (c.unlockedType >= 0) {
        ASSERT_NE(data->getEquipInfo(c.unlockedType, c.itemId - 1), nullptr);
        EXPECT_FALSE(data->getEquipInfo(c.unlockedType, c.itemId - 1)->lock);
    }
}

// A row reads name, kind, itemId, count, then the expected points, coins and unlocked type.
// TenCoins is kind 3 with a count of 15: no point, 15 coins, nothing unlocked. The last argument
// names the tests by their row.
INSTANTIATE_TEST_SUITE_P(Gifts, GiftPaysTest,
                         ::testing::Values(GiftCase{"ClosedUnopened", 0, 0, 0, 0, 0, -1},
                                           GiftCase{"WinBall", 1, 1, 1, 1, 0, -1},
                                           GiftCase{"FewCoins", 2, 2, 7, 0, 7, -1},
                                           GiftCase{"TenCoins", 3, 3, 15, 0, 15, -1},
                                           GiftCase{"TwentyCoins", 4, 4, 33, 0, 33, -1},
                                           GiftCase{"ManyCoins", 5, 5, 48, 0, 48, -1},
                                           GiftCase{"Shoes", 6, 4, 1, 0, 0, FyEquipTypeShoes},
                                           GiftCase{"Pants", 7, 4, 1, 0, 0, FyEquipTypePants},
                                           GiftCase{"Clothes", 8, 4, 1, 0, 0, FyEquipTypeClothes},
                                           GiftCase{"Hat", 9, 4, 1, 0, 0, FyEquipTypeHat},
                                           GiftCase{"Racket", 10, 4, 1, 0, 0, FyEquipTypeRacket}),
                         [](const ::testing::TestParamInfo<GiftCase>& info) { return info.param.name; });

TEST_F(MatchOverlaysTest, GiftBoxOfferFollowsTheEnginesClockSoARunRepeats) {
    // Starts a match at a clock second and reports whether the box came 2 s in.
    auto offered = [&](int64_t second) {
        // Must come before the match starts, because the second at the start decides the offer.
        m_harness->clock().set({second, 0});
        startMatch(false);
        // The box comes at 2 s; the rest is a margin of about twelve frames.
        m_harness->stepSeconds(2.2f);
        const bool shown = m_match->getChildByTag(FyGameScene::kTagGiftBoxLayer) != nullptr;
        if (shown) {
            EXPECT_TRUE(paused());
        }
        leaveMatch();
        return shown;
    };
    std::vector<bool> first;
    // Twelve starts 37 s apart, from 0 to 407 s after the first. The offer depends on the clock
    // and not on chance, so finding both outcomes among them is a stable result.
    for (int64_t s = 0; s < 12; ++s) first.push_back(offered(1767225600 + s * 37));
    EXPECT_NE(std::count(first.begin(), first.end(), true), 0) << "one in five offers a box";
    EXPECT_NE(std::count(first.begin(), first.end(), false), 0);
    // The same seconds again, now after twelve more matches: the answers must not depend on what
    // was played before.
    for (int64_t s = 0; s < 12; ++s) EXPECT_EQ(offered(1767225600 + s * 37), first[s]) << s;
}

// --- advertisements --------------------------------------------------------------------------

TEST_F(MatchOverlaysTest, DesktopHostShowsNoInterstitialAnywhere) {
    startMatch();
    engine::NotificationCenter::getInstance()->postNotification("showSwitchInAd");
    // Long enough for the idle advertisement, which a host with one ready shows within about
    // thirty seconds.
    m_harness->stepSeconds(31.0f);
    m_match->keyBackClicked();
    // This event must arrive, which shows that the recording works; without it the missing
    // advertisement events below would mean nothing.
    EXPECT_TRUE(sent("ClickButtonPause"));
    for (const char* event : {"SwitchInAd", "NullOperation", "ClickPauseButtonAd"}) EXPECT_FALSE(sent(event));
}

TEST_F(MatchOverlaysTest, EveryPlacementSendsItsEventWhenAnAdIsReady) {
    useHost(true);
    startMatch();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->postNotification("showSwitchInAd");
    // Two frames after the notification nothing may have been shown yet; the advertisement follows
    // a moment later, within the next 0.2 s.
    m_harness->step(2);
    EXPECT_FALSE(sent("SwitchInAd")) << "moved out of the host's callback";
    m_harness->stepSeconds(0.2f);
    EXPECT_EQ(sentCount("SwitchInAd"), 1);
    centre->postNotification("showUnlockScreenAd");
    m_harness->stepSeconds(0.2f);
    EXPECT_EQ(sentCount("UnlockScreenAd"), 1);
    // No pad button has been touched since the match began, which this placement needs. The
    // notifications above do not count as a touch.
    m_harness->stepSeconds(29.0f);
    EXPECT_EQ(sentCount("NullOperation"), 1);

    tapNode(m_match->getTaskButton());
    EXPECT_EQ(sentCount("ClickTaskButtonAd"), 1);
    m_harness->pressBack();
    m_harness->step(1);
    m_match->keyBackClicked();
    EXPECT_EQ(sentCount("ClickPauseButtonAd"), 1);
    // The menu is removed directly and not by its own button, so the match has to be set going
    // again by hand.
    m_match->getChildByTag(FyGameScene::kTagPauseLayer)->removeFromParentAndCleanup(true);
    m_match->resumeMatch();
    m_match->setGameOver(engine::Bool::create(false));
    EXPECT_EQ(sentCount("GameLoseAd"), 1);
}

TEST_F(MatchOverlaysTest, IdleAdvertisementOnlyWithoutATouchOfThePad) {
    useHost(true);
    startMatch();
    // A single touch of the pad is enough to hold the idle advertisement back for the time watched
    // here.
    m_harness->tap(buttonCentre(FyGameScene::kTagLeftButton));
    m_harness->stepSeconds(30.0f);
    EXPECT_FALSE(sent("NullOperation"));
}

TEST_F(MatchOverlaysTest, AdvertisementClickCountsTheOpenAdTasks) {
    startMatch();
    FyPublicData* data = FyPublicData::getInstance();
    // A copy, since the click changes the live table and each task is compared with what it held
    // before.
    const FyAdTaskInfo before = data->adTaskInfo;
    engine::NotificationCenter::getInstance()->postNotification("notifyAdClicked",
                                                                engine::String::create("1"));
    for (const auto& [position, task] : before) {
        const auto& now = data->adTaskInfo.at(position);
        // Only a task that is switched on and not yet completed counts the click: an open task at
        // 2 goes to 3, a closed or completed one stays at 2.
        const bool counts = task.adTaskSwitch != 0 && task.adTaskStatus < 1;
        EXPECT_EQ(now.adTaskCurrCount, task.adTaskCurrCount + (counts ? 1 : 0)) << task.adTaskID;
    }
}

// --- back key and pause ----------------------------------------------------------------------

TEST_F(MatchOverlaysTest, BackKeyOnEveryLayer) {
    startMatch();
    // Nothing over the match: the pause menu, the match stopped.
    m_harness->pressBack();
    m_harness->step(1);
    ASSERT_NE(dynamic_cast<FyGamePauseLayer*>(m_match->getChildByTag(FyGameScene::kTagPauseLayer)), nullptr);
    EXPECT_TRUE(paused());
    // Again, and with the pause button: still one pause menu.
    m_match->keyBackClicked();
    m_harness->pressBack();
    m_harness->step(1);
    // Searched through the whole scene and not by tag, because a lookup by tag gives one child and
    // would hide a second menu.
    EXPECT_EQ(m_harness->findAll([](engine::Node* n) { return dynamic_cast<FyGamePauseLayer*>(n); }).size(),
              1u);
    auto* pause = static_cast<FyGamePauseLayer*>(m_match->getChildByTag(FyGameScene::kTagPauseLayer));
    pause->onClickResume(nullptr);
    m_harness->step(1);
    EXPECT_FALSE(paused());
    // The back key must work again after the menu, or the match could not be paused with it a
    // second time.
    EXPECT_TRUE(m_match->isKeypadEnabled());

    // A spinning turntable keeps the back key; a still one is closed by it.
    m_match->onClickTurntable(nullptr);
    auto* turntable =
        static_cast<FyGameTurntableLayer*>(m_match->getChildByTag(FyGameScene::kTagTurntableLayer));
    m_harness->step(1);
    turntable->onClickGo(nullptr);
    // The press of the button need not start a spin; if it did, the key is tried during the spin
    // and the wheel is then given its full time and two seconds more.
    if (turntable->isSpinning()) {
        m_harness->pressBack();
        m_harness->step(1);
        EXPECT_NE(m_match->getChildByTag(FyGameScene::kTagTurntableLayer), nullptr);
        m_harness->stepSeconds(FyGameTurntableLayer::kSpinDuration + 2.0f);
    }
    ASSERT_FALSE(turntable->isSpinning());
    m_harness->pressBack();
    m_harness->step(1);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagTurntableLayer), nullptr);
    EXPECT_FALSE(paused());

    // The result screen keeps it too.
    m_match->setGameOver(engine::Bool::create(false));
    m_harness->step(2);
    ASSERT_NE(m_match->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
    m_match->keyBackClicked();
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr);
}

TEST_F(MatchOverlaysTest, BackKeyLeavesTheGiftBoxAndTheEndDialogsAlone) {
    startMatch();
    for (int tag : {FyGameScene::kTagGiftBoxLayer, FyGameScene::kTagRateLayer}) {
        // The casts give both branches one common type, which the conditional expression needs.
        engine::Layer* dialog = tag == FyGameScene::kTagGiftBoxLayer
                                    ? static_cast<engine::Layer*>(FyGiftBoxLayer::create())
                                    : static_cast<engine::Layer*>(FyRateLayer::create());
        m_match->addChild(dialog, FyGameScene::kDialogZ, tag);
        m_match->pauseMatch();
        m_harness->step(1);
        // Escape and the back key are both sent, as either could reach the match beneath the
        // dialog.
        m_harness->pressKey(engine::KeyCode::Escape);
        m_harness->releaseKey(engine::KeyCode::Escape);
        m_harness->pressBack();
        m_harness->step(1);
        EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr) << tag;
        // The match must stay stopped too: a key that let it run on beneath the dialog would be as
        // wrong as one that opened the menu.
        EXPECT_TRUE(paused());
        dialog->removeFromParentAndCleanup(true);
        m_match->resumeMatch();
    }
}

TEST_F(MatchOverlaysTest, BackKeyDoesNothingInTheTutorial) {
    // Written before the match starts, which is when it takes up the tutorial.
    FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
    startMatch();
    ASSERT_TRUE(m_match->isTutorial());
    m_harness->pressBack();
    m_match->keyBackClicked();
    m_harness->step(1);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagPauseLayer), nullptr);
    EXPECT_FALSE(paused());
}

TEST_F(MatchOverlaysTest, PauseMenuReplaysThroughTheMatchLoaderAndReturnsThroughTheResourceLoader) {
    for (bool replay : {true, false}) {
        startMatch();
        m_match->keyBackClicked();
        m_harness->step(1);
        auto* pause = static_cast<FyGamePauseLayer*>(m_match->getChildByTag(FyGameScene::kTagPauseLayer));
        ASSERT_NE(pause, nullptr);
        replay ? pause->onClickReplay(nullptr) : pause->onClickRetuen(nullptr);
        // The world is set going in the call itself, before the scene changes, so the pause is not
        // carried into whatever comes next.
        EXPECT_FALSE(paused());
        // One frame is about 0.017 s, less than the 0.05 s delay, so the match is still the
        // running scene; the 0.1 s below then goes well past it.
        m_harness->step(1);
        EXPECT_NE(FyGameScene::fromScene(m_harness->runningScene()), nullptr) << "0.05 s later";
        m_harness->stepSeconds(0.1f);
        if (replay) {
            EXPECT_NE(m_harness->findByType<FyLoadingScene>(), nullptr);
        } else {
            EXPECT_NE(m_harness->findByType<FyLoadresScene>(), nullptr);
        }
        leaveMatch();
    }
}

// --- the match's end -------------------------------------------------------------------------

TEST_F(MatchOverlaysTest, ResultScreenPaysItsCoinsIntoTheDatabaseWonOrLost) {
    for (bool won : {true, false}) {
        startMatch();
        const int gold = FyPublicData::getInstance()->getGold();
        m_match->setGameOver(engine::Bool::create(won));
        m_harness->step(2);
        auto* result = dynamic_cast<FyGameResultLayer*>(m_match->getChildByTag(FyGameScene::kTagResultLayer));
        ASSERT_NE(result, nullptr);
        const int coins = result->getMatchCoins();
        // The amount is not fixed, so the test holds it to its range and uses the screen's own
        // figure for the sums below.
        EXPECT_GE(coins, 75);
        EXPECT_LE(coins, 99);
        leaveMatch();
        // Read back from the file, not from what is held in memory.
        FyPublicData::releaseInstance();
        // Both stores are dropped, because the gold is compared in two places: the game's data and
        // the counter in the settings file.
        engine::UserDefault::destroyInstance();
        EXPECT_EQ(FyPublicData::getInstance()->getGold(), gold + coins);
        EXPECT_EQ(readInt(FyPrefs::kCoinsCount), gold + coins);
        // The streak lives in the shared AdsManager and outlasts the match, so it is cleared to
        // keep the rating prompt out of later ones.
        AdsManager::getInstance()->winningStreak = 0;
    }
}

TEST_F(MatchOverlaysTest, RatePromptAfterTheThirdWinInARowPaysAThousandAndNotAfterALoss) {
    startMatch();
    // Two wins in a row so far; the loss that follows must not count as the third.
    AdsManager::getInstance()->winningStreak = 2;
    m_match->setGameOver(engine::Bool::create(false));
    m_harness->step(1);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagRateLayer), nullptr);
    EXPECT_NE(m_match->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
    leaveMatch();

    // Set afresh, since the lost match may have changed it. The win below makes it three.
    AdsManager::getInstance()->winningStreak = 2;
    startMatch();
    const int gold = FyPublicData::getInstance()->getGold();
    m_match->setGameOver(engine::Bool::create(true));
    m_harness->step(1);
    auto* rate = dynamic_cast<FyRateLayer*>(m_match->getChildByTag(FyGameScene::kTagRateLayer));
    ASSERT_NE(rate, nullptr);
    // The result screen waits until the prompt has been answered.
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
    rate->onClickRate(nullptr);
    m_harness->step(2);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagRateLayer), nullptr);
    auto* result = dynamic_cast<FyGameResultLayer*>(m_match->getChildByTag(FyGameScene::kTagResultLayer));
    ASSERT_NE(result, nullptr);
    // Two separate payments: with 80 coins for the match the gold rises by 1080.
    EXPECT_EQ(FyPublicData::getInstance()->getGold(), gold + 1000 + result->getMatchCoins());
    EXPECT_TRUE(FyPrefs::read(FyPrefs::kClickRateButton));
    // The label counts up to the match's coins and the thousand.
    m_harness->stepSeconds(6.0f);
    EXPECT_EQ(result->getCoinLabel()->getString(), std::to_string(result->getMatchCoins() + 1000));
    // The thousand set aside for the label has been used up, so it is not there for a later result
    // screen to add again.
    EXPECT_EQ(readInt(FyPrefs::kRateGameRewardCoin), 0);
}

// The disk refuses the coins: neither the thousand nor the match's coins are shown as won.
TEST_F(MatchOverlaysTest, CoinsTheDiskRefusesAreNotShownOnTheResultScreen) {
    AdsManager::getInstance()->winningStreak = 2;
    startMatch();
    const int gold = FyPublicData::getInstance()->getGold();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((m_root + "/data/badminton.db").c_str(), &db), SQLITE_OK);
    // The trigger is kept in the database file itself, so it also stops the game's own connection
    // after this one is closed. It aborts updates that set the gold column and lets other changes
    // to the table through.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE OF gold ON config BEGIN SELECT RAISE(ABORT, "
                           "'disk full'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    m_match->setGameOver(engine::Bool::create(true));
    m_harness->step(1);
    auto* rate = dynamic_cast<FyRateLayer*>(m_match->getChildByTag(FyGameScene::kTagRateLayer));
    ASSERT_NE(rate, nullptr);
    rate->onClickRate(nullptr);
    m_harness->step(2);
    auto* result = dynamic_cast<FyGameResultLayer*>(m_match->getChildByTag(FyGameScene::kTagResultLayer));
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->getMatchCoins(), 0);
    m_harness->stepSeconds(6.0f);
    EXPECT_EQ(result->getCoinLabel()->getString(), "0");
    // The gold held in memory must not run ahead of the file either, or the player would see coins
    // that are gone at the next start.
    EXPECT_EQ(FyPublicData::getInstance()->getGold(), gold);
    AdsManager::getInstance()->winningStreak = 0;
}

// The match's end writes the score, the ladder and their counters in one save of the settings
// file, not one rewrite (and fsync) each.
TEST_F(MatchOverlaysTest, TheEndOfAMatchSavesTheSettingsFileOnce) {
    FyPrefs::write(FyPrefs::kUnlock1, 3);
    FyPrefs::write(FyPrefs::kUnlock2, 3);
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, 3);
    startMatch();
    // Taken after the match has started, so its opening writes are not counted. No frame is
    // stepped before the difference is read, so later saves, such as those of the result screen,
    // stay out as well.
    const unsigned long before = engine::UserDefault::saveStats().writes;
    m_match->setGameOver(engine::Bool::create(true));
    EXPECT_EQ(engine::UserDefault::saveStats().writes - before, 1u);
    // And it is on disk: a new store reads the raised ladder and its counter.
    engine::UserDefault::destroyInstance();
    // The ladder stood at 3 and opponent 3 was beaten, so it moves up to 4.
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlock2), 4);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kUnlockRoleCount), 4);
}

TEST_F(MatchOverlaysTest, BeatingTheLaddersLastOpponentShowsTheUnlockThenRoleSelection) {
    // Opponent 9 with the ladder already at 9: there is no further opponent to move up to, so the
    // win ends in the unlock screen.
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, 9);
    FyPrefs::write(FyPrefs::kUnlock1, 0);
    FyPrefs::write(FyPrefs::kUnlock2, 9);
    startMatch();
    const int gold = FyPublicData::getInstance()->getGold();
    m_match->setGameOver(engine::Bool::create(true));
    m_harness->step(1);
    EXPECT_NE(dynamic_cast<FyUnlockLayer*>(m_match->getChildByTag(FyGameScene::kTagUnlockLayer)), nullptr);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
    // The unlock screen goes on by itself, with no tap.
    m_harness->stepSeconds(2.6f);
    EXPECT_NE(m_harness->findByType<FyLoadresScene>(), nullptr);
    EXPECT_EQ(FyPublicData::getInstance()->getGold(), gold) << "no result screen, no coins";
}

TEST_F(MatchOverlaysTest, ResultScreenLeadsToTheNextMatchOrBackToRoleSelection) {
    for (bool playOn : {true, false}) {
        startMatch();
        m_match->setGameOver(engine::Bool::create(true));
        m_harness->step(2);
        auto* result = dynamic_cast<FyGameResultLayer*>(m_match->getChildByTag(FyGameScene::kTagResultLayer));
        ASSERT_NE(result, nullptr);
        playOn ? result->onClickPlay(nullptr) : result->onClickBack(nullptr);
        m_harness->stepSeconds(0.1f);
        if (playOn) {
            EXPECT_NE(m_harness->findByType<FyLoadingScene>(), nullptr);
            // The loader opens the next match.
            const int frames = framesUntil(
                [&] { return FyGameScene::fromScene(m_harness->runningScene()) != nullptr; }, 1200);
            EXPECT_LT(frames, 1200);
        } else {
            EXPECT_NE(m_harness->findByType<FyLoadresScene>(), nullptr);
        }
        // Cleared before the next win, so that the streak does not build up and bring the rating
        // prompt in place of the result screen.
        AdsManager::getInstance()->winningStreak = 0;
        leaveMatch();
    }
}

}  // namespace
}  // namespace match_test
