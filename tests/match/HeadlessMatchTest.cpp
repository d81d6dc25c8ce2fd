// A whole match with no screen, and the same match on the screen: the same summary and state.
#include <algorithm>

#include "MatchTestSupport.h"
#include "match/FyAutoplayBot.h"
#include "match/FyBotHeadless.h"
#include "match/FyHeadlessMatch.h"
#include "match/FyMatch.h"
#include "match/FyPlainPlayer.h"
#include "match/FyStateChecksum.h"
#include "match/actors/FyGamePlayer.h"

namespace match_test {
namespace {

struct SameMatchCase {
    const char* name;
    long seed;
    int hero;
    int opponent;
};

void PrintTo(const SameMatchCase& c, std::ostream* os) {
    *os << c.name;
}

class HeadlessMatchTest : public MatchTest, public ::testing::WithParamInterface<SameMatchCase> {};

// What the screen's match ended with: its summary line and the model's state.
struct ScreenEnd {
    std::string line;
    uint64_t state = 0;
};

// Runs the match screen `scene` (its sources added) to the match's end, at most `limit` frames.
ScreenEnd playOnScreen(engine::testing::Harness& harness, engine::Scene* scene, FyGameScene* match,
                       int limit) {
    ScreenEnd end;
    match->setMatchOverHandler([&end, match](const FyMatchSummary& summary) {
        end.line = summary.toJson();
        end.state = FyStateChecksum::ofModel(*match->getModel(), match->getMoveDir());
    });
    engine::Director::getInstance()->runWithScene(scene);
    for (int frame = 0; frame < limit && !match->isMatchOver(); ++frame) harness.step(1);
    match->setMatchOverHandler(nullptr);
    return end;
}

TEST_P(HeadlessMatchTest, PlaysTheSameMatchAsTheScreen) {
    const long kSeed = GetParam().seed;
    constexpr int kLimit = 40000;
    FyPublicData::getInstance()->setCheckedEquip(true, FyEquipTypeHero, GetParam().hero);
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, GetParam().opponent);
    FyGameScene::preloadResources();
    // With no screen first: the screen's match pays and may unlock, which would change the next.
    srand48(kSeed);
    std::string headlessLine;
    uint64_t headlessState = 0;
    {
        FyHeadlessMatch headless;
        FyPlainPlayer side1(headless.model());
        ASSERT_TRUE(headless.start(&side1, kWidth, kHeight));
        for (int frame = 0; frame < kLimit && !headless.isOver(); ++frame) m_harness->step(1);
        ASSERT_TRUE(headless.isOver())
            << "the match ends by its rules; phase " << headless.model().phase() << " points "
            << headless.model().points(Side::Player1) << ":" << headless.model().points(Side::Player2)
            << " rounds " << headless.model().roundsWon(Side::Player1) << ":"
            << headless.model().roundsWon(Side::Player2) << " over " << headless.model().rally().pointOver
            << " stopped " << headless.model().rally().stopped << " ball x "
            << headless.model().ball()->getLocationX() << " y " << headless.model().ball()->getLocationY();
        headlessLine = headless.summary().toJson();
        headlessState = headless.checksum();
    }
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr) << "no screen was made";

    // The same match on the screen, from a fresh engine clock.
    m_harness.reset();
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, kHeight));
    srand48(kSeed);
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    ASSERT_NE(scene, nullptr);
    m_match = FyGameScene::fromScene(scene);
    FyPlainPlayer side1(*m_match->getModel());
    m_match->addInputSource(Side::Player1, &side1);
    const ScreenEnd end = playOnScreen(*m_harness, scene, m_match, kLimit);
    ASSERT_TRUE(m_match->isMatchOver());
    const std::string& screenLine = end.line;
    const uint64_t screenState = end.state;
    m_match->removeInputSource(Side::Player1, &side1);
    std::cout << "headless: " << headlessLine << "\nscreen:   " << screenLine << "\n";
    EXPECT_GT(headlessLine.find("\"jumpHits\":0,"), headlessLine.size()) << "it jumped and hit";
    EXPECT_EQ(headlessLine, screenLine);
    EXPECT_EQ(headlessState, screenState);
}

INSTANTIATE_TEST_SUITE_P(Matches, HeadlessMatchTest,
                         ::testing::Values(SameMatchCase{"Seed41Hero0Opponent0", 41, 0, 0},
                                           SameMatchCase{"Seed7Hero3Opponent5", 7, 3, 5},
                                           SameMatchCase{"Seed2027Hero9Opponent9", 2027, 9, 9}),
                         [](const ::testing::TestParamInfo<SameMatchCase>& info) { return info.param.name; });

// Matches with no screen end by their rules whatever the draws: a winner with two rounds, every
// round at five points, and no more frames than a long match takes (a shuttlecock lost under
// the floor once kept one going for ever).
TEST_F(MatchTest, HeadlessMatchesOfManySeedsAllEndByTheRules) {
    FyGameScene::preloadResources();
    for (long seed = 100; seed < 112; ++seed) {
        SCOPED_TRACE(seed);
        srand48(seed);
        FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, static_cast<int>(seed % 10));
        FyHeadlessMatch headless;
        FyPlainPlayer side1(headless.model());
        ASSERT_TRUE(headless.start(&side1, kWidth, kHeight));
        for (int frame = 0; frame < 40000 && !headless.isOver(); ++frame) m_harness->step(1);
        ASSERT_TRUE(headless.isOver());
        const FyMatchSummary& summary = headless.summary();
        EXPECT_EQ(std::max(summary.rounds[0], summary.rounds[1]), FyCourt::kRoundsToWin);
        EXPECT_EQ(summary.rounds[summary.winner - 1], FyCourt::kRoundsToWin);
        EXPECT_EQ(summary.points.size(), static_cast<size_t>(summary.rounds[0] + summary.rounds[1]));
        for (const auto& round : summary.points)
            EXPECT_EQ(std::max(round[0], round[1]), FyCourt::kPointsPerRound);
    }
}

// Player 1's door on a match with no screen takes what the screen's pad and skill button would:
// nothing before the round starts, no jump while player 1 holds its serve, the skill only with
// a full meter, and the skill's release arms the super hit and takes the button away.
TEST_F(MatchTest, TheHeadlessDoorTakesWhatThePadAndTheSkillButtonWould) {
    FyGameScene::preloadResources();
    srand48(3);
    FyHeadlessMatch headless;
    ASSERT_TRUE(headless.start(nullptr, kWidth, kHeight));
    for (FyMatchControl control : {FyMatchControl::Left, FyMatchControl::Jump, FyMatchControl::Swing,
                                   FyMatchControl::Skill, FyMatchControl::Pause}) {
        EXPECT_FALSE(headless.pressControl(control)) << static_cast<int>(control) << " before the round";
    }
    EXPECT_FALSE(headless.releaseControl(FyMatchControl::Left));
    m_harness->step(kBannerFrames);
    ASSERT_TRUE(headless.controlsOn());
    ASSERT_EQ(headless.model().phase(), FyBallHeldBy1) << "player 1 serves the first round";
    EXPECT_FALSE(headless.pressControl(FyMatchControl::Jump)) << "the jump button is away for the serve";
    EXPECT_TRUE(headless.pressControl(FyMatchControl::Left));
    m_harness->step(1);
    EXPECT_EQ(headless.moveDir(), 1) << "the press acted at the read point";
    EXPECT_TRUE(headless.releaseControl(FyMatchControl::Left));
    m_harness->step(1);
    EXPECT_EQ(headless.moveDir(), 0);
    EXPECT_FALSE(headless.pressControl(FyMatchControl::Skill)) << "no skill with an empty meter";

    FyGamePlayer* one = headless.model().player(Side::Player1);
    one->m_fPowerValue = FyCourt::kFullPower + 1.0f;
    m_harness->step(1);
    ASSERT_TRUE(headless.skillOffered());
    EXPECT_TRUE(headless.pressControl(FyMatchControl::Skill));
    EXPECT_FALSE(one->getSuperHit()) << "a menu button acts when let go";
    EXPECT_TRUE(headless.releaseControl(FyMatchControl::Skill));
    EXPECT_TRUE(one->getSuperHit());
    EXPECT_FALSE(headless.skillOffered());
    EXPECT_FALSE(headless.pressControl(FyMatchControl::Skill)) << "armed: the button is gone";
}

// The bot on a match with no screen: its presses act on the frames they act on the screen, so a
// seeded bot match (its clock started where the seed says, as a simulation starts it) ends
// the same with no screen and on the screen: the same summary line and state. Some of these
// seeds offer the gift box, which the bot opens and closes as on the screen.
struct BotMatchCase {
    const char* name;
    long seed;
    bool human;  // the human-like bot (FyBotSkill), else the perfect one
    int opponent;
    int giftBoxes;  // offered in the match (its clock's draw)
};

void PrintTo(const BotMatchCase& c, std::ostream* os) {
    *os << c.name;
}

class HeadlessBotMatchTest : public MatchTest, public ::testing::WithParamInterface<BotMatchCase> {
protected:
    FyAutoplayBot* makeBot(FyAutoplayBot* bot) {
        if (bot && GetParam().human) {
            FyBotSkill::Settings skill;
            skill.seed = static_cast<uint64_t>(GetParam().seed);
            bot->setSkill(std::make_unique<FyBotSkill>(skill));
        }
        return bot;
    }
};

TEST_P(HeadlessBotMatchTest, PlaysTheSameMatchAsOnTheScreen) {
    const long kSeed = GetParam().seed;
    constexpr int kLimit = 60000;
    FyPublicData::getInstance()->setCheckedEquip(false, FyEquipTypeHero, GetParam().opponent);
    FyGameScene::preloadResources();
    m_harness->clock().set(engine::ManualClock::startOfSeed(kSeed));
    srand48(kSeed);
    std::string headlessLine;
    uint64_t headlessState = 0;
    int giftBoxes = 0;
    int superHits = 0;
    {
        FyHeadlessMatch headless;
        ASSERT_TRUE(headless.start(nullptr, kWidth, kHeight));
        FyAutoplayBot* bot = makeBot(FyAutoplayBot::create(&headless));
        ASSERT_NE(bot, nullptr);
        headless.root()->addChild(bot);
        bool wasOpen = false;
        for (int frame = 0; frame < kLimit && !headless.isOver(); ++frame) {
            m_harness->step(1);
            if (headless.giftBoxOpen() && !wasOpen) ++giftBoxes;
            wasOpen = headless.giftBoxOpen();
        }
        ASSERT_TRUE(headless.isOver());
        headlessLine = headless.summary().toJson();
        headlessState = headless.checksum();
        superHits = headless.summary().superHits;
    }
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), nullptr) << "no screen was made";

    m_harness.reset();
    if (gbox2d::GB2Engine::hasInstance()) gbox2d::GB2Engine::sharedInstance()->deleteME();
    m_harness = std::make_unique<engine::testing::Harness>(engine::Size(kWidth, kHeight));
    m_harness->clock().set(engine::ManualClock::startOfSeed(kSeed));
    srand48(kSeed);
    FyGameScene::preloadResources();
    engine::Scene* scene = FyGameScene::createScene();
    ASSERT_NE(scene, nullptr);
    m_match = FyGameScene::fromScene(scene);
    FyAutoplayBot* bot = makeBot(FyAutoplayBot::create(m_match));
    ASSERT_NE(bot, nullptr);
    m_match->addChild(bot);
    const ScreenEnd end = playOnScreen(*m_harness, scene, m_match, kLimit);
    ASSERT_TRUE(m_match->isMatchOver());
    const std::string& screenLine = end.line;
    const uint64_t screenState = end.state;
    std::cout << "headless: " << headlessLine << " (gift boxes " << giftBoxes << ", player 1's super hits "
              << superHits << ")\nscreen:   " << screenLine << "\n";
    EXPECT_EQ(headlessLine, screenLine);
    EXPECT_EQ(headlessState, screenState);
    EXPECT_EQ(giftBoxes, GetParam().giftBoxes);
    EXPECT_GT(superHits, 0) << "player 1 armed its skill";
}

INSTANTIATE_TEST_SUITE_P(Bots, HeadlessBotMatchTest,
                         ::testing::Values(BotMatchCase{"PerfectSeed1Opponent0", 1, false, 0, 0},
                                           BotMatchCase{"PerfectSeed2Opponent4", 2, false, 4, 1},
                                           BotMatchCase{"PerfectSeed3Opponent9", 3, false, 9, 1},
                                           BotMatchCase{"HumanSeed1Opponent0", 1, true, 0, 0},
                                           BotMatchCase{"HumanSeed2Opponent4", 2, true, 4, 1},
                                           BotMatchCase{"HumanSeed3Opponent9", 3, true, 9, 1},
                                           BotMatchCase{"HumanSeed6Opponent9", 6, true, 9, 0}),
                         [](const ::testing::TestParamInfo<BotMatchCase>& info) { return info.param.name; });

}  // namespace
}  // namespace match_test
