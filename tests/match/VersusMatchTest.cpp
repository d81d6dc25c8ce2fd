// Two people at one keyboard: a whole match played by two scripted players through the real key
// path (the harness's keys, the dispatcher, the input router with the default split), side 2
// without any of the computer's rules, and a versus match that pays and counts nothing.
#include <SDL.h>

#include <cmath>
#include <functional>
#include <vector>

#include "MatchTestSupport.h"
#include "data/FyVersusSetup.h"
#include "engine/platform/SdlInput.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/MenuItemSprite.h"
#include "engine/scene/Sprite.h"
#include "match/FyGameButton.h"
#include "match/FyGameButtonPad.h"
#include "match/FyVersusPlayer2.h"
#include "match/FyVersusResultLayer.h"
#include "support/VersusKeyboardPlayer.h"

namespace match_test {
namespace {

using engine::KeyCode;

using test_support::KeyboardPlayer;
using test_support::Keys;
using test_support::kPlayer1Keys;
using test_support::kPlayer2Keys;

// Both sides hit and scored, every round went to five, and one side won two rounds.
void expectBothSidesPlayedAWholeMatch(const FyMatchSummary& result) {
    EXPECT_GT(result.hits[0], 5);
    EXPECT_GT(result.hits[1], 5);
    int points1 = 0, points2 = 0;
    for (const auto& round : result.points) {
        EXPECT_TRUE((round[0] == 5) != (round[1] == 5)) << round[0] << ":" << round[1];
        points1 += round[0];
        points2 += round[1];
    }
    EXPECT_GT(points1, 0);
    EXPECT_GT(points2, 0);
    ASSERT_TRUE(result.winner == 1 || result.winner == 2);
    EXPECT_EQ(result.rounds[result.winner - 1], 2);
}

class VersusMatchTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        FyVersusSetup::next().versus = true;
    }
    void TearDown() override {
        FyVersusSetup::reset();
        MatchTest::TearDown();
    }
    FyVersusResultLayer* versusResult() const {
        for (engine::Node* child : m_match->getChildren()) {
            if (auto* layer = dynamic_cast<FyVersusResultLayer*>(child)) return layer;
        }
        return nullptr;
    }
};

TEST_F(VersusMatchTest, TwoPlayersAtOneKeyboardPlayAWholeMatchThatPaysNothing) {
    srand48(5);
    // What a match against the computer pays or counts; a versus match must leave it all.
    FyPrefs::write(FyPrefs::kIsNewerTutorial, true);
    FyPublicData::getInstance()->setGold(1000);
    const FyPrefs::IntKey counted[] = {
        FyPrefs::kJumpToHitCount, FyPrefs::kSkillToHitCount, FyPrefs::kWinBallCount, FyPrefs::kLoseBallCount,
        FyPrefs::kScoreCount,     FyPrefs::kUnlock1,         FyPrefs::kUnlock2,      FyPrefs::kCoinsCount};
    std::vector<int> before;
    for (const FyPrefs::IntKey& key : counted) before.push_back(readInt(key));
    const int completedTasks = FyPublicData::getInstance()->getCompletedTaskCount();

    startMatch(false);
    EXPECT_EQ(m_match->getTurntableButton(), nullptr);
    EXPECT_EQ(m_match->getTaskButton(), nullptr);
    KeyboardPlayer one(1, kPlayer1Keys, 3);
    KeyboardPlayer two(2, kPlayer2Keys, 4);
    for (int frame = 0; frame < 40000 && !m_match->isMatchOver(); ++frame) {
        one.frame(*m_harness, m_match);
        two.frame(*m_harness, m_match);
        m_harness->step(1);
        ASSERT_FALSE(m_match->isTutorial()) << "two people start at the real match";
    }
    one.stop(*m_harness);
    two.stop(*m_harness);
    ASSERT_TRUE(m_match->isMatchOver());
    const FyMatchSummary& result = m_match->getSummary();
    // Both hit and both scored; best of three, first to five.
    ASSERT_NO_FATAL_FAILURE(expectBothSidesPlayedAWholeMatch(result));

    // The versus result, its record, and nothing else.
    m_harness->step(2);
    FyVersusResultLayer* shown = versusResult();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getWinner(), result.winner - 1);
    EXPECT_EQ(FyVersusRecord::wins(result.winner - 1), 1);
    EXPECT_EQ(FyVersusRecord::wins(2 - result.winner), 0);
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(readInt(counted[i]), before[i]) << counted[i].name;
    EXPECT_EQ(FyPublicData::getInstance()->getGold(), 1000);
    EXPECT_EQ(FyPublicData::getInstance()->getCompletedTaskCount(), completedTasks);
    EXPECT_TRUE(FyPrefs::read(FyPrefs::kIsNewerTutorial))
        << "the tutorial still waits for a match against the computer";
    for (int tag : {FyGameScene::kTagResultLayer, FyGameScene::kTagUnlockLayer, FyGameScene::kTagRateLayer,
                    FyGameScene::kTagGiftBoxLayer, FyGameScene::kTagTurntableLayer}) {
        EXPECT_EQ(m_match->getChildByTag(tag), nullptr) << tag;
    }

    // Rematch: the same two people again, in a new match.
    int made = 0;
    FyGameScene::setMadeHook([&made](FyGameScene*) { ++made; });
    engine::MenuItem* rematch = shown->getRematchItem();
    m_harness->tap(rematch->convertToWorldSpace(
        engine::Vec2(rematch->getContentSize().width / 2, rematch->getContentSize().height / 2)));
    framesUntil([&] { return made == 1; }, 900);
    FyGameScene::setMadeHook(nullptr);
    ASSERT_EQ(made, 1);
    m_harness->step(2);
    m_match = FyGameScene::fromScene(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(m_match, nullptr);
    EXPECT_FALSE(m_match->isMatchOver());
    EXPECT_NE(m_match->getVersus(), nullptr);
}

// Two controllers, one a side, through the real path: virtual SDL controllers, SDL's events into
// the platform's input, the dispatcher with each button's controller number, the match's router.
TEST_F(VersusMatchTest, TwoPlayersWithAControllerEachPlayAWholeMatchThatPaysNothing) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    srand48(5);
    FyPublicData::getInstance()->setGold(1000);
    const int coinsCount = readInt(FyPrefs::kCoinsCount);
    const int completedTasks = FyPublicData::getInstance()->getCompletedTaskCount();
    {
        engine::SdlInput input;
        auto pump = [&input] {
            SDL_JoystickUpdate();
            SDL_Event event;
            while (SDL_PollEvent(&event)) input.handleEvent(event);
        };
        std::vector<int> devices;
        std::vector<SDL_Joystick*> pads;
        for (int k = 0; k < 2; ++k) {
            const int device = SDL_JoystickAttachVirtual(
                SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
            ASSERT_GE(device, 0) << SDL_GetError();
            pump();
            devices.push_back(device);
            pads.push_back(SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device)));
        }
        auto fingersOf = [&](int pad) {
            return [&, pad](KeyCode key, bool down) {
                const SDL_GameControllerButton button =
                    key == KeyCode::GamepadLeft    ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                    : key == KeyCode::GamepadRight ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT
                                                   : SDL_CONTROLLER_BUTTON_X;
                SDL_JoystickSetVirtualButton(pads[static_cast<size_t>(pad)], button, down ? 1 : 0);
                pump();
            };
        };
        // The match is made with both plugged in: the first is player 1's, the second player 2's.
        startMatch(false);
        constexpr Keys kPad{KeyCode::GamepadLeft, KeyCode::GamepadRight, KeyCode::GamepadA, KeyCode::GamepadX,
                            KeyCode::GamepadY};
        KeyboardPlayer one(1, kPad, 3, fingersOf(0));
        KeyboardPlayer two(2, kPad, 4, fingersOf(1));
        for (int frame = 0; frame < 40000 && !m_match->isMatchOver(); ++frame) {
            one.frame(*m_harness, m_match);
            two.frame(*m_harness, m_match);
            m_harness->step(1);
        }
        one.stop(*m_harness);
        two.stop(*m_harness);
        for (const int device : devices) SDL_JoystickDetachVirtual(device);
        pump();
        input.closeControllers();
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    ASSERT_TRUE(m_match->isMatchOver());
    const FyMatchSummary& result = m_match->getSummary();
    // Both hit and both scored; best of three, first to five.
    ASSERT_NO_FATAL_FAILURE(expectBothSidesPlayedAWholeMatch(result));
    m_harness->step(2);
    ASSERT_NE(versusResult(), nullptr);
    EXPECT_EQ(FyVersusRecord::wins(result.winner - 1), 1);
    EXPECT_EQ(FyPublicData::getInstance()->getGold(), 1000);
    EXPECT_EQ(readInt(FyPrefs::kCoinsCount), coinsCount);
    EXPECT_EQ(FyPublicData::getInstance()->getCompletedTaskCount(), completedTasks);
    EXPECT_EQ(m_match->getChildByTag(FyGameScene::kTagResultLayer), nullptr);
}

TEST_F(VersusMatchTest, AutoplayPlaysSideOneOnlyAndSideTwoKeepsItsServe) {
    srand48(11);
    FyVersusSetup::next().autoplaySide1 = true;
    startMatch();
    addBot();
    for (int frame = 0; frame < 20000 && m_match->getRoundsWon1() == 0; ++frame) m_harness->step(1);
    ASSERT_EQ(m_match->getRoundsWon1(), 1);
    EXPECT_GT(m_match->getSummary().hits[0], 0);
    EXPECT_EQ(m_match->getSummary().hits[1], 0);
    framesUntil([&] { return m_match->getButtonPad()->getEnabled(); }, 600);
    m_harness->step(300);
    EXPECT_EQ(m_match->getBallStatus(), 1) << "the bot served or hit for player 2";
    EXPECT_EQ(m_match->getSummary().hits[1], 0);
}

TEST_F(VersusMatchTest, AnIdleSecondPlayerNeverHitsAndServesOnlyOnItsSwing) {
    srand48(7);
    startMatch();
    KeyboardPlayer one(1, kPlayer1Keys, 1000);
    const float startX = x2();
    // Player 1 plays; nobody touches player 2's keys. The computer would walk, jump and return.
    for (int frame = 0; frame < 20000 && m_match->getRoundsWon1() == 0; ++frame) {
        one.frame(*m_harness, m_match);
        m_harness->step(1);
    }
    one.stop(*m_harness);
    ASSERT_EQ(m_match->getRoundsWon1(), 1);
    EXPECT_EQ(m_match->getSummary().hits[1], 0);
    EXPECT_EQ(m_match->getAIHitTries(), 0);
    EXPECT_NEAR(x2(), startX, 1.0f) << "player 2 walked by itself";

    // Round 2 is player 2's serve: it waits for its person however long.
    framesUntil([&] { return m_match->getButtonPad()->getEnabled(); }, 600);
    m_harness->step(300);
    ASSERT_EQ(m_match->getBallStatus(), 1);
    EXPECT_EQ(m_match->getSummary().hits[1], 0);
    // Walks where it likes to serve, and serves on its swing key.
    m_harness->pressKey(KeyCode::Right);
    m_harness->step(20);
    m_harness->releaseKey(KeyCode::Right);
    EXPECT_GT(x2(), startX + 20.0f);
    m_harness->pressKey(KeyCode::RightCtrl);
    m_harness->step(1);
    m_harness->releaseKey(KeyCode::RightCtrl);
    framesUntil([&] { return m_match->getSummary().hits[1] == 1; }, 60);
    EXPECT_EQ(m_match->getBallStatus(), 2);
    EXPECT_EQ(m_match->getSummary().hits[1], 1);
}

// On a touch screen: player 1's four buttons on the left half, player 2's on the right half, and a
// finger on either side's button moves that side only.
TEST_F(VersusMatchTest, OnATouchScreenEachSidesButtonsAreOnItsOwnHalf) {
    startMatch();
    framesUntil([&] { return m_match->getButtonPad()->getEnabled(); }, 600);
    FyGameButtonPad* pad = m_match->getButtonPad();
    const float half = engine::Director::getInstance()->getWinSize().width / 2;
    engine::Vec2 rightOf[2];
    int count[2] = {0, 0};
    for (engine::Node* child : pad->getChildren()) {
        auto* button = dynamic_cast<FyGameButton*>(child);
        if (!button) continue;
        const int side = pad->isSecondSide(button) ? 1 : 0;
        const engine::Size size = button->getContentSize();
        const float left = button->convertToWorldSpace(engine::Vec2(0, 0)).x;
        const float right = button->convertToWorldSpace(engine::Vec2(size.width, 0)).x;
        if (side == 0) {
            EXPECT_LT(right, half) << "player 1's button reaches into the right half";
        } else {
            EXPECT_GT(left, half) << "player 2's button reaches into the left half";
        }
        if (button->getButtonType() == BTN_RIGHT)
            rightOf[side] = button->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
        ++count[side];
    }
    EXPECT_EQ(count[0], 4);
    EXPECT_EQ(count[1], 4);
    engine::MenuItem* skill = m_match->getSkillButton();
    ASSERT_NE(skill, nullptr);
    EXPECT_LT(skill->convertToWorldSpace(engine::Vec2(skill->getContentSize().width, 0)).x, half)
        << "player 1's skill button is on player 2's half";

    auto x1 = [&] { return m_match->getPlayer1()->getVisualNode()->getPosition().x; };
    for (int side = 1; side >= 0; --side) {
        SCOPED_TRACE(side);
        const float before1 = x1(), before2 = x2();
        m_harness->touchDown(rightOf[side]);
        m_harness->step(20);
        m_harness->touchUp(rightOf[side]);
        m_harness->step(1);
        EXPECT_GT(side == 1 ? x2() : x1(), (side == 1 ? before2 : before1) + 20.0f);
        EXPECT_NEAR(side == 1 ? x1() : x2(), side == 1 ? before1 : before2, 1.0f);
    }
}

// The middle of a button (or any node) on the screen.
engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

FyGameButton* buttonOf(FyGameButtonPad* pad, int side, ButtonType type) {
    for (engine::Node* child : pad->getChildren()) {
        auto* button = dynamic_cast<FyGameButton*>(child);
        if (button && button->getButtonType() == type && pad->isSecondSide(button) == (side == 1))
            return button;
    }
    return nullptr;
}

// Two fingers at once, one on each half; and a finger belongs to the half it came down on, however
// far it slides.
TEST_F(VersusMatchTest, EachHalfOfATouchScreenPlaysItsOwnSideWithBothFingersAtOnce) {
    startMatch();
    framesUntil([&] { return pad()->getEnabled(); }, 600);
    const engine::Vec2 right1 = centreOf(buttonOf(pad(), 0, BTN_RIGHT));
    const engine::Vec2 left2 = centreOf(buttonOf(pad(), 1, BTN_LEFT));

    float from1 = x1(), from2 = x2();
    m_harness->multiTouchDown({{0, right1}, {1, left2}});
    m_harness->step(20);
    m_harness->multiTouchUp({{0, right1}, {1, left2}});
    m_harness->step(1);
    EXPECT_GT(x1(), from1 + 20.0f) << "player 1's finger";
    EXPECT_LT(x2(), from2 - 20.0f) << "player 2's finger, at the same time";

    // Player 1's finger slides over the net onto player 2's left button: player 1 lets go and
    // player 2 is not pressed.
    m_harness->touchDown(right1, 0);
    m_harness->step(5);
    for (float t = 0.25f; t <= 1.0f; t += 0.25f) {
        m_harness->touchMove(right1 + (left2 - right1) * t, 0);
        m_harness->step(1);
    }
    m_harness->step(2);
    from1 = x1();
    from2 = x2();
    m_harness->step(15);
    EXPECT_NEAR(x1(), from1, 1.0f) << "player 1 still walks after its finger left its button";
    EXPECT_NEAR(x2(), from2, 1.0f) << "player 1's finger pressed player 2's button";
    m_harness->touchUp(left2, 0);
    m_harness->step(1);

    // A finger that came down on the right half presses none of player 1's buttons.
    const engine::Vec2 blank2(kWidth * 0.75f, 420.0f);
    m_harness->touchDown(blank2, 3);
    m_harness->touchMove(right1, 3);
    from1 = x1();
    m_harness->step(15);
    EXPECT_NEAR(x1(), from1, 1.0f) << "a finger from player 2's half walked player 1";
    m_harness->touchUp(right1, 3);
}

// One player by touch, the other by keys: the keys hide no button once a finger has played, so
// the touching player's next press is a press.
TEST_F(VersusMatchTest, KeysOfOnePlayerDoNotHideTheButtonsTheOtherPlaysByTouch) {
    startMatch();
    framesUntil([&] { return pad()->getEnabled(); }, 600);
    const engine::Vec2 right1 = centreOf(buttonOf(pad(), 0, BTN_RIGHT));
    m_harness->tap(right1);
    m_harness->step(1);
    m_harness->pressKey(engine::KeyCode::Left);  // player 2's key
    m_harness->step(10);
    m_harness->releaseKey(engine::KeyCode::Left);
    m_harness->step(1);
    EXPECT_FALSE(pad()->isHiddenForKeys());
    const float from1 = x1();
    m_harness->touchDown(right1);
    m_harness->step(20);
    m_harness->touchUp(right1);
    m_harness->step(1);
    EXPECT_GT(x1(), from1 + 20.0f) << "player 1's touch after player 2's keys";
}

// Player 2's skill button: the same picture and rules as player 1's, on its own half; both
// players press theirs at once.
TEST_F(VersusMatchTest, PlayerTwosSkillButtonShowsWithAFullMeterOnItsHalfAndArmsItsSuperHit) {
    startMatch();
    framesUntil([&] { return pad()->getEnabled(); }, 600);
    engine::MenuItem* skill1 = m_match->getSkillButton();
    engine::MenuItem* skill2 = m_match->getVersus()->getSkillButton();
    ASSERT_NE(skill1, nullptr);
    ASSERT_NE(skill2, nullptr);
    EXPECT_FALSE(skill2->isVisible());
    player2()->m_fPowerValue = FyCourt::kFullPower - 1.0f;
    m_harness->step(2);
    EXPECT_FALSE(skill2->isVisible()) << "shown below a full meter";
    m_harness->tap(centreOf(skill2));
    m_harness->step(1);
    EXPECT_FALSE(player2()->getSuperHit());

    player1()->m_fPowerValue = FyCourt::kFullPower + 1.0f;
    player2()->m_fPowerValue = FyCourt::kFullPower + 1.0f;
    m_harness->step(2);
    ASSERT_TRUE(skill1->isVisible());
    ASSERT_TRUE(skill2->isVisible());
    const float half = kWidth / 2;
    EXPECT_GT(skill2->convertToWorldSpace(engine::Vec2(0, 0)).x, half)
        << "player 2's skill button on player 1's half";
    const engine::Size size2 = skill2->getContentSize();
    const engine::Size size1 = skill1->getContentSize();
    EXPECT_EQ(size1.width, size2.width) << "not player 1's picture";
    EXPECT_EQ(size1.height, size2.height);

    const engine::Vec2 at1 = centreOf(skill1), at2 = centreOf(skill2);
    m_harness->multiTouchDown({{0, at1}, {1, at2}});
    m_harness->step(1);
    m_harness->multiTouchUp({{0, at1}, {1, at2}});
    m_harness->step(1);
    EXPECT_TRUE(player1()->getSuperHit());
    EXPECT_TRUE(player2()->getSuperHit());
    EXPECT_FALSE(skill2->isVisible()) << "still shown once armed";
}

// Player 2's jump button is there only when its jump does something; player 1's auto mode
// moves player 1's jump button within player 1's half.
TEST_F(VersusMatchTest, PlayerTwosJumpButtonWaitsForPlayOneServeAndAutoModeKeepsPlayerOnesHalf) {
    startMatch();
    framesUntil([&] { return pad()->getEnabled(); }, 600);
    ASSERT_EQ(m_match->getBallStatus(), 0);
    engine::Node* jump2 = m_match->getVersus()->getJumpButton();
    ASSERT_NE(jump2, nullptr);
    m_harness->step(1);
    EXPECT_FALSE(jump2->isVisible()) << "player 2's jump button while player 1 serves";
    serveByPlayer1();
    m_harness->step(1);
    EXPECT_TRUE(jump2->isVisible());

    const float half = kWidth / 2;
    engine::Node* toggle = m_harness->findByTag(FyGameScene::kTagAutoToggle);
    ASSERT_NE(toggle, nullptr);
    engine::Node* jump1 = pad()->getChildByTag(FyGameScene::kTagJumpButton);
    for (int turn = 0; turn < 2; ++turn) {
        SCOPED_TRACE(turn);
        m_harness->tap(centreOf(toggle));
        m_harness->step(1);
        EXPECT_EQ(m_match->isAutoMode(), turn == 0);
        const engine::Size size = jump1->getContentSize();
        EXPECT_LT(jump1->convertToWorldSpace(engine::Vec2(size.width, 0)).x, half)
            << "player 1's jump button went to player 2's half";
        EXPECT_GT(jump1->convertToWorldSpace(engine::Vec2(0, 0)).x, 0.0f);
    }
}

// How many sprites of the running scene show the frame of that name.
int shown(engine::testing::Harness& harness, const char* name) {
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) return 0;
    return static_cast<int>(harness
                                .findAll([&](engine::Node* n) {
                                    auto* sprite = dynamic_cast<engine::Sprite*>(n);
                                    return sprite && sprite->isFrameDisplayed(frame);
                                })
                                .size());
}

// Two people at the screen: a point's banner says which player scored, nobody is "you" and
// player 2, a person, does not taunt.
TEST_F(VersusMatchTest, ThePointsBannerNamesThePlayerWhoScoredAndNoTextSpeaksForTheComputer) {
    for (bool chinese : {false, true}) {
        SCOPED_TRACE(chinese ? "zh" : "en");
        engine::setLanguageOverride(chinese ? engine::LanguageType::Chinese : engine::LanguageType::English);
        FyInterNational::instance()->setFileHead(chinese ? "cn_" : "en_");
        FyPrefs::write(FyPrefs::kFirstStartGame, true);
        startMatch(false);
        m_harness->step(1);
        const char* const me = chinese ? "1player_cn.png" : "1player.png";
        EXPECT_EQ(shown(*m_harness, me), 0) << "player 1 marked as the one person";
        EXPECT_EQ(shown(*m_harness, "dialog1.png"), 1) << "player 2 taunts, or player 1 does not";
        EXPECT_EQ(shown(*m_harness, "tipA.png"), 0) << "the first-play tip of a match against the computer";
        EXPECT_TRUE(FyPrefs::read(FyPrefs::kFirstStartGame)) << "the tip is kept for that match";
        m_harness->step(kBannerFrames);
        framesUntil([&] { return pad()->getEnabled(); }, 600);

        const char* const banners[2] = {chinese ? "win1p_cn.png" : "win1p.png",
                                        chinese ? "win2p_cn.png" : "win2p.png"};
        for (int scorer = 0; scorer < 2; ++scorer) {
            SCOPED_TRACE(scorer);
            framesUntil([&] { return pad()->getEnabled() && m_match->getBallStatus() == 0; }, 600);
            // The last banner gone.
            framesUntil([&] { return shown(*m_harness, banners[0]) == 0; }, 300);
            serveByPlayer1();
            // Down on the other side's half.
            placeBall(scorer == 0 ? kWidth * 0.8f : kWidth * 0.2f, 300.0f, 0.0f, -5.0f);
            ASSERT_LT(framesUntil([&] { return m_match->isPointOver(); }, 300), 300);
            m_harness->step(1);
            EXPECT_EQ(shown(*m_harness, banners[scorer]), 1);
            EXPECT_EQ(shown(*m_harness, banners[1 - scorer]), 0);
            for (const char* single : {"win.png", "lose.png", "win_cn.png", "lose_cn.png"})
                EXPECT_EQ(shown(*m_harness, single), 0) << single;
        }
        EXPECT_EQ(m_match->getPoints1(), 1);
        EXPECT_EQ(m_match->getPoints2(), 1);
    }
}

TEST_F(VersusMatchTest, PlayerTwosSkillKeyArmsItsSuperHitOnlyWithAFullMeterAndItsHandsFollowAReversal) {
    startMatch();
    FyGamePlayer* two = player2();
    // Full meters arm nothing by themselves for a person.
    two->m_fPowerValue = FyCourt::kFullPower + 1.0f;
    m_harness->step(2);
    EXPECT_FALSE(two->getSuperHit());
    two->m_fPowerValue = FyCourt::kFullPower - 10.0f;
    m_harness->pressKey(KeyCode::RightShift);
    m_harness->step(1);
    m_harness->releaseKey(KeyCode::RightShift);
    m_harness->step(1);
    EXPECT_FALSE(two->getSuperHit()) << "armed without a full meter";
    two->m_fPowerValue = FyCourt::kFullPower;
    m_harness->pressKey(KeyCode::RightShift);
    m_harness->step(1);
    m_harness->releaseKey(KeyCode::RightShift);
    m_harness->step(1);
    EXPECT_TRUE(two->getSuperHit());
    EXPECT_FALSE(player1()->getSuperHit()) << "player 2's skill key is not player 1's";

    // Player 1's reversal skill: player 2's left key walks it right.
    for (bool reversed : {false, true}) {
        two->setHandReverse(reversed);
        const float from = x2();
        m_harness->pressKey(KeyCode::Left);
        m_harness->step(10);
        m_harness->releaseKey(KeyCode::Left);
        m_harness->step(1);
        if (reversed) {
            EXPECT_GT(x2(), from + 5.0f);
        } else {
            EXPECT_LT(x2(), from - 5.0f);
        }
    }
}

}  // namespace
}  // namespace match_test
