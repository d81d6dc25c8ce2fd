// The launch, the splash and the two loaders, on the real scenes with the generated resources.
#include <string>
#include <vector>

#include "ShellTestSupport.h"
#include "data/FyEquipType.h"
#include "data/FyPreferenceKeys.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/ProgressTimer.h"
#include "match/FyGameScene.h"
#include "menus/FyMainScene.h"
#include "menus/FyPlayerScene.h"
#include "shell/AppDelegate.h"
#include "shell/FyLoadingScene.h"
#include "shell/FyLoadresScene.h"
#include "shell/FyStartLayer.h"

namespace shelltest {
namespace {

// The candidates are tried from the narrowest to the widest: 1024x768 is 1.333, 960x640 is 1.5,
// 1066x640 about 1.666 and 1136x640 1.775. A 1600x1000 screen is 1.6, over 1.5 but not over 1.666,
// so it gets 1066x640. The pair 1.34 and 1.35 pins the margin between them, and a screen wider
// than all candidates falls back to the last.
TEST(DesignResolution, FirstCandidateWhoseRatioIsNotExceeded) {
    struct Case {
        float width, height, designWidth, designHeight;
    };
    const Case cases[] = {
        {1024, 768, 1024, 768},   // 4:3
        {1340, 1000, 1024, 768},  // 1.34, inside the margin
        {1350, 1000, 960, 640},   // 1.35
        {1500, 1000, 960, 640},   // 3:2
        {1600, 1000, 1066, 640},  // 16:10
        {1920, 1080, 1136, 640},  // 16:9
        {3000, 1000, 1136, 640},  // wider than every candidate
        {600, 1000, 1024, 768},   // portrait
    };
    for (const Case& c : cases) {
        const engine::Size design = AppDelegate::chooseDesignResolution(c.width, c.height);
        EXPECT_EQ(design.width, c.designWidth) << c.width << "x" << c.height;
        EXPECT_EQ(design.height, c.designHeight) << c.width << "x" << c.height;
    }
}

class LaunchTest : public ShellTest {};

TEST_F(LaunchTest, ResetsTheLaunchKeysAndRunsTheSplash) {
    FyPrefs::write(FyPrefs::kWatchVideoRewardCoin, 50);
    FyPrefs::write(FyPrefs::kRateGameRewardCoin, 30);
    // A 1.6 screen, so the width of 1066 checked below shows that launch applied the chosen design
    // size.
    engine::Director::getInstance()->setFrameSize(engine::Size(1600, 1000));
    {
        AppDelegate delegate;
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        m_harness->step();
        EXPECT_EQ(engine::Director::getInstance()->getWinSize().width, 1066);
        EXPECT_EQ(FyInterNational::instance()->getFileHead(), "en_");
        // A first launch has no "IsNewer" yet.
        EXPECT_FALSE(FyPrefs::read(FyPrefs::kIsShowChartBoost));
        EXPECT_EQ(FyPrefs::read(FyPrefs::kWatchVideoRewardCoin), 0);
        EXPECT_EQ(FyPrefs::read(FyPrefs::kRateGameRewardCoin), 0);
        EXPECT_NE(runningLayer<FyStartLayer>(), nullptr);

        // The same delegate is launched a second time, now with this key stored as false, and that
        // alone must turn kIsShowChartBoost on.
        FyPrefs::write(FyPrefs::kIsNewer, false);
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        EXPECT_TRUE(FyPrefs::read(FyPrefs::kIsShowChartBoost));
    }
}

// The phone fills its screen exactly; the desktop program asks for bars instead, and a later
// resize keeps the design size chosen at launch either way.
TEST_F(LaunchTest, ThePhoneFillsItsScreenExactlyAndTheDesktopKeepsTheAspect) {
    engine::Director* director = engine::Director::getInstance();
    for (bool desktop : {false, true}) {
        // Set again in each round, because the resize further down leaves the frame at 1600x800
        // and the design size is chosen from the frame at launch.
        director->setFrameSize(engine::Size(1024, 768));
        AppDelegate delegate;
        // Must be set before the launch, which is where the policy reaches the director.
        if (desktop) delegate.setResolutionPolicy(engine::ResolutionPolicy::ShowAll);
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        EXPECT_EQ(director->getResolutionPolicy(),
                  desktop ? engine::ResolutionPolicy::ShowAll : engine::ResolutionPolicy::ExactFit);
        director->setFrameSize(engine::Size(1600, 800));
        EXPECT_EQ(director->getWinSize(), engine::Size(1024, 768));
        const engine::Rect view = director->getViewport();
        if (desktop) {
            // The scale is the smaller one, 800 / 768 = 1.0417, so the picture is about 1066.7
            // wide and leaves about 266.7 on each side; the viewport holds these as whole pixels,
            // 1067 and 266.
            EXPECT_EQ(view, engine::Rect(266, 0, 1067, 800));  // 4:3 between pillars
        } else {
            // Width and height are scaled separately, by 1.5625 and 1.0417, so the picture fills
            // the frame and is stretched.
            EXPECT_EQ(view, engine::Rect(0, 0, 1600, 800));
        }
    }
}

TEST_F(LaunchTest, LanguagePrefixFollowsTheDevice) {
    // Comes before the launch, since the prefix is picked while launching.
    engine::setLanguageOverride(engine::LanguageType::Chinese);
    AppDelegate delegate;
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(FyInterNational::instance()->getFileHead(), "cn_");
}

TEST_F(LaunchTest, EndReleasesTheSingletons) {
    FyPublicData* before = nullptr;
    {
        // The inner block ends the delegate before gold is read again. Without it the last check
        // would only see the value still held in memory by the old instance and prove nothing
        // about what was stored.
        AppDelegate delegate;
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        before = FyPublicData::getInstance();
        ASSERT_NE(before, nullptr);
        FyPublicData::getInstance()->setGold(1234);
    }
    // A new instance reads what the old one wrote: the database was closed and reopened.
    EXPECT_EQ(FyPublicData::getInstance()->getGold(), 1234);
}

class SplashTest : public ShellTest {};

TEST_F(SplashTest, NoticesStackUpwardsFromTheBottom) {
    engine::Director::getInstance()->runWithScene(FyStartLayer::createScene());
    m_harness->step();
    std::vector<engine::Node*> labels =
        m_harness->findAll([](engine::Node* n) { return dynamic_cast<engine::LabelBMFont*>(n) != nullptr; });
    // The checks below go by index, so they rely on findAll giving the labels in the order they
    // stack, the lowest first.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_FLOAT_EQ(labels[0]->getPositionY(), 20.0f);
    for (size_t i = 1; i < labels.size(); ++i) {
        const float below = labels[i - 1]->getPositionY();
        const float height = labels[i - 1]->getContentSize().height;
        // Indexes 1 to 4 are drawn at half scale, so each sits half the height of the label below
        // it, plus 2, higher up: with a height of 30 the second is at 20 + 15 + 2 = 37. The last
        // two lines are larger and move up by the full height.
        const float expected = i < 5 ? below + height / 2 + 2 : below + height;
        EXPECT_FLOAT_EQ(labels[i]->getPositionY(), expected) << "line " << i + 1;
        EXPECT_FLOAT_EQ(labels[i]->getScale(), i < 5 ? 0.5f : 0.8f);
        EXPECT_FALSE(static_cast<engine::LabelBMFont*>(labels[i])->getString().empty()) << "line " << i + 1;
    }
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(missingResources().empty()) << missingResources().front();
}

TEST_F(SplashTest, OpensTheMenuLoaderAfterOneSecond) {
    engine::Director::getInstance()->runWithScene(FyStartLayer::createScene());
    // One second is sixty frames; the loader takes over at the end of the sixtieth.
    m_harness->step(59);
    EXPECT_NE(runningLayer<FyStartLayer>(), nullptr);
    m_harness->step();
    FyLoadresScene* loader = runningLayer<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getLoadingType(), FyLoadingMainMenu);
}

class LoaderTest : public ShellTest {
protected:
    // The label's text after every step of the loader, until it opens the next screen.
    std::vector<std::string> stepThrough(FyLoadresScene* loader) {
        std::vector<std::string> texts;
        const int stepFrames = 3;  // 0.05 s
        // The limit of 40 rounds, 120 frames or two seconds, keeps a loader that never finishes
        // from hanging the test.
        for (int i = 0; i < 40 && runningLayer<FyLoadresScene>() == loader; ++i) {
            m_harness->step(stepFrames);
            // Asked again after the step, because the step may have opened the next screen and
            // freed the loader. Until this comparison holds, the pointer may be compared but not
            // followed.
            if (runningLayer<FyLoadresScene>() == loader)
                texts.push_back(loader->getPercentLabel()->getString());
        }
        return texts;
    }
};

TEST_F(LoaderTest, MenuLoaderCountsSoundsClearingAndElevenAtlases) {
    engine::Director::getInstance()->runWithScene(FyLoadresScene::createScene(FyLoadingMainMenu));
    m_harness->step();
    FyLoadresScene* loader = runningLayer<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getAtlases().size(), 11u);
    // Eleven atlases, one step for the sounds and one for the clearing.
    EXPECT_EQ(loader->getTotalSteps(), 13);
    EXPECT_EQ(loader->getAtlases().front(), "common/en_common");
    const std::vector<std::string> texts = stepThrough(loader);
    ASSERT_GE(texts.size(), 3u);
    // Steps done out of 13, rounded to the nearest percent: 1 gives 7.7, shown as 8. The second
    // step leaves the label alone, so 15% is never seen; 3 gives 23.1 and 4 gives 30.8, shown as
    // 31.
    EXPECT_EQ(texts[0], "8%");
    EXPECT_EQ(texts[1], "8%");  // the clearing step shows nothing new
    EXPECT_EQ(texts[2], "23%");
    EXPECT_EQ(texts[3], "31%");
    EXPECT_EQ(texts.back(), "100%");
    EXPECT_NE(m_harness->findByType<FyMainScene>(), nullptr);
    EXPECT_TRUE(missingResources().empty()) << missingResources().front();
}

TEST_F(LoaderTest, MatchLoaderLoadsOneSkillAtlasForTheSameHero) {
    FyPublicData* data = FyPublicData::getInstance();
    const int playerHero = data->getCheckedEquip(true, FyEquipTypeHero);
    // Gives the opponent the player's hero, so one skill atlas serves both. The list is then one
    // shorter than with two heroes, and "halo0" moves up to index 1.
    data->setCheckedEquip(false, FyEquipTypeHero, playerHero);
    engine::Director::getInstance()->runWithScene(FyLoadresScene::createScene(FyLoadingMatch));
    m_harness->step();
    FyLoadresScene* loader = runningLayer<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getPhase(), FyLoadresScene::PhaseClearing);
    ASSERT_EQ(loader->getAtlases().size(), 13u);
    EXPECT_EQ(loader->getAtlases()[0], "skillanims/skillanim" + std::to_string(playerHero));
    EXPECT_EQ(loader->getAtlases()[1], "halo0");
    // Both fields are set even though only one atlas is loaded; the skill loader test below starts
    // from these same two fields.
    EXPECT_EQ(data->playerSkillAnim, playerHero);
    EXPECT_EQ(data->aiSkillAnim, playerHero);
}

TEST_F(LoaderTest, MatchLoaderLoadsBothSkillAtlasesAndOpensTheMatch) {
    FyPublicData* data = FyPublicData::getInstance();
    const int playerHero = data->getCheckedEquip(true, FyEquipTypeHero);
    // The remainder keeps the hero within 0 to 9 and always different from the player's: 9 wraps
    // round to 0.
    const int aiHero = (playerHero + 1) % 10;
    data->setCheckedEquip(false, FyEquipTypeHero, aiHero);
    engine::Director::getInstance()->runWithScene(FyLoadresScene::createScene(FyLoadingMatch));
    m_harness->step();
    FyLoadresScene* loader = runningLayer<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    ASSERT_EQ(loader->getAtlases().size(), 14u);
    EXPECT_EQ(loader->getAtlases()[1], "skillanims/skillanim" + std::to_string(aiHero));
    // Fourteen atlases and one step more, where the menu loader has two beyond its atlases.
    EXPECT_EQ(loader->getTotalSteps(), 15);
    stepThrough(loader);
    // It waits 0.1 s after the last step before the match opens.
    m_harness->step(7);
    EXPECT_NE(m_harness->findByType<FyGameScene>(), nullptr);
}

TEST_F(LoaderTest, RoleLoaderOpensRoleSelection) {
    engine::Director::getInstance()->runWithScene(FyLoadresScene::createScene(FyLoadingRoleSelect));
    m_harness->step();
    FyLoadresScene* loader = runningLayer<FyLoadresScene>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->getTotalSteps(), 12);
    stepThrough(loader);
    // The same seven frames as for the match loader, so that the next scene has time to open.
    m_harness->step(7);
    EXPECT_NE(m_harness->findByType<FyPlayerScene>(), nullptr);
}

TEST_F(LoaderTest, SkillLoaderSwapsTheOpponentsAtlasAndOpensTheMatchOnFrameSixty) {
    FyPublicData* data = FyPublicData::getInstance();
    const int playerHero = data->getCheckedEquip(true, FyEquipTypeHero);
    const int oldAi = (playerHero + 1) % 10;
    // Steps of one and two keep the three heroes different even across the wrap: a player with 8
    // gives 9 as the old opponent and 0 as the new one.
    const int newAi = (playerHero + 2) % 10;
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    const std::string oldAtlas = "skillanims/skillanim" + std::to_string(oldAi);
    // Puts the old opponent's atlas in the cache and, with the two fields below, sets up the state
    // an earlier match would leave, so that the loader has something to swap.
    ASSERT_TRUE(frames->addSpriteFramesWithFile(oldAtlas + ".plist", oldAtlas + ".png"));
    data->playerSkillAnim = playerHero;
    data->aiSkillAnim = oldAi;
    // Only the chosen hero changes here. aiSkillAnim still names the old one, and that difference
    // is what the loader has to settle.
    data->setCheckedEquip(false, FyEquipTypeHero, newAi);

    engine::Director::getInstance()->runWithScene(FyLoadingScene::createScene());
    FyLoadingScene* loading = nullptr;
    int frame = 0;
    // Stops at the first frame on which the match is found. If it never opens, frame ends at 80
    // and the upper bound below fails.
    for (; frame < 80; ++frame) {
        m_harness->step();
        if (!loading) loading = runningLayer<FyLoadingScene>();
        if (m_harness->findByType<FyGameScene>()) break;
    }
    EXPECT_EQ(data->aiSkillAnim, newAi);
    // Counter 0 and 1 take a frame each, then 2 to 60: the match runs on the 60th update.
    EXPECT_GE(frame, 58);
    EXPECT_LE(frame, 61);
    EXPECT_NE(m_harness->findByType<FyGameScene>(), nullptr);
}

}  // namespace
}  // namespace shelltest
