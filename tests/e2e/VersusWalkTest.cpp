// Two people start a versus match from the menus as they would: the role screen's rival switch,
// a character each, Next, Play, the loader, and then a few points played by two scripted people
// at one keyboard through the real key path. The fresh data folder's first match would be the
// tutorial; a versus match is the real match and pays nothing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "GameWalk.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "data/FyVersusSetup.h"
#include "engine/scene/MenuItemToggle.h"
#include "match/FyVersusPlayer2.h"
#include "support/VersusKeyboardPlayer.h"

namespace e2e {
namespace {

constexpr int kCharacter = 2;
constexpr int kRival = 1;

TEST(VersusWalkTest, FromTheRoleScreensRivalSwitchTwoPeoplePlayARealMatchThatPaysNothing) {
    TempFolder data;
    ProgramRun run(data.path(), false, engine::Size(1136, 640));
    GameWalk walk(run, "en");
    ASSERT_TRUE(walk.launchToMainMenu()) << walk.error();
    // Two characters unlocked, as after some wins; the tutorial still waits.
    FyPrefs::write(FyPrefs::kUnlock1, 3);
    FyPrefs::flush();
    ASSERT_TRUE(FyPrefs::read(FyPrefs::kIsNewerTutorial));
    ASSERT_TRUE(walk.startToRoleSelection()) << walk.error();

    FyRoleLayer* role = walk.roleLayer();
    ASSERT_FALSE(role->isVersus());
    ASSERT_TRUE(walk.tap(role->getRivalToggle(), "rival switch")) << walk.error();
    ASSERT_TRUE(role->isVersus());
    for (int i = 0; i < kCharacter; ++i) ASSERT_TRUE(walk.tap(role->getArrow(1), "character arrow"));
    // The rival's ladder is the computer's; a person takes any unlocked character.
    const int rivalTaps = (kRival + 10 - role->getOpponent()) % 10;
    for (int i = 0; i < rivalTaps; ++i) ASSERT_TRUE(walk.tap(role->getArrow(3), "rival arrow"));
    EXPECT_EQ(role->getCharacter(), kCharacter);
    EXPECT_EQ(role->getOpponent(), kRival);
    walk.screen("role_versus");

    FyPublicData* game = FyPublicData::getInstance();
    const int gold = game->getGold();
    const int coins = FyPrefs::read(FyPrefs::kCoinsCount);
    const int score = FyPrefs::read(FyPrefs::kScoreCount);
    ASSERT_TRUE(walk.roleToEquipment()) << walk.error();
    ASSERT_TRUE(walk.tap(walk.equipLayer()->getPlayItem(), "play button")) << walk.error();
    ASSERT_TRUE(walk.stepUntil([&] { return walk.matchLayer() != nullptr; }, 400, "the match"))
        << walk.error();
    FyGameScene* match = walk.matchLayer();
    walk.step();
    walk.screen("versus_match");
    ASSERT_NE(match->getVersus(), nullptr) << "the rival switch made no versus match";
    EXPECT_FALSE(match->isTutorial());
    EXPECT_EQ(match->getPlayer1()->getFySkillType(), kCharacter);
    EXPECT_EQ(match->getPlayer2()->getFySkillType(), kRival);

    test_support::KeyboardPlayer one(1, test_support::kPlayer1Keys, 3);
    test_support::KeyboardPlayer two(2, test_support::kPlayer2Keys, 4);
    engine::testing::Harness& keys = walk.harness();
    auto points = [&] {
        return match->getPoints1() + match->getPoints2() + 5 * match->getRoundsWon1() +
               5 * match->getRoundsWon2();
    };
    for (int frame = 0; frame < 12000 && points() < 4; ++frame) {
        EXPECT_FALSE(match->isTutorial()) << "at frame " << frame;
        one.frame(keys, match);
        two.frame(keys, match);
        walk.step();
    }
    one.stop(keys);
    two.stop(keys);
    EXPECT_GE(points(), 4);
    EXPECT_GT(match->getSummary().hits[0], 0);
    EXPECT_GT(match->getSummary().hits[1], 0) << "player 2's keys never reached side 2";
    walk.screen("versus_points");
    EXPECT_EQ(game->getGold(), gold);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kCoinsCount), coins);
    EXPECT_EQ(FyPrefs::read(FyPrefs::kScoreCount), score);
    EXPECT_TRUE(FyPrefs::read(FyPrefs::kIsNewerTutorial)) << "the tutorial was used up by a versus match";
    FyVersusSetup::reset();
}

}  // namespace
}  // namespace e2e
