// The pad under several fingers, and the same cases through keys and a controller's buttons:
// every source presses the same buttons under the same rules.
#include <algorithm>

#include "MatchTestSupport.h"
#include "engine/runtime/KeyCode.h"
#include "engine/scene/MenuItem.h"
#include "match/FyMatch.h"

namespace match_test {
namespace {

using engine::KeyCode;
using engine::Vec2;

// Every case starts from a match already running with the pad enabled, so a refused press comes
// from the rule under test and not from the round's start. Input goes in through m_harness and is
// applied either by read(), which lets no frame pass, or by step(), which also moves the players.
// In the checks getMoveDir() is 0 for standing, 1 for left and 2 for right.
class ButtonPadTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        startMatch();
        // A fatal failure in SetUp keeps the test body from running, so a match that came up with
        // its pad off is reported here and not as a string of odd movement failures.
        ASSERT_TRUE(pad()->getEnabled());
    }
    // The four helpers look the button up again on each call and store nothing, so they can be
    // used after a test has changed the pad's layout.
    Vec2 left() const { return buttonCentre(FyGameScene::kTagLeftButton); }
    Vec2 right() const { return buttonCentre(FyGameScene::kTagRightButton); }
    Vec2 jump() const { return buttonCentre(FyGameScene::kTagJumpButton); }
    Vec2 swing() const { return buttonCentre(FyGameScene::kTagSwingButton); }
    // The match's read point, without the rest of a frame: what the sources wrote acts now.
    void read() { m_match->readInputs(); }
};

// Finger 1 walks while finger 2 taps, and the ids are what keep them apart. Ten frames pass first
// so that x1() has really moved by the last check; the swing is then applied by read() alone, so
// its flag is checked before another frame runs.
TEST_F(ButtonPadTest, HoldingLeftWhileTappingSwingMovesAndSwings) {
    const float start = x1();
    m_harness->touchDown(left(), 1);
    m_harness->step(10);
    EXPECT_EQ(m_match->getMoveDir(), 1);
    m_harness->touchDown(swing(), 2);
    read();
    EXPECT_TRUE(player1()->m_bSwinging);
    EXPECT_EQ(m_match->getBallStatus(), 2) << "the swing served";
    m_harness->touchUp(swing(), 2);
    m_harness->step(5);
    EXPECT_EQ(m_match->getMoveDir(), 1) << "lifting the swing finger keeps walking";
    m_harness->touchUp(left(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
    EXPECT_LT(x1(), start);
}

TEST_F(ButtonPadTest, SlidingFromLeftOntoRightReleasesLeftAndPressesRight) {
    m_harness->touchDown(left(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1);
    // Clearing the log leaves only the slide's own lines, so the order check below cannot match
    // the press that began the touch.
    m_log->clear();
    m_harness->touchMove(right(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 2);
    ASSERT_GE(m_log->lines().size(), 2u);
    EXPECT_TRUE(m_log->contains("on direction btn up 4"));
    EXPECT_TRUE(m_log->contains("on direction btn down 8"));
    const auto up = std::find_if(m_log->lines().begin(), m_log->lines().end(), [](const std::string& l) {
        return l.find("btn up 4") != std::string::npos;
    });
    const auto down = std::find_if(m_log->lines().begin(), m_log->lines().end(), [](const std::string& l) {
        return l.find("btn down 8") != std::string::npos;
    });
    // The iterators can be compared because lines() gives the same container each time. A missing
    // "up" line would leave up at end() and fail here; a missing "down" line would leave down at
    // end() and pass, which is why both texts are checked with contains() first.
    EXPECT_LT(up, down) << "release first, then press";
    EXPECT_TRUE(
        dynamic_cast<engine::MenuItem*>(pad()->getChildByTag(FyGameScene::kTagRightButton))->isSelected());
    EXPECT_FALSE(
        dynamic_cast<engine::MenuItem*>(pad()->getChildByTag(FyGameScene::kTagLeftButton))->isSelected());
}

TEST_F(ButtonPadTest, ATouchBeganOutsideEveryButtonPressesTheButtonItSlidesOnto) {
    m_harness->touchDown(Vec2(kWidth / 2, kHeight / 2), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
    m_harness->touchMove(right(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 2);
}

// A pad that is off freezes the match's direction instead of clearing it: the player is walking
// left (1), the finger lifts, and the direction is still 1. A new touch on the right button and a
// direct pressControl() are refused alike, the latter by returning false.
TEST_F(ButtonPadTest, ADisabledPadIgnoresTouchesReleasesIncluded) {
    m_harness->touchDown(left(), 1);
    read();
    ASSERT_EQ(m_match->getMoveDir(), 1);
    m_match->setGameButtonPadEnable(false);
    m_harness->touchUp(left(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1);
    m_harness->touchDown(right(), 2);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1);
    EXPECT_FALSE(m_match->pressControl(FyMatchControl::Right));
    EXPECT_EQ(m_match->getMoveDir(), 1);
}

// The first changeOptionMode() turns auto mode on and the second turns it off. The jump button
// goes from 0.625 of the width to 0.125 and back, and while the mode is on both the touch and the
// direct press of Left are refused.
TEST_F(ButtonPadTest, AutoModeHidesTheDirectionsAndMovesTheJumpButton) {
    m_match->changeOptionMode();
    ASSERT_TRUE(m_match->isAutoMode());
    m_harness->touchDown(left(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
    EXPECT_FALSE(m_match->pressControl(FyMatchControl::Left));
    EXPECT_FLOAT_EQ(pad()->getChildByTag(FyGameScene::kTagJumpButton)->getPositionX(), kWidth * 0.125f);
    m_match->changeOptionMode();
    EXPECT_FLOAT_EQ(pad()->getChildByTag(FyGameScene::kTagJumpButton)->getPositionX(), kWidth * 0.625f);
    EXPECT_TRUE(pad()->getChildByTag(FyGameScene::kTagLeftButton)->isVisible());
}

TEST_F(ButtonPadTest, JumpButtonHiddenUntilTheServe) {
    EXPECT_FALSE(pad()->getChildByTag(FyGameScene::kTagJumpButton)->isVisible());
    EXPECT_FALSE(m_match->pressControl(FyMatchControl::Jump));
    serveByPlayer1();
    EXPECT_TRUE(pad()->getChildByTag(FyGameScene::kTagJumpButton)->isVisible());
}

// --- keys and controller -------------------------------------------------------------------

struct KeySet {
    // Becomes the last part of the generated test name, so it must be unique within a suite and
    // hold only letters, digits or underscores, as GoogleTest requires.
    const char* name;
    KeyCode left, right, swing;
};

// Inherits the started match from ButtonPadTest and adds the key set. Only the TEST_P cases run
// once per set; the touch cases of the base fixture are not repeated for it.
class KeysTest : public ButtonPadTest, public ::testing::WithParamInterface<KeySet> {};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeySet. Without it a failing case would print the parameter as raw bytes.
void PrintTo(const KeySet& k, std::ostream* os) {
    *os << k.name;
}

TEST_P(KeysTest, HoldingADirectionKeyWhileTappingSwingMovesAndSwings) {
    const KeySet& k = GetParam();
    const float start = x1();
    m_harness->pressKey(k.left);
    m_harness->step(10);
    EXPECT_EQ(m_match->getMoveDir(), 1);
    m_harness->pressKey(k.swing);
    read();
    EXPECT_TRUE(player1()->m_bSwinging);
    m_harness->releaseKey(k.swing);
    m_harness->step(5);
    EXPECT_EQ(m_match->getMoveDir(), 1);
    m_harness->releaseKey(k.left);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
    EXPECT_LT(x1(), start);
}

// The held keys are followed step by step: left gives 1, adding right gives 2, letting right go
// falls back to 1. Then right goes down and left comes up before a single read(), so both changes
// are applied together and the result is 2.
TEST_P(KeysTest, TwoDirectionKeysAreTwoFingers) {
    const KeySet& k = GetParam();
    m_harness->pressKey(k.left);
    read();
    m_harness->pressKey(k.right);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 2) << "the later press wins";
    m_harness->releaseKey(k.right);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1) << "releasing it walks the way still held";
    m_harness->pressKey(k.right);
    m_harness->releaseKey(k.left);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 2) << "releasing the earlier keeps the later";
    EXPECT_TRUE(
        dynamic_cast<engine::MenuItem*>(pad()->getChildByTag(FyGameScene::kTagRightButton))->isSelected());
    m_harness->releaseKey(k.right);
    read();
    EXPECT_FALSE(
        dynamic_cast<engine::MenuItem*>(pad()->getChildByTag(FyGameScene::kTagRightButton))->isSelected());
}

// After the release no key is down, yet the direction stays 1, since a release is ignored by a
// disabled pad just as a press is.
TEST_P(KeysTest, KeysMeetTheDisabledPadAsFingersDo) {
    const KeySet& k = GetParam();
    m_harness->pressKey(k.left);
    read();
    m_match->setGameButtonPadEnable(false);
    m_harness->releaseKey(k.left);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1);
    m_harness->pressKey(k.right);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1);
}

TEST_P(KeysTest, RolloverWalksTheWayStillHeld) {
    const KeySet& k = GetParam();
    m_harness->pressKey(k.right);
    m_harness->step(10);
    // This local hides the fixture's right() helper for the rest of the test. It is the position
    // after ten frames of walking right, from which the walk left is measured.
    const float right = x1();
    m_harness->pressKey(k.left);
    m_harness->step(2);
    m_harness->releaseKey(k.right);
    m_harness->step(20);
    EXPECT_EQ(m_match->getMoveDir(), 1);
    EXPECT_LT(x1(), right - 10.0f) << "left is still held: the player walks left";
    m_harness->releaseKey(k.left);
    m_harness->step(1);
    EXPECT_EQ(m_match->getMoveDir(), 0);
}

// What is held is still tracked while the pad is off, but it is applied only once the pad is on.
// Left is swapped for right in the first gap, so the direction goes from 1 to 2 on enabling; right
// is let go in the second gap, so it goes from 2 to 0.
TEST_P(KeysTest, APadSwitchedOffAndOnAgainWalksTheWayThenHeld) {
    const KeySet& k = GetParam();
    m_harness->pressKey(k.left);
    read();
    m_match->setGameButtonPadEnable(false);
    m_harness->pressKey(k.right);
    m_harness->releaseKey(k.left);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1) << "nothing changes while the pad is off";
    m_match->setGameButtonPadEnable(true);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 2);
    m_match->setGameButtonPadEnable(false);
    m_harness->releaseKey(k.right);
    read();
    m_match->setGameButtonPadEnable(true);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0) << "let go while the pad was off: it stops";
}

// The keys are given in the order of KeySet's fields: left, right, swing. The lambda turns the
// name into the test's suffix, so a failure tells which device it came from.
INSTANTIATE_TEST_SUITE_P(Keys, KeysTest,
                         ::testing::Values(KeySet{"Arrows", KeyCode::Left, KeyCode::Right, KeyCode::J},
                                           KeySet{"Letters", KeyCode::A, KeyCode::D, KeyCode::Enter},
                                           KeySet{"Controller", KeyCode::GamepadLeft, KeyCode::GamepadRight,
                                                  KeyCode::GamepadX}),
                         [](const ::testing::TestParamInfo<KeySet>& info) { return info.param.name; });

// Keys held through the round's banner, while the pad is off.
class BannerKeysTest : public MatchTest, public ::testing::WithParamInterface<KeySet> {
protected:
    // startMatch(false) leaves the round's banner running, unlike the plain call in ButtonPadTest.
    // The assertion makes sure that keys pressed by a test really fall in the time when the pad is
    // off.
    void SetUp() override {
        MatchTest::SetUp();
        startMatch(false);
        m_harness->step(10);
        ASSERT_FALSE(pad()->getEnabled()) << "the banner shows";
    }
    // Counts over the whole log, which these tests never clear, so the expected values are running
    // totals: 0 before the round, 1 after the serve, 2 after the second press.
    int swings() const {
        return static_cast<int>(std::count_if(
            m_log->lines().begin(), m_log->lines().end(),
            [](const std::string& l) { return l.find("m_pGamePlayer1 swing") != std::string::npos; }));
    }
};

TEST_P(BannerKeysTest, ADirectionHeldThroughTheBannerWalksAtTheRoundStart) {
    const KeySet& k = GetParam();
    const float start = x1();
    m_harness->pressKey(k.right);
    // The wait stops on the frame that enables the pad, and 300 is its limit, so a result of 300
    // means that the pad never came on. The held key has not been applied at that moment, which is
    // why the position can still be compared with the start.
    const int frames = framesUntil([&] { return pad()->getEnabled(); }, 300);
    ASSERT_LT(frames, 300);
    EXPECT_FLOAT_EQ(x1(), start) << "no walking during the banner";
    m_harness->step(1);
    EXPECT_EQ(m_match->getMoveDir(), 2) << "on the first frame the pad allows it";
    m_harness->step(20);
    EXPECT_GT(x1(), start + 10.0f);
    m_harness->releaseKey(k.right);
}

// A swing held since the banner counts as one press when the pad comes on. Holding it for 120 more
// frames adds none; a release followed by a press adds one, even though both fall in the same
// frame.
TEST_P(BannerKeysTest, ASwingHeldThroughTheBannerServesOnce) {
    const KeySet& k = GetParam();
    m_harness->pressKey(k.swing);
    framesUntil([&] { return pad()->getEnabled(); }, 300);
    EXPECT_EQ(swings(), 0);
    m_harness->step(2);
    EXPECT_EQ(m_match->getBallStatus(), 2) << "served at the round start, as a tap would";
    EXPECT_EQ(swings(), 1);
    m_harness->step(120);
    EXPECT_EQ(swings(), 1) << "held, it swings once";
    m_harness->releaseKey(k.swing);
    m_harness->pressKey(k.swing);
    m_harness->step(1);
    EXPECT_EQ(swings(), 2) << "pressed again, it swings again";
    m_harness->releaseKey(k.swing);
}

// The key is up again before the pad comes on, so there is nothing held to apply at the round's
// start and the shuttlecock stays unserved.
TEST_P(BannerKeysTest, ASwingTappedDuringTheBannerIsNotKept) {
    const KeySet& k = GetParam();
    m_harness->pressKey(k.swing);
    m_harness->step(1);
    m_harness->releaseKey(k.swing);
    framesUntil([&] { return pad()->getEnabled(); }, 300);
    m_harness->step(5);
    EXPECT_EQ(m_match->getBallStatus(), 0) << "only a held key waits for the pad";
    EXPECT_EQ(swings(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, BannerKeysTest,
                         ::testing::Values(KeySet{"Arrows", KeyCode::Left, KeyCode::Right, KeyCode::J},
                                           KeySet{"Controller", KeyCode::GamepadLeft, KeyCode::GamepadRight,
                                                  KeyCode::GamepadX}),
                         [](const ::testing::TestParamInfo<KeySet>& info) { return info.param.name; });

// Each key is released and read before the next one, because a jump still held at the serve would
// act by itself once the shuttlecock is in play. After the serve only Space is tried.
TEST_F(ButtonPadTest, JumpKeysJumpOnlyWithTheShuttlecockInPlay) {
    for (KeyCode key : {KeyCode::Up, KeyCode::W, KeyCode::Space, KeyCode::GamepadA}) {
        m_harness->pressKey(key);
        read();
        m_harness->releaseKey(key);
        read();
        EXPECT_FALSE(player1()->m_bInAir);
    }
    serveByPlayer1();
    m_harness->step(30);
    m_harness->pressKey(KeyCode::Space);
    read();
    EXPECT_TRUE(player1()->m_bInAir);
    m_harness->releaseKey(KeyCode::Space);
}

TEST_F(ButtonPadTest, SkillKeyPressesTheSkillButtonOnlyWhenItShows) {
    for (KeyCode key : {KeyCode::K, KeyCode::Shift, KeyCode::GamepadY}) {
        m_harness->pressKey(key);
        read();
        m_harness->releaseKey(key);
        read();
        EXPECT_FALSE(player1()->getSuperHit());
    }
    serveByPlayer1();
    // The field is set directly, so the button does not show until a frame has run; the step below
    // must come before the visibility check.
    player1()->m_fPowerValue = 100.5f;
    m_harness->step(1);
    ASSERT_TRUE(m_match->getSkillButton()->isVisible());
    m_harness->pressKey(KeyCode::GamepadY);
    read();
    EXPECT_FALSE(player1()->getSuperHit()) << "a button acts when it is let go";
    m_harness->releaseKey(KeyCode::GamepadY);
    read();
    EXPECT_TRUE(player1()->getSuperHit());
    EXPECT_FALSE(m_match->getSkillButton()->isVisible());
}

// The serve is a J tap pressed and released within one frame while Space stays down. The waiting
// jump must then act without a new press, and after the landing 30 more frames show that the same
// hold does not start a second one.
TEST_F(ButtonPadTest, AHeldJumpActsOnceWhenTheShuttlecockIsInPlay) {
    m_harness->pressKey(KeyCode::Space);
    m_harness->step(5);
    EXPECT_FALSE(player1()->m_bInAir) << "no jump before the serve";
    m_harness->pressKey(KeyCode::J);
    m_harness->releaseKey(KeyCode::J);
    m_harness->step(3);
    ASSERT_EQ(m_match->getBallStatus(), 2);
    EXPECT_TRUE(player1()->m_bInAir) << "the jump held since before the serve acts now";
    framesUntil([&] { return !player1()->m_bInAir; }, 300);
    // framesUntil() also returns when its limit is reached, so the landing is confirmed before the
    // check for a second jump.
    ASSERT_FALSE(player1()->m_bInAir);
    m_harness->step(30);
    EXPECT_FALSE(player1()->m_bInAir) << "held, it jumps once";
    m_harness->releaseKey(KeyCode::Space);
}

// Each pass ends with the pad shown again by touch, so that the second key, the controller's, has
// something to hide. Letting a key go does not bring the buttons back, and the touch that does is
// used up by it: the finger must lift and come down again to walk.
TEST_F(ButtonPadTest, KeysHideTheMoveJumpAndSwingButtonsUntilATouch) {
    EXPECT_FALSE(pad()->isHiddenForKeys());
    for (KeyCode key : {KeyCode::Right, KeyCode::GamepadRight}) {
        m_harness->pressKey(key);
        m_harness->step(1);
        EXPECT_TRUE(pad()->isHiddenForKeys());
        EXPECT_EQ(m_match->getMoveDir(), 2) << "hidden, the keys still play";
        m_harness->releaseKey(key);
        m_harness->step(1);
        EXPECT_TRUE(pad()->isHiddenForKeys());
        EXPECT_TRUE(m_harness->findByTag(FyGameScene::kTagPauseButton)->isVisible())
            << "the pause button stays";
        m_harness->touchDown(left(), 1);
        m_harness->step(1);
        EXPECT_FALSE(pad()->isHiddenForKeys()) << "a touch shows them again";
        EXPECT_EQ(m_match->getMoveDir(), 0) << "the touch that shows them presses nothing";
        m_harness->touchUp(left(), 1);
        m_harness->touchDown(left(), 1);
        m_harness->step(1);
        EXPECT_EQ(m_match->getMoveDir(), 1) << "the next one does";
        m_harness->touchUp(left(), 1);
        m_harness->step(1);
    }
}

// The skill acts on release, so only the button's state at that moment matters. The key goes down
// while the button is hidden, the button appears two frames after the power is raised, and letting
// go then triggers the super hit.
TEST_F(ButtonPadTest, ASkillKeyHeldBeforeTheButtonShowsActsWhenLetGoAfterIt) {
    serveByPlayer1();
    m_harness->pressKey(KeyCode::K);
    m_harness->step(2);
    ASSERT_FALSE(m_match->getSkillButton()->isVisible());
    player1()->m_fPowerValue = 100.5f;
    m_harness->step(2);
    ASSERT_TRUE(m_match->getSkillButton()->isVisible());
    EXPECT_FALSE(player1()->getSuperHit());
    m_harness->releaseKey(KeyCode::K);
    read();
    EXPECT_TRUE(player1()->getSuperHit());
}

// The sources share one held state per button and do not keep a count. Letting the key go
// therefore stops the walk though the finger is still down, and lifting the finger later changes
// nothing.
TEST_F(ButtonPadTest, TouchAndKeyOnOneButtonAreTwoFingers) {
    m_harness->touchDown(left(), 1);
    read();
    m_harness->pressKey(KeyCode::Left);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 1);
    m_harness->releaseKey(KeyCode::Left);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
    m_harness->touchUp(left(), 1);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
}

// --- the read point ------------------------------------------------------------------------

TEST_F(ButtonPadTest, InputActsAtTheReadPointAndATapInsideOneFrameCountsOnce) {
    serveByPlayer1();
    m_harness->step(30);
    // Both calls come before any read, so the button is already up when the match looks. The swing
    // must come from the recorded press, not from whether the key is held.
    m_harness->pressKey(KeyCode::J);
    m_harness->releaseKey(KeyCode::J);
    EXPECT_FALSE(player1()->m_bSwinging) << "nothing acts before the match reads its input";
    read();
    EXPECT_TRUE(player1()->m_bSwinging) << "the press is latched";
    EXPECT_FLOAT_EQ(m_match->getHitWindow1(), FyCourt::kHitWindow1);
    read();
    EXPECT_FLOAT_EQ(m_match->getHitWindow1(), FyCourt::kHitWindow1) << "and read once";
}

// No read happens while the pad is off, so the release of Left has to be noted when it occurs.
// Otherwise letting go of Right would fall back to a Left nobody holds, giving 1 instead of 0.
TEST_F(ButtonPadTest, ADirectionLetGoWhileThePadWasOffIsNotWalkedBackTo) {
    m_harness->pressKey(KeyCode::Left);
    read();
    m_match->setGameButtonPadEnable(false);
    m_harness->releaseKey(KeyCode::Left);
    m_match->setGameButtonPadEnable(true);
    m_harness->pressKey(KeyCode::Right);
    read();
    ASSERT_EQ(m_match->getMoveDir(), 2);
    m_harness->releaseKey(KeyCode::Right);
    read();
    EXPECT_EQ(m_match->getMoveDir(), 0);
}

// Works on the input object alone, without a match. heldDirection() uses -1 for left and 1 for
// right, unlike getMoveDir(). The three presses and two releases make five edges, the last being
// the release of Right; forget() drops a held control without adding an edge.
TEST(MatchInputTest, HeldDirectionsAreASetWhoseLastPressWins) {
    FyMatchInput input;
    EXPECT_EQ(input.heldDirection(), 0);
    input.press(FyMatchControl::Right);
    input.press(FyMatchControl::Left);
    EXPECT_EQ(input.heldDirection(), -1);
    input.release(FyMatchControl::Left);
    EXPECT_EQ(input.heldDirection(), 1);
    input.press(FyMatchControl::Left);
    input.release(FyMatchControl::Right);
    EXPECT_EQ(input.heldDirection(), -1);
    input.forget(FyMatchControl::Left);
    EXPECT_EQ(input.heldDirection(), 0);
    ASSERT_EQ(input.edgeCount(), 5);
    EXPECT_EQ(input.edge(0).control, FyMatchControl::Right);
    EXPECT_FALSE(input.edge(4).pressed);
    input.clearEdges();
    EXPECT_EQ(input.edgeCount(), 0);
}

// A press of a control already held is still recorded as an edge, which is how repeated presses
// fill the storage. Of kMaxEdges + 5 presses the last five are only counted as dropped, and the
// control still reads as held.
TEST(MatchInputTest, PressesBeyondItsStorageAreDroppedNotWrittenPast) {
    FyMatchInput input;
    for (int i = 0; i < FyMatchInput::kMaxEdges + 5; ++i) input.press(FyMatchControl::Jump);
    EXPECT_EQ(input.edgeCount(), FyMatchInput::kMaxEdges);
    EXPECT_EQ(input.droppedEdges(), 5);
    EXPECT_TRUE(input.isHeld(FyMatchControl::Jump));
}

// A source that writes player 1's input itself (a peer's, a script's) is held to the pad's
// rules too: while the pad is off, a swing written there does not serve (between rounds it would
// put the shuttlecock in play at the kick-off place, under the floor, where it never lands).
TEST_F(ButtonPadTest, ASwingWrittenIntoTheInputWhileThePadIsOffDoesNotServe) {
    startMatch();
    ASSERT_EQ(m_match->getBallStatus(), FyBallHeldBy1);
    // Taken after startMatch(), so that the reference belongs to the match being tested.
    FyMatchInput& input = m_match->getInput(Side::Player1);
    m_match->setGameButtonPadEnable(false);
    input.press(FyMatchControl::Swing);
    input.release(FyMatchControl::Swing);
    // Whole frames run here so that the match meets the tap at its own read point while the pad is
    // still off, instead of finding it after the pad is enabled.
    m_harness->step(2);
    EXPECT_EQ(m_match->getBallStatus(), FyBallHeldBy1);
    EXPECT_FALSE(player1()->m_bSwinging);
    m_match->setGameButtonPadEnable(true);
    input.press(FyMatchControl::Swing);
    input.release(FyMatchControl::Swing);
    m_harness->step(2);
    EXPECT_EQ(m_match->getBallStatus(), FyBallInPlay) << "with the pad on it serves";
}

}  // namespace
}  // namespace match_test
