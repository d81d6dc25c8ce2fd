// The whole game as a player walks it, from the launch to the exit dialog, on a fresh data
// folder: the program's own delegate, the desktop host, real taps on the real buttons, the bot
// on player 1 in the match. Then a second start of the program on the same folder keeps what
// was bought and won.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include <string>
#include <vector>

#include "GameWalk.h"
#include "data/FyEquipType.h"
#include "data/FyLedger.h"
#include "data/FyPreferenceKeys.h"

namespace e2e {
namespace {

// A hat the fresh balance cannot pay for.
constexpr int kBoughtHat = 4;
constexpr int kCoinsGiven = 2000;

struct Kept {
    int gold = 0;
    int scoreCount = 0;
    int hero = 0;
    int hat = 0;
};

std::string describe(const std::vector<GameWalk::Screen>& screens) {
    std::string text;
    for (const GameWalk::Screen& screen : screens)
        for (const std::string& line : screen.missing) text += screen.name + ": " + line + "\n";
    return text;
}

// The loader's label for `done` of `total` steps.
std::string percent(int done, int total) {
    char text[16];
    std::snprintf(text, sizeof text, "%.f%%", static_cast<double>(done) / total * 100.0);
    return text;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + " ";
    return text;
}

class GameWalkTest : public ::testing::Test {
protected:
    // Walks from the launch to the program's end; returns what the game must keep.
    Kept walkTheGame(bool chinese, const engine::Size& window) {
        Kept kept;
        ProgramRun run(m_data.path(), chinese, window);
        GameWalk walk(run, chinese ? "zh" : "en");

        EXPECT_TRUE(walk.launch()) << walk.error();
        EXPECT_EQ(engine::Director::getInstance()->getWinSize().width,
                  AppDelegate::chooseDesignResolution(window.width, window.height).width);
        EXPECT_EQ(FyInterNational::instance()->getFileHead(), chinese ? "cn_" : "en_");
        if (!walk.splashToMenuLoader() || !walk.menuLoaderToMainMenu()) {
            ADD_FAILURE() << walk.error();
            return kept;
        }
        // Sounds, clearing and eleven atlases: thirteen steps, the clearing one shows nothing new.
        const std::vector<std::string> expected = {"8%",  "8%",  "23%", "31%", "38%", "46%", "54%",
                                                   "62%", "69%", "77%", "85%", "92%", "100%"};
        EXPECT_EQ(walk.menuLoaderPercentages(), expected) << joined(walk.menuLoaderPercentages());
        walk.step(60);
        walk.screen("main_menu");

        // The fresh balance pays for no hat; give the player enough the way the game pays.
        EXPECT_LT(FyPublicData::getInstance()->getGold(), kCoinsGiven / 4);
        FyLedger::payCoins(kCoinsGiven);

        const bool menus = walk.startToRoleSelection() && walk.roleToEquipment() &&
                           walk.buyAndWear(FyEquipTypeHat, kBoughtHat);
        if (!menus) {
            ADD_FAILURE() << walk.error();
            return kept;
        }
        const int afterPurchase = FyPublicData::getInstance()->getGold();
        EXPECT_LT(afterPurchase, kCoinsGiven);
        const int scoreBefore = FyPrefs::read(FyPrefs::kScoreCount);

        if (!walk.playToMatch()) {
            ADD_FAILURE() << walk.error();
            return kept;
        }
        // The match loader: the clearing step shows nothing new, then one step per atlas (one or
        // two skill atlases and twelve more).
        const int total = walk.matchLoaderSteps();
        EXPECT_TRUE(total == 14 || total == 15) << total;
        std::vector<std::string> matchExpected = {"0%"};
        for (int done = 2; done <= total; ++done) matchExpected.push_back(percent(done, total));
        EXPECT_EQ(walk.matchLoaderPercentages(), matchExpected) << joined(walk.matchLoaderPercentages());
        EXPECT_EQ(FyPublicData::getInstance()->playerSkillAnim,
                  FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHero));

        if (!walk.playMatch() || !walk.matchEndToResult()) {
            ADD_FAILURE() << walk.error();
            return kept;
        }
        EXPECT_GT(FyPrefs::read(FyPrefs::kScoreCount), scoreBefore) << "the match recorded no score";
        // A tutorial is done by tapping what its mask points at, one step after another.
        // A fresh data folder's first match is the tutorial.
        EXPECT_TRUE(walk.firstMatchWasTutorial());
        EXPECT_GE(walk.tutorialTaps(), 4);
        // The result screen pays the match's coins.
        EXPECT_GE(FyPublicData::getInstance()->getGold(), afterPurchase + FyGameResultLayer::kMinCoins);

        const bool back = walk.rematchThroughSkillLoader() && walk.matchBackToRoleSelection() &&
                          walk.roleBackToMainMenu() && walk.exitDialogToQuit();
        EXPECT_TRUE(back) << walk.error();

        EXPECT_EQ(describe(walk.screens()), "");
        EXPECT_GE(walk.screens().size(), 18u);

        kept.gold = FyPublicData::getInstance()->getGold();
        kept.scoreCount = FyPrefs::read(FyPrefs::kScoreCount);
        kept.hero = FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHero);
        kept.hat = FyPublicData::getInstance()->getCheckedEquip(true, FyEquipTypeHat);
        return kept;
    }

    TempFolder m_data;
};

TEST_F(GameWalkTest, EnglishWalkAndARestartKeepWhatWasBoughtAndWon) {
    srand48(1);
    const Kept kept = walkTheGame(false, engine::Size(1136, 640));
    if (HasFailure()) return;
    EXPECT_EQ(kept.hat, kBoughtHat);

    // A new start of the program on the same folder.
    ProgramRun run(m_data.path(), false, engine::Size(1136, 640));
    GameWalk walk(run, "en_restart");
    ASSERT_TRUE(walk.launchToMainMenu()) << walk.error();
    FyPublicData* data = FyPublicData::getInstance();
    EXPECT_EQ(data->getGold(), kept.gold);
    EXPECT_FALSE(data->isLock(FyEquipTypeHat, kBoughtHat));
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeHat), kBoughtHat);
    EXPECT_EQ(data->getCheckedEquip(true, FyEquipTypeHero), kept.hero);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kScoreCount), kept.scoreCount);
    // ... and the screens show it: the balance on role selection, the hat on the equipment screen.
    ASSERT_TRUE(walk.startToRoleSelection() && walk.roleToEquipment()) << walk.error();
    EXPECT_EQ(walk.equipLayer()->getCoinCounter().getCurrentValue(), kept.gold);
    EXPECT_EQ(describe(walk.screens()), "");
}

TEST_F(GameWalkTest, ChineseWalkOnAFourByThreeWindow) {
    srand48(2);
    const Kept kept = walkTheGame(true, engine::Size(1024, 768));
    if (HasFailure()) return;
    EXPECT_EQ(kept.hat, kBoughtHat);
}

}  // namespace
}  // namespace e2e
