// The dialogs a match opens over itself: pause, result, rate, unlock and the tutorial's mask,
// each over a plain screen standing in for the match, with a real database and settings file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FyAudioManager.h"
#include "FyInterNational.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyPublicData.h"
#include "data/FyTaskInfo.h"
#include "engine/base/Log.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuFocus.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"
#include "match/FyGamePauseLayer.h"
#include "match/FyGameResultLayer.h"
#include "match/FyMaskLayer.h"
#include "match/FyRateLayer.h"
#include "match/FyUnlockLayer.h"
#include "shell/AdsManager.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadresScene.h"
#include "shell/Host.h"
#include "support/FreshGameFixture.h"

namespace {

namespace fs = std::filesystem;

class ReviewHost : public Host {
public:
    int reviewsShown = 0;
    // Counts the request instead of acting on it. The total is not reset between rounds of a loop,
    // so a test compares it with the value from before its tap.
    void showGameReviews() override { ++reviewsShown; }
};

// Stands in for the match: records the dialogs' calls and counts its back keys.
class StandInScreen : public engine::Layer {
public:
    // The layer goes to the autorelease pool, so it lives on only because SetUp adds it to the
    // scene; callers hold a borrowed pointer.
    static StandInScreen* create() {
        auto* layer = new StandInScreen();
        layer->init();
        layer->autorelease();
        return layer;
    }
    // The comma makes both pushes one statement, so calls[i] and senders[i] belong to the same
    // callback in each of these four handlers.
    void onReturn(engine::Ref* sender) { calls.push_back("return"), senders.push_back(sender); }
    void onResume(engine::Ref* sender) { calls.push_back("resume"), senders.push_back(sender); }
    void onReplay(engine::Ref* sender) { calls.push_back("replay"), senders.push_back(sender); }
    void onRated(engine::Ref* sender) { calls.push_back("rated"), senders.push_back(sender); }
    // Counts only the back keys that get past whatever dialog is open, which is how a test tells
    // that a dialog held one back.
    void keyBackClicked() override { ++backKeys; }

    std::vector<std::string> calls;
    // Meant for comparing addresses only: by the time a test looks, the sender may already have
    // been taken off the screen.
    std::vector<engine::Ref*> senders;
    int backKeys = 0;
};

// Declared ahead because the fixture's settledResultButtons calls it, while the definition stands
// with the result screen's tests.
FyGameResultLayer* openResult(StandInScreen* screen, const ResultData& data);

class MatchDialogsTest : public testsupport::FreshGameFixture {
protected:
    // The raw pointer is taken before the return because ownership leaves with the unique_ptr.
    // m_host is therefore borrowed and good only as long as the fixture keeps the host.
    std::unique_ptr<Host> makeHost() override {
        auto host = std::make_unique<ReviewHost>();
        m_host = host.get();
        return host;
    }

    void SetUp() override {
        // Set ahead of the base SetUp, so that whatever it starts already finds this value.
        m_seed = 7;
        FreshGameFixture::SetUp();
        // The frames have to be in the cache before a test creates a dialog, since no match loader
        // runs here.
        loadMatchAtlases();
        engine::Scene* scene = engine::Scene::create();
        m_screen = StandInScreen::create();
        // Without this the screen would not be offered the back key, and a count of 0 would prove
        // nothing about the pause menu.
        m_screen->setKeypadEnabled(true);
        scene->addChild(m_screen);
        engine::Director::getInstance()->runWithScene(scene);
        m_harness->step();
    }

    // What the match loader would have put in the frame cache.
    static void loadMatchAtlases() {
        // Each name stands for a pair of files: "gamelayer/gamepause" loads
        // gamelayer/gamepause.plist for the frames and gamelayer/gamepause.png for the picture.
        for (const char* atlas : {"common/en_common", "gamelayer/gamelayer", "gamelayer/gamepause",
                                  "gamelayer/gameresult", "rolelayer/roleitems"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string(atlas) + ".plist",
                                                                             std::string(atlas) + ".png");
        }
    }

    // Taps the middle of a menu item on screen.
    void tapItem(engine::Node* item) {
        // An item's position is in its parent's space, so the parent does the conversion. The item
        // must still be in a menu, or getParent() gives nothing to call.
        const engine::Vec2 centre = item->getParent()->convertToWorldSpace(item->getPosition());
        m_harness->tap(centre);
    }
    std::vector<engine::MenuItemSprite*> itemsOf(engine::Menu* menu) const {
        std::vector<engine::MenuItemSprite*> items;
        for (engine::Node* child : menu->getChildren()) {
            // Children of other types are skipped, so the indices used by the tests count sprite
            // buttons only, in the menu's child order.
            if (auto* item = dynamic_cast<engine::MenuItemSprite*>(child)) items.push_back(item);
        }
        return items;
    }
    // The result screen's buttons (back, play on), once they have come in.
    std::vector<engine::MenuItemSprite*> settledResultButtons(const ResultData& data) {
        FyGameResultLayer* result = openResult(m_screen, data);
        // 40 frames are about 0.67 s, time for the buttons to arrive before their positions are
        // used for tapping.
        m_harness->step(40);
        return itemsOf(result->getMenu());
    }

    ReviewHost* m_host = nullptr;
    // Owned by the running scene, not by the fixture.
    StandInScreen* m_screen = nullptr;
};

// --- pause menu -------------------------------------------------------------------------------

FyGamePauseLayer* openPause(StandInScreen* screen) {
    FyGamePauseLayer* pause = FyGamePauseLayer::create();
    // The callbacks are passed as return, resume, replay, whereas the buttons are built as resume,
    // replay, return. A button's index is therefore not the position of its callback in this call.
    pause->setCallBack(screen, callfuncO_selector(StandInScreen::onReturn),
                       callfuncO_selector(StandInScreen::onResume),
                       callfuncO_selector(StandInScreen::onReplay));
    // Tag 6 is what the tests look up to learn whether the pause menu is still open.
    screen->addChild(pause, 2000, 6);
    return pause;
}

TEST_F(MatchDialogsTest, PauseButtonsGrowInTurnAndEachReportsOnceThenTheMenuGoes) {
    const struct {
        int index;  // resume, replay, return in the order they are built
        const char* call;
    } cases[] = {{0, "resume"}, {1, "replay"}, {2, "return"}};
    for (const auto& c : cases) {
        // One screen serves all three rounds, so the last round's call would otherwise be counted
        // again.
        m_screen->calls.clear();
        m_screen->senders.clear();
        FyGamePauseLayer* pause = openPause(m_screen);
        m_harness->step();
        std::vector<engine::MenuItemSprite*> items = itemsOf(pause->getMenu());
        // An assertion rather than an expectation, because the lines below index up to items[2].
        ASSERT_EQ(items.size(), 3u);
        // 0.2 s each, the second after 0.2 s and the third after 0.4 s.
        m_harness->step(11);
        // 1 + 11 frames make 0.2 s: the first button has just reached full size and the second has
        // not started.
        EXPECT_NEAR(items[0]->getScale(), 1.0f, 1e-4f);
        EXPECT_NEAR(items[1]->getScale(), 0.0f, 1e-4f);
        m_harness->step(12);
        // 24 frames, 0.4 s: the second is done while the third is still growing; 12 more bring it
        // to 0.6 s and full size.
        EXPECT_NEAR(items[1]->getScale(), 1.0f, 1e-4f);
        EXPECT_LT(items[2]->getScale(), 1.0f);
        m_harness->step(12);
        EXPECT_NEAR(items[2]->getScale(), 1.0f, 1e-4f);

        engine::MenuItemSprite* pressed = items[c.index];
        tapItem(pressed);
        m_harness->step();
        // Comparing the whole list also rules out a second report or a call to one of the other
        // two handlers.
        EXPECT_EQ(m_screen->calls, std::vector<std::string>{c.call});
        ASSERT_EQ(m_screen->senders.size(), 1u);
        // The callback receives the pause layer, not the button that was tapped.
        EXPECT_EQ(m_screen->senders[0], pause);
        EXPECT_EQ(m_screen->getChildByTag(6), nullptr);
    }
    // The streamed part is evaluated only when the expectation fails, so front() is not reached on
    // an empty list.
    EXPECT_TRUE(missingResources().empty()) << missingResources().front();
}

TEST_F(MatchDialogsTest, BackKeyIsInertWhileThePauseMenuShowsAndReturnsAfter) {
    FyGamePauseLayer* pause = openPause(m_screen);
    m_harness->step(2);
    m_harness->pressBack();
    m_harness->step();
    EXPECT_EQ(m_screen->backKeys, 0);
    EXPECT_NE(m_screen->getChildByTag(6), nullptr);
    // By now 33 frames have passed. The first button needs only 12, so it can be tapped although
    // the third is still growing.
    m_harness->step(30);
    tapItem(itemsOf(pause->getMenu())[0]);
    m_harness->step();
    m_harness->pressBack();
    m_harness->step();
    // Exactly one: the press made while the menu was open was dropped, not kept and delivered
    // after it closed.
    EXPECT_EQ(m_screen->backKeys, 1);
}

// Keys alone leave the pause menu: P or Start resume as the pause key paused, Enter or A act on
// the focused button, which starts on resume and moves with the arrows or the d-pad; Escape
// stays inert. Every key goes through the real dispatcher, as the window's keys do.
TEST_F(MatchDialogsTest, PauseMenuIsLeftWithEachKeyAndItsButtonsTakeTheFocus) {
    using engine::KeyCode;
    // The focus runs round the three buttons. Left goes resume, replay, return and then resume
    // again, so three lefts end on resume; Right from resume goes the other way, straight to
    // return. Escape is pressed in the loop before these keys, so here the first arrow already
    // moves the focus, while in the next test, with no key before it, the first arrow only shows
    // it.
    const struct {
        const char* name;
        std::vector<KeyCode> keys;
        const char* call;
    } cases[] = {
        {"P", {KeyCode::P}, "resume"},
        {"Start", {KeyCode::GamepadStart}, "resume"},
        {"Enter on the first focus", {KeyCode::Enter}, "resume"},
        {"A on the first focus", {KeyCode::GamepadA}, "resume"},
        {"Left, Enter", {KeyCode::Left, KeyCode::Enter}, "replay"},
        {"Left, Left, Enter", {KeyCode::Left, KeyCode::Left, KeyCode::Enter}, "return"},
        {"d-pad left round the end",
         {KeyCode::GamepadLeft, KeyCode::GamepadLeft, KeyCode::GamepadLeft, KeyCode::GamepadA},
         "resume"},
        {"Right round the end", {KeyCode::Right, KeyCode::Enter}, "return"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_screen->calls.clear();
        FyGamePauseLayer* pause = openPause(m_screen);
        m_harness->step(40);
        std::vector<engine::MenuItemSprite*> items = itemsOf(pause->getMenu());
        ASSERT_EQ(items.size(), 3u);
        m_harness->pressBack();
        // Released as well, so Escape is not still held down when the listed keys arrive.
        m_harness->releaseKey(KeyCode::Escape);
        m_harness->step();
        ASSERT_NE(m_screen->getChildByTag(6), nullptr) << "Escape left the pause menu";
        engine::MenuFocus* focus = engine::Director::getInstance()->getMenuFocus();
        for (KeyCode key : c.keys) {
            m_harness->pressKey(key);
            m_harness->releaseKey(key);
            m_harness->step();
            // The last key of a case closes the menu, and its buttons go with it. The focus is
            // therefore compared with items only while the layer is still there.
            if (m_screen->getChildByTag(6)) {
                // The ring shows where Enter would act, above the menu.
                EXPECT_TRUE(focus->isShown());
                // The ring is found by its z order: above 100000, far over the 2000 the dialogs
                // are added with.
                engine::Node* ring = m_harness->find([](engine::Node* n) { return n->getZOrder() > 100000; });
                ASSERT_NE(ring, nullptr);
                EXPECT_TRUE(focus->focusedItem() == items[0] || focus->focusedItem() == items[1] ||
                            focus->focusedItem() == items[2]);
            }
        }
        EXPECT_EQ(m_screen->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(m_screen->getChildByTag(6), nullptr);
        m_harness->step();
    }
}

// A tap hides the focus; the next arrow only shows it again where it was, the one after moves it.
TEST_F(MatchDialogsTest, TheMouseHidesThePauseFocusAndTheNextKeyShowsItInPlace) {
    using engine::KeyCode;
    FyGamePauseLayer* pause = openPause(m_screen);
    m_harness->step(40);
    std::vector<engine::MenuItemSprite*> items = itemsOf(pause->getMenu());
    engine::MenuFocus* focus = engine::Director::getInstance()->getMenuFocus();
    m_harness->pressKey(KeyCode::Left);
    m_harness->step();
    EXPECT_TRUE(focus->isShown());
    // The menu opens with its focus on resume, not yet shown, so this press leaves it at index 0
    // and the second one takes it to index 1.
    EXPECT_EQ(focus->focusedItem(), items[0]) << "the first key only shows the focus";
    m_harness->pressKey(KeyCode::Left);
    m_harness->step();
    EXPECT_EQ(focus->focusedItem(), items[1]);
    m_harness->tap(engine::Vec2(20, 20));  // outside every button: swallowed by the menu
    m_harness->step();
    EXPECT_FALSE(focus->isShown());
    EXPECT_EQ(m_harness->find([](engine::Node* n) { return n->getZOrder() > 100000; }), nullptr);
    m_harness->pressKey(KeyCode::Left);
    m_harness->step();
    EXPECT_TRUE(focus->isShown());
    // Still replay: hiding the focus does not send it back to resume.
    EXPECT_EQ(focus->focusedItem(), items[1]);
    // Neither the arrows nor the tap beside the buttons may set off a button.
    EXPECT_TRUE(m_screen->calls.empty());
}

TEST_F(MatchDialogsTest, PauseMenuSwallowsTouchesOutsideItsButtons) {
    int pressed = 0;
    engine::Menu* under = engine::Menu::create();
    // With the menu at the origin, the button's own position is also the point to tap.
    under->setPosition(0, 0);
    m_screen->addChild(under);
    auto* button = engine::MenuItemSprite::create(engine::Sprite::create("loadingbar_bg.png"), nullptr,
                                                  nullptr, [&pressed](engine::Ref*) { ++pressed; });
    ASSERT_NE(button, nullptr);
    button->setPosition(100, 600);
    under->addChild(button);
    m_harness->step();
    m_harness->tap(engine::Vec2(100, 600));
    m_harness->step();
    // The control: the button does answer at this point without the pause menu. Otherwise the
    // unchanged count at the end would prove nothing.
    ASSERT_EQ(pressed, 1);
    openPause(m_screen);
    m_harness->step(40);
    m_harness->tap(engine::Vec2(100, 600));
    m_harness->step();
    EXPECT_EQ(pressed, 1);
}

// --- result screen ----------------------------------------------------------------------------

FyGameResultLayer* openResult(StandInScreen* screen, const ResultData& data) {
    // The payment goes on top of the gold in the store, so a test that checks amounts sets the
    // gold before calling this.
    FyGameResultLayer* result = FyGameResultLayer::create(data);
    screen->addChild(result, 2000, 7);
    return result;
}

TEST_F(MatchDialogsTest, ResultPaysSeventyFiveToNinetyNineCoinsWonOrLost) {
    // A match won by 2 rounds to 1 and one lost by 0 to 2, with very different scores, have to pay
    // within the same range.
    for (const ResultData& data : {ResultData{12345, 2, 1}, ResultData{800, 0, 2}}) {
        FyPublicData* store = FyPublicData::getInstance();
        // Put back to 1000 in each round, so the first match's coins do not add to the second's. A
        // payment of 80, say, must give 1080 in both the store and the preference, and "80" on the
        // label.
        store->setGold(1000);
        store->setScore(data.score);
        FyGameResultLayer* result = openResult(m_screen, data);
        m_harness->step();
        const int coins = result->getMatchCoins();
        EXPECT_GE(coins, 75);
        EXPECT_LE(coins, 99);
        EXPECT_EQ(store->getGold(), 1000 + coins);
        EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), 1000 + coins);
        // The stored score is used up by the result, while the label goes on showing the match's
        // own score.
        EXPECT_EQ(store->getScore(), 0);
        EXPECT_EQ(result->getCoinLabel()->getString(), std::to_string(coins));
        EXPECT_EQ(result->getScoreLabel()->getString(), std::to_string(data.score));
        EXPECT_EQ(result->isWon(), data.rounds1 > data.rounds2);
        // Removed by hand so that the second round's result is the only one on the screen.
        result->removeFromParent();
        m_harness->step();
    }
    // The coins are in the file, not only in memory.
    FyPublicData::releaseInstance();
    // A newly made store has to load its gold. The last match left at least 1000 + 75, so more
    // than 1074 shows that its coins were saved.
    EXPECT_GT(FyPublicData::getInstance()->getGold(), 1000 + 74);
    EXPECT_TRUE(missingResources().empty()) << missingResources().front();
}

// The match's coins count for the coins tasks only: with 250 coins, the 75 or more a match
// pays complete the first "have 300 coins" task and no task of another group.
TEST_F(MatchDialogsTest, ResultCoinsAreReportedToTheCoinsTasks) {
    FyPublicData* store = FyPublicData::getInstance();
    store->setGold(250);
    // Gives one number per task, group * 100 + status, so status 1 in group 2 reads 201.
    // getTaskInfo is called for each group first, so the statuses are loaded anew on each use.
    const auto statuses = [store] {
        std::vector<int> all;
        for (int group = 0; group < kFyTaskGroupCount; ++group) {
            store->getTaskInfo(group);
            for (const auto& [id, task] : store->taskInfo[group])
                all.push_back(group * 100 + task.taskstatus);
        }
        return all;
    };
    // Taken after the gold is set to 250, so a change that setting it might cause is not put down
    // to the match.
    const std::vector<int> before = statuses();
    store->getTaskInfo(FyTaskGroupCoins);
    // Checks the starting point: the first coins task asks for 300 and is still open, so 250 is
    // short of it by less than the lowest payment.
    ASSERT_EQ(store->taskInfo[FyTaskGroupCoins][0].taskdestcount, 300);
    ASSERT_EQ(store->taskInfo[FyTaskGroupCoins][0].taskstatus, FyTaskStatusInProgress);
    openResult(m_screen, ResultData{100, 0, 2});
    m_harness->step();
    // Even the lowest payment is enough: 250 + 75 = 325.
    ASSERT_GE(store->getGold(), 300);
    // Read back from the database: what was stored, not what is in memory.
    const std::vector<int> after = statuses();
    store->getTaskInfo(FyTaskGroupCoins);
    EXPECT_EQ(store->taskInfo[FyTaskGroupCoins][0].taskstatus, FyTaskStatusCompleted);
    // The loop below reads both lists with one index, so their lengths must agree first.
    ASSERT_EQ(before.size(), after.size());
    int changed = 0;
    // Each comparison adds 0 or 1, which makes the sum the number of tasks whose status differs.
    for (size_t i = 0; i < before.size(); ++i) changed += before[i] != after[i];
    EXPECT_EQ(changed, 1) << "only the coins task changed";
}

TEST_F(MatchDialogsTest, RateRewardCountsUpOnTheCoinLabelAndIsCollectedOnce) {
    // Leaves a reward waiting, to be picked up by the result screen opened next.
    FyPrefs::write(FyPrefs::kRateGameRewardCoin, 1000);
    FyGameResultLayer* result = openResult(m_screen, ResultData{5000, 2, 0});
    m_harness->step();
    const int coins = result->getMatchCoins();
    // Cleared as soon as the result has taken it over, before the label has finished counting, so
    // a later result finds nothing left to collect.
    EXPECT_EQ(FyPrefs::read(FyPrefs::kRateGameRewardCoin), 0);
    EXPECT_TRUE(logged("nRateRewardGolds=1000"));
    m_harness->step(3);
    const int midway = std::stoi(result->getCoinLabel()->getString());
    // Four frames in, the label must be strictly between its two ends: with 80 coins, above 80 and
    // below 1080. A jump straight to the total would fail here.
    EXPECT_GT(midway, coins);
    EXPECT_LT(midway, coins + 1000);
    // Two more seconds, enough for the count to end on the exact sum.
    m_harness->step(120);
    EXPECT_EQ(result->getCoinLabel()->getString(), std::to_string(coins + 1000));
}

// Play on goes through the skill loader, back through the role loader, 0.05 s after the tap.
TEST_F(MatchDialogsTest, ResultPlayLeadsToTheSkillLoader) {
    std::vector<engine::MenuItemSprite*> items = settledResultButtons(ResultData{100, 2, 1});
    ASSERT_EQ(items.size(), 2u);
    tapItem(items[1]);
    m_harness->step(2);
    // Two frames are 0.033 s, short of the 0.05 s delay; the next two make 0.067 s, past it.
    EXPECT_EQ(m_harness->findByType<FyLoadingScene>(), nullptr);
    m_harness->step(2);
    EXPECT_NE(m_harness->findByType<FyLoadingScene>(), nullptr);
}

TEST_F(MatchDialogsTest, ResultBackLeadsToTheRoleLoader) {
    std::vector<engine::MenuItemSprite*> items = settledResultButtons(ResultData{100, 0, 2});
    ASSERT_EQ(items.size(), 2u);
    tapItem(items[0]);
    m_harness->step(4);
    FyLoadresScene* loader = m_harness->findByType<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    // The class alone does not tell which loading the scene was opened for, so its type is checked
    // too.
    EXPECT_EQ(loader->getLoadingType(), FyLoadingRoleSelect);
}

TEST_F(MatchDialogsTest, ResultLeavesOnceByTheFirstButtonTapped) {
    std::vector<engine::MenuItemSprite*> items = settledResultButtons(ResultData{100, 2, 1});
    ASSERT_EQ(items.size(), 2u);
    // The three taps follow one another with no step() call between them, to fall within the delay
    // before the first one takes effect.
    tapItem(items[1]);
    tapItem(items[0]);  // back, before play has left
    tapItem(items[1]);
    // Six frames are 0.1 s, twice the delay, so a second departure would have had time to show.
    m_harness->step(6);
    EXPECT_NE(m_harness->findByType<FyLoadingScene>(), nullptr);
    EXPECT_EQ(m_harness->findByType<FyLoadresScene>(), nullptr) << "back came too late to count";
}

// --- rate prompt ------------------------------------------------------------------------------

TEST_F(MatchDialogsTest, RatePromptReportsRatedOrClosedAndStaysForItsOpener) {
    for (bool rate : {true, false}) {
        m_screen->calls.clear();
        // Reset in each round, so that the closing round does not read the true left by the rating
        // round.
        FyPrefs::write(FyPrefs::kClickRateButton, false);
        FyRateLayer* prompt = FyRateLayer::create();
        prompt->setCallBack(m_screen, callfuncO_selector(StandInScreen::onRated));
        m_screen->addChild(prompt, 2000, 9);
        m_harness->step();
        std::vector<engine::MenuItemSprite*> items = itemsOf(prompt->getMenu());
        ASSERT_EQ(items.size(), 2u);
        const int shownBefore = m_host->reviewsShown;
        // Index 0 is the rate button, index 1 the close button. Both call the opener back, which
        // has to ask isRated() to know which it was.
        tapItem(rate ? items[0] : items[1]);
        m_harness->step();
        EXPECT_EQ(m_screen->calls, std::vector<std::string>{"rated"});
        EXPECT_EQ(prompt->isRated(), rate);
        EXPECT_EQ(FyPrefs::read(FyPrefs::kClickRateButton), rate);
        EXPECT_EQ(m_host->reviewsShown, shownBefore + (rate ? 1 : 0));
        // The prompt does not remove itself, unlike the pause menu. That is left to its opener, as
        // the next line does.
        EXPECT_EQ(m_screen->getChildByTag(9), prompt);
        prompt->removeFromParent();
    }
}

// --- unlock layer -----------------------------------------------------------------------------

TEST_F(MatchDialogsTest, UnlockShakesTheLockOffThenOpensRoleSelectionsLoader) {
    FyUnlockLayer* unlock = FyUnlockLayer::create();
    m_screen->addChild(unlock, 2000);
    unlock->unlockAnimate(3);
    // Five shakes of 0.2 s, 0.4 s of growing and fading, 1 s of waiting: 2.4 s.
    m_harness->step(142);
    EXPECT_EQ(m_harness->findByType<FyLoadresScene>(), nullptr);
    m_harness->step(3);
    FyLoadresScene* loader = m_harness->findByType<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getLoadingType(), FyLoadingRoleSelect);
}

// --- tutorial mask ----------------------------------------------------------------------------

// The hint stands over the circle's centre, and is moved in from the screen's edge when a button
// near the edge would push it off (the skill button sits at 92.5 % of the width).
TEST_F(MatchDialogsTest, MaskHintStaysOverItsCircleAndOnTheScreen) {
    FyMaskLayer* mask = FyMaskLayer::create();
    m_screen->addChild(mask, 10000);
    // Taken from the director so that the cases keep their share of the width whatever the
    // window's size.
    const float width = engine::Director::getInstance()->getWinSize().width;
    struct Case {
        float x;
        const char* text;
    };
    for (const Case& c :
         {Case{width / 2, "Move left"}, Case{width * 0.925f, "Every hit fills your power bar"},
          Case{width * 0.05f, "Every hit fills your power bar"}}) {
        // The circle comes before the text, because the hint is placed by the circle's centre. One
        // mask serves all the cases, so each call has to place the hint afresh, whatever shift the
        // case before needed.
        mask->drawCircle(70, engine::Vec2(c.x, 200));
        mask->setString(c.text);
        m_harness->step();
        const engine::Rect box = mask->getLabel()->getBoundingBox();
        // The half unit absorbs rounding in the label's measured width and position.
        EXPECT_GE(box.origin.x, FyMaskLayer::kLabelMargin - 0.5f) << c.text << " at " << c.x;
        EXPECT_LE(box.origin.x + box.size.width, width - FyMaskLayer::kLabelMargin + 0.5f)
            << c.text << " at " << c.x;
        // The centre's height, the radius and a gap of 30: 200 + 70 + 30 = 300, the same for a
        // hint that was moved sideways.
        EXPECT_FLOAT_EQ(mask->getLabel()->getPositionY(), 200 + 70 + 30);
    }
    // Where there is room the hint is centred over the circle.
    mask->drawCircle(70, engine::Vec2(width / 2, 200));
    mask->setString("Move left");
    // Checked without a step in between, so the hint must be in place as soon as setString
    // returns. The case before had its circle at the left edge, and nothing of that shift may
    // remain.
    EXPECT_FLOAT_EQ(mask->getLabel()->getPositionX(), width / 2);
}

TEST_F(MatchDialogsTest, MaskLetsTouchesThroughItsCircleOnlyAndHoldsAllWhenHidden) {
    int pressed = 0;
    engine::Menu* under = engine::Menu::create();
    under->setPosition(0, 0);
    m_screen->addChild(under);
    auto* button = engine::MenuItemSprite::create(engine::Sprite::create("loadingbar_bg.png"), nullptr,
                                                  nullptr, [&pressed](engine::Ref*) { ++pressed; });
    ASSERT_NE(button, nullptr);
    // The button lies under the circle's centre and reaches beyond its rim, so the same button can
    // be tapped from inside and from outside.
    button->setPosition(300, 200);
    under->addChild(button);
    FyMaskLayer* mask = FyMaskLayer::create();
    mask->drawCircle(70, engine::Vec2(300, 200));
    mask->setString("LEFT");
    m_screen->addChild(mask, 10000);
    m_harness->step();
    EXPECT_FLOAT_EQ(mask->getLabel()->getPositionY(), 200 + 70 + 30);

    m_harness->tap(engine::Vec2(300, 200));  // inside the circle
    m_harness->step();
    EXPECT_EQ(pressed, 1);
    // 80 from the centre against a radius of 70, so the mask keeps this touch and the count stays
    // at 1.
    m_harness->tap(engine::Vec2(300 + 80, 200));  // on the button but outside the circle
    m_harness->step();
    EXPECT_EQ(pressed, 1);
    // Hiding the mask does not open the screen below: it goes on holding touches, now even at the
    // circle's centre. To let them through again it has to be taken away, not just made invisible.
    mask->setVisible(false);
    m_harness->tap(engine::Vec2(300, 200));
    m_harness->step();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(mask->isDimmed());
}

}  // namespace
