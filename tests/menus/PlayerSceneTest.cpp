/*
 * Drives the character selection screen as a player would, with taps and the back key, and checks
 * what it shows, stores, plays and reports. Most tests go the same way: restart() begins a case,
 * the unlock ladder and chosen characters are written, openScene() builds the screen, and taps
 * lead on to a lock message, the equipment screen or the tasks screen. The ladder has to be
 * written before openScene(), because a screen already up keeps the limits it was built with.
 * Stored settings outlive a restart, so a case that depends on them writes its own.
 */
#include "FyGameUtils.h"
#include "FyMsgDialog.h"
#include "MenusTestSupport.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyVersusSetup.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/MenuItemToggle.h"
#include "menus/FyEquipLayer.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "menus/FyPropsDescLayer.h"
#include "menus/FyRoleLayer.h"
#include "rewards/FyTaskItemLayer.h"
#include "rewards/FyTaskLayer.h"

namespace menus_test {
namespace {

// The helpers look the layers up afresh on each call instead of keeping pointers, so they stay
// usable after a layer closes or the scene changes.
class PlayerSceneTest : public MenusTest {
public:
    FyPlayerScene* openScene() {
        run(FyPlayerScene::createScene());
        return find<FyPlayerScene>();
    }
    FyRoleLayer* role() const { return harness().findByType<FyRoleLayer>(); }
    // The role layer puts both its message and the tasks screen under tag 1000, so the cast tells
    // them apart. The result is null with no role layer, with nothing open, or with the tasks
    // screen open.
    FyMsgDialog* message() const {
        return dynamic_cast<FyMsgDialog*>(role() ? role()->getChildByTag(1000) : nullptr);
    }
    // The frame a sprite shows, by name.
    static bool shows(const engine::Sprite* sprite, const std::string& frameName) {
        // A null sprite or an unknown frame name gives false. stars() leans on this when a child
        // is not a sprite, so a positive check is the one that proves something.
        engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
        return sprite && frame && sprite->isFrameDisplayed(frame);
    }
    // The stars a panel shows, as one letter each: e empty, h half, f full.
    static std::string stars(engine::Sprite* panel) {
        // The star sprites sit in a child of the panel tagged 1000. Without it the answer is "?",
        // which matches no expected row and so fails the comparison readably.
        engine::Node* layer = panel->getChildByTag(1000);
        if (!layer) return "?";
        std::vector<std::pair<float, char>> shown;
        // Sprites at the same x count as one star: a half or full one drawn over an empty one
        // replaces its letter, while an empty one met later never erases it. The positions are
        // compared exactly, so overlaid sprites must share the very same x.
        for (engine::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            const char kind = shows(sprite, "star2.png") ? 'f' : shows(sprite, "star1.png") ? 'h' : 'e';
            auto at = std::find_if(shown.begin(), shown.end(),
                                   [&](const auto& s) { return s.first == child->getPositionX(); });
            if (at == shown.end()) {
                shown.push_back({child->getPositionX(), kind});
            } else if (kind != 'e') {
                at->second = kind;
            }
        }
        // Children come in drawing order, not screen order. Sorting by x makes the text read from
        // left to right, and no two entries share an x after the merging above.
        std::sort(shown.begin(), shown.end());
        std::string text;
        for (const auto& s : shown) text += s.second;
        return text;
    }
};

// Unlock1 2 and Unlock2 4, as the ladder stands after beating opponents 0 to 3 with the third
// character.
TEST_F(PlayerSceneTest, LockBadgesAndNextFollowTheUnlockLadder) {
    struct Case {
        int character, opponent;
        bool playerBadge, opponentBadge;
        const char* answer;  // the message key, or null for the equipment screen
    };
    // With these limits characters 0 to 2 and opponents 0 to 4 are open, so opponent 4 passes and
    // 5 does not. In the first row character 3 is locked, and that puts a badge on opponent 0 as
    // well; the answer is then "lockme", as the player's own lock is reported before the
    // opponent's.
    const Case cases[] = {
        {3, 0, true, true, "lockme"},  {2, 5, false, true, "lockai"}, {1, 5, false, true, "lockai"},
        {2, 4, false, false, nullptr}, {0, 0, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "character " << c.character << " opponent " << c.opponent);
        restart();
        FyPrefs::write(FyPrefs::kUnlock1, 2);
        FyPrefs::write(FyPrefs::kUnlock2, 4);
        data()->setCheckedEquip(true, FyEquipTypeHero, c.character);
        data()->setCheckedEquip(false, FyEquipTypeHero, c.opponent);
        FyPlayerScene* scene = openScene();
        FyRoleLayer* layer = scene->getRoleLayer();
        EXPECT_EQ(layer->getLockBadge(true)->isVisible(), c.playerBadge);
        EXPECT_EQ(layer->getLockBadge(false)->isVisible(), c.opponentBadge);
        tap(layer->getNextItem());
        // Next reports and clicks once whether or not it is refused. The counts are taken before
        // the message's own button is tapped, and they must start from zero in each case.
        EXPECT_EQ(m_host->countEvent("ClickButtonNext"), 1);
        EXPECT_EQ(effectCount("normalClick.ogg"), 1);
        if (c.answer) {
            ASSERT_NE(message(), nullptr);
            EXPECT_EQ(message()->getLabel()->getString(), FyInterNational::getLocalizedString(c.answer));
            EXPECT_EQ(scene->getEquipLayer(), nullptr);
            // The message's button takes it off the role layer, which leaves tag 1000 free again.
            tap(message()->getButton());
            EXPECT_EQ(message(), nullptr);
        } else {
            EXPECT_EQ(message(), nullptr);
            EXPECT_NE(scene->getEquipLayer(), nullptr);
        }
    }
}

TEST_F(PlayerSceneTest, TheLadderIsReadWhenTheScreenIsBuilt) {
    FyPlayerScene* scene = openScene();
    FyRoleLayer* layer = scene->getRoleLayer();
    // Forward from character 0 to 1, which a fresh ladder still locks.
    tap(layer->getArrow(1));
    EXPECT_TRUE(layer->getLockBadge(true)->isVisible());
    // A limit of 5 would open character 1 if it were read now, yet Next still refuses: the screen
    // goes by the limits it took when built.
    FyPrefs::write(FyPrefs::kUnlock1, 5);  // as a match would, with the screen still up
    tap(layer->getNextItem());
    EXPECT_NE(message(), nullptr);
}

TEST_F(PlayerSceneTest, ArrowsWrapAroundAndStoreTheCharacterInTheDatabaseAndTheOpponentInMemory) {
    FyPlayerScene* scene = openScene();
    FyRoleLayer* layer = scene->getRoleLayer();
    // The arrows are numbered 0 and 1 for the player's character, back and forward, then 2 and 3
    // for the opponent in the same order.
    ASSERT_EQ(layer->getCharacter(), 0);
    tap(layer->getArrow(0));  // back from 0
    EXPECT_EQ(layer->getCharacter(), 9);
    EXPECT_EQ(queryRows(database(), "select hero from config;"), std::vector<std::string>{"9"});
    EXPECT_TRUE(shows(layer->getBody(true), "body0009.png"));
    EXPECT_TRUE(shows(layer->getSkillIcon(true), "skill_icon09.png"));
    // A horizontal scale of -1 mirrors the player's body; changing the picture must not undo it.
    EXPECT_FLOAT_EQ(layer->getBody(true)->getScaleX(), -1.0f);
    tap(layer->getArrow(1));  // forward from 9
    EXPECT_EQ(layer->getCharacter(), 0);
    EXPECT_EQ(queryRows(database(), "select hero from config;"), std::vector<std::string>{"0"});

    // The starting opponent is read, not assumed, and the expected values are worked out modulo
    // 10. From 0, two steps forward give 2 and the picture body0002.png.
    const int opponent = layer->getOpponent();
    tap(layer->getArrow(3));
    tap(layer->getArrow(3));
    EXPECT_EQ(layer->getOpponent(), (opponent + 2) % 10);
    EXPECT_EQ(data()->getCheckedEquip(false, FyEquipTypeHero), (opponent + 2) % 10);
    EXPECT_TRUE(shows(layer->getBody(false), "body00" + std::string((opponent + 2) % 10 < 10 ? "0" : "") +
                                                 std::to_string((opponent + 2) % 10) + ".png"));
    // The way back from opponent + 2 takes opponent + 3 steps and so ends one below 0, which wraps
    // to 9. Starting at 0, it goes 2, 1, 0, 9.
    for (int i = 0; i < 3 + opponent; ++i) tap(layer->getArrow(2));
    EXPECT_EQ(layer->getOpponent(), 9);
    EXPECT_EQ(effectCount("normalClick.ogg"), 0);  // browsing makes no click

    restart();  // the character stays, the opponent is drawn afresh from the ladder
    EXPECT_EQ(data()->getCheckedEquip(true, FyEquipTypeHero), 0);
    EXPECT_EQ(data()->getCheckedEquip(false, FyEquipTypeHero), 0);
}

TEST_F(PlayerSceneTest, ADamagedStoredCharacterIsReplacedByTheFirstWithALogLine) {
    // SQL puts in a value past the last character, 9, and the restart comes before the screen
    // opens so that the stored 12 is what gets read.
    runSql(database(), "update config set hero = 12;");
    restart();
    FyPlayerScene* scene = openScene();
    EXPECT_EQ(scene->getRoleLayer()->getCharacter(), 0);
    EXPECT_TRUE(shows(scene->getRoleLayer()->getBody(true), "body0000.png"));
    // Bounded where it is read: the stored value is left as it is and reads as the first.
    EXPECT_EQ(queryRows(database(), "select hero from config;"), std::vector<std::string>{"12"});
    EXPECT_TRUE(logged("stored hero 12 is outside 0..9; read as 0"));
}

TEST_F(PlayerSceneTest, StarsShowHalfAStarPerIndexStep) {
    struct Case {
        int index;
        const char* stars;
    };
    // A character has index + 1 half stars: index 0 gives one half, index 4 gives five halves or
    // "ffhee", and index 9 gives ten, which fills all five stars.
    for (const Case& c :
         {Case{0, "heeee"}, Case{1, "feeee"}, Case{4, "ffhee"}, Case{5, "fffee"}, Case{9, "fffff"}}) {
        SCOPED_TRACE(c.index);
        restart();
        data()->setCheckedEquip(true, FyEquipTypeHero, c.index);
        // The opponent starts one above the wanted index, so the tap below brings it there and
        // also proves that browsing redraws the stars. For index 9 it starts at 0 and wraps back.
        data()->setCheckedEquip(false, FyEquipTypeHero, (c.index + 1) % 10);
        FyPlayerScene* scene = openScene();
        EXPECT_EQ(stars(scene->getRoleLayer()->getPanel(true)), c.stars);
        tap(scene->getRoleLayer()->getArrow(2));
        EXPECT_EQ(stars(scene->getRoleLayer()->getPanel(false)), c.stars);
    }
}

TEST_F(PlayerSceneTest, BackKeyClosesFromTheTopDownAndOnlyThenReturnsToTheMainMenu) {
    data()->setGold(100000);
    FyPlayerScene* scene = openScene();
    // Character 1 is locked on a fresh ladder, which is what brings up the message; going back to
    // 0 below lets Next through to the equipment screen.
    tap(scene->getRoleLayer()->getArrow(1));
    tap(scene->getRoleLayer()->getNextItem());
    ASSERT_NE(message(), nullptr);
    pressBack();  // the lock message
    EXPECT_EQ(message(), nullptr);
    tap(scene->getRoleLayer()->getArrow(0));
    tap(scene->getRoleLayer()->getNextItem());
    FyEquipLayer* equip = scene->getEquipLayer();
    ASSERT_NE(equip, nullptr);
    tap(equip->getItemButton(3));
    ASSERT_NE(find<FyPropsDescLayer>(), nullptr);
    tap(find<FyPropsDescLayer>()->getActionItem());  // buy: 100000 is plenty
    tap(equip->getItemButton(5));
    ASSERT_NE(find<FyPropsDescLayer>(), nullptr);

    pressBack();  // the item dialog
    EXPECT_EQ(find<FyPropsDescLayer>(), nullptr);
    // The back key took the dialog alone; the same equipment layer is still there.
    EXPECT_EQ(scene->getEquipLayer(), equip);
    pressBack();  // the equipment screen, with the role screen's coins brought up to date
    EXPECT_EQ(scene->getEquipLayer(), nullptr);
    EXPECT_EQ(find<FyEquipLayer>(), nullptr);
    EXPECT_EQ(scene->getRoleLayer()->getCoinLabel()->getString(),
              FyGameUtils::numberSplit(data()->getGold(), 3, ","));
    // Proves that the purchase went through. Without it the label check above could pass with a
    // balance that never changed.
    EXPECT_LT(data()->getGold(), 100000);

    pressBack();  // twice quickly: one way back
    pressBack();
    // Long enough for the change of scene to finish, so that the player scene is gone and not just
    // covered.
    stepSeconds(1.1f);
    EXPECT_NE(find<FyMainScene>(), nullptr);
    EXPECT_EQ(find<FyPlayerScene>(), nullptr);
}

TEST_F(PlayerSceneTest, BackButtonsReturnToTheMainMenuAndToTheRoleScreen) {
    FyPlayerScene* scene = openScene();
    tap(scene->getRoleLayer()->getNextItem());
    FyEquipLayer* equip = scene->getEquipLayer();
    ASSERT_NE(equip, nullptr);
    tap(equip->getBackItem());
    EXPECT_EQ(scene->getEquipLayer(), nullptr);
    // Two taps before the next frame: both click, one scene change.
    engine::MenuItemSprite* back = scene->getRoleLayer()->getBackItem();
    // The button's centre is worked out once, and both taps go straight to the harness with no
    // frame run between them, so the second lands while the first is still being acted on.
    const engine::Vec2 at = back->convertToWorldSpace(
        engine::Vec2(back->getContentSize().width / 2, back->getContentSize().height / 2));
    harness().tap(at);
    harness().tap(at);
    step();
    // Four clicks in all: Next, the equipment screen's back button, and the two taps here.
    EXPECT_EQ(effectCount("normalClick.ogg"), 4);
    EXPECT_TRUE(scene->getRoleLayer()->isLeaving());
    stepSeconds(1.1f);
    EXPECT_NE(find<FyMainScene>(), nullptr);
}

TEST_F(PlayerSceneTest, HostRequestsAndAdClicksReachThePlayerScene) {
    m_host->readyInterstitials = {1, 2};
    openScene();
    AdsManager::onShowSwitchInAd();
    AdsManager::onShowUnlockScreenAd();
    // The two requests come from outside the scene, so frames have to run before their events are
    // counted.
    stepSeconds(0.2f);
    EXPECT_EQ(m_host->countEvent("SwitchInAd"), 1);
    EXPECT_EQ(m_host->countEvent("UnlockScreenAd"), 1);
    // One click counts towards both ad tasks. It completes the first, whose status turns 1, while
    // the second has a count of 1 and still needs more.
    AdsManager::onNotifyAdClicked(1);
    EXPECT_EQ(data()->adTaskInfo[0].adTaskCurrCount, 1);
    EXPECT_EQ(data()->adTaskInfo[0].adTaskStatus, 1);
    EXPECT_EQ(data()->adTaskInfo[1].adTaskCurrCount, 1);
    EXPECT_EQ(data()->adTaskInfo[1].adTaskStatus, 0);
    // The menu music started once and the ads neither stopped nor restarted it.
    EXPECT_EQ(m_music, std::vector<std::string>{"play menu.mp3"});
}

TEST_F(PlayerSceneTest, TaskButtonsReportAndShowTheTaskInterstitialWhenReady) {
    m_host->readyInterstitials = {10};
    FyPlayerScene* scene = openScene();
    tap(scene->getRoleLayer()->getTaskItem());
    EXPECT_EQ(m_host->countEvent("ClickTaskButtonAd"), 1);
    EXPECT_EQ(m_host->countEvent("ClickButtonTask"), 1);
    // No reward is waiting, so the badge was never made. It is null here, not hidden.
    EXPECT_EQ(scene->getRoleLayer()->getTaskBadge(), nullptr);
    ASSERT_NE(dynamic_cast<FyTaskLayer*>(scene->getRoleLayer()->getChildByTag(1000)), nullptr);
    pressBack();  // the tasks screen first, then the way back
    EXPECT_EQ(scene->getRoleLayer()->getChildByTag(1000), nullptr);
    EXPECT_FALSE(scene->getRoleLayer()->isLeaving());
    pressBack();
    EXPECT_TRUE(scene->getRoleLayer()->isLeaving());
}

TEST_F(PlayerSceneTest, CollectingOnTheTasksScreenRefreshesTheRoleScreensCoins) {
    // A copy of the first task, marked as done and waiting to be collected. It is stored before
    // the screen opens so that the screen is built with a badge.
    FyTaskBaseInfo task = data()->taskInfo[0][0];
    task.taskstatus = 1;
    data()->setTaskInfo(0, task);
    const int gold = data()->getGold();
    FyPlayerScene* scene = openScene();
    FyRoleLayer* layer = scene->getRoleLayer();
    ASSERT_NE(layer->getTaskBadge(), nullptr);
    tap(layer->getTaskItem());
    auto* tasks = dynamic_cast<FyTaskLayer*>(layer->getChildByTag(1000));
    ASSERT_NE(tasks, nullptr);
    tap(tasks->getRow(0)->getGetButton());
    // The label is checked with the tasks screen still open: collecting refreshes the coins
    // beneath it at once, without waiting for it to close.
    EXPECT_EQ(layer->getCoinLabel()->getString(),
              FyGameUtils::numberSplit(gold + task.taskrewardcount, 3, ","));
    // A badge that was made is hidden when nothing is left to collect, not removed, so the pointer
    // is still there to ask.
    EXPECT_FALSE(layer->getTaskBadge()->isVisible());
}

}  // namespace

// The rival switch makes side 2 a person: its panel says so, the opponents' ladder no longer
// applies to it (no "lockai"), but it may only take an unlocked character, as player 1 does.
TEST_F(PlayerSceneTest, TheRivalSwitchMakesSideTwoAPersonWhoTakesAnyUnlockedCharacter) {
    struct Case {
        int character, opponent;
        bool opponentBadge;
        const char* answer;  // the message key, or null for the equipment screen
    };
    // Unlock1 2, Unlock2 0: against the computer, opponents 1 and up would be locked.
    const Case cases[] = {
        {2, 2, false, nullptr}, {0, 1, false, nullptr}, {1, 3, true, "lockme"}, {3, 0, false, "lockme"}};
    for (bool chinese : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "character " << c.character << " rival " << c.opponent);
            // The choice of a rival is shared state that the case before left switched to a
            // person, so it is cleared before the screen is built.
            FyVersusSetup::reset();
            restart(engine::Size(1136, 640), chinese);
            FyPrefs::write(FyPrefs::kUnlock1, 2);
            FyPrefs::write(FyPrefs::kUnlock2, 0);
            data()->setCheckedEquip(true, FyEquipTypeHero, c.character);
            data()->setCheckedEquip(false, FyEquipTypeHero, c.opponent);
            FyPlayerScene* scene = openScene();
            FyRoleLayer* layer = scene->getRoleLayer();
            ASSERT_NE(layer->getRivalToggle(), nullptr);
            EXPECT_FALSE(FyVersusSetup::isVersus());
            EXPECT_TRUE(shows(layer->getRivalTitle(), chinese ? "ai_cn.png" : "ai.png"));
            tap(layer->getRivalToggle());
            EXPECT_TRUE(FyVersusSetup::isVersus());
            EXPECT_TRUE(shows(layer->getRivalTitle(), chinese ? "p2_cn.png" : "p2.png"));
            EXPECT_TRUE(shows(layer->getPlayerTitle(), chinese ? "p1_cn.png" : "p1.png"));
            // The toggle updates the badge with the screen up. Rival 1 is above the computer's
            // limit of 0 yet loses its badge, while rival 3 is above the characters' limit of 2
            // and keeps it.
            EXPECT_EQ(layer->getLockBadge(false)->isVisible(), c.opponentBadge);
            tap(layer->getNextItem());
            // Either side's locked character gives the same "lockme": the third row is refused for
            // the rival, the fourth for player 1.
            if (c.answer) {
                ASSERT_NE(message(), nullptr);
                EXPECT_EQ(message()->getLabel()->getString(), FyInterNational::getLocalizedString(c.answer));
                EXPECT_EQ(scene->getEquipLayer(), nullptr);
            } else {
                EXPECT_EQ(message(), nullptr);
                EXPECT_NE(scene->getEquipLayer(), nullptr);
            }
        }
    }
    // Switched back, the computer's ladder holds again.
    FyVersusSetup::reset();
    restart();
    FyPrefs::write(FyPrefs::kUnlock1, 2);
    FyPrefs::write(FyPrefs::kUnlock2, 0);
    data()->setCheckedEquip(true, FyEquipTypeHero, 0);
    data()->setCheckedEquip(false, FyEquipTypeHero, 1);
    FyRoleLayer* layer = openScene()->getRoleLayer();
    // There and back: the first tap makes side 2 a person, the second the computer again, so
    // opponent 1 is once more above its limit of 0.
    tap(layer->getRivalToggle());
    tap(layer->getRivalToggle());
    EXPECT_FALSE(FyVersusSetup::isVersus());
    EXPECT_TRUE(shows(layer->getPlayerTitle(), "you.png"));
    EXPECT_TRUE(layer->getLockBadge(false)->isVisible());
    tap(layer->getNextItem());
    ASSERT_NE(message(), nullptr);
    EXPECT_EQ(message()->getLabel()->getString(), FyInterNational::getLocalizedString("lockai"));
}

}  // namespace menus_test
