/*
 * Runs actions on nodes of a live scene, stepped frame by frame at 60 frames a second, and checks
 * on which frame they end, what values they leave and who keeps whom alive. The fixture starts the
 * scene with one probe node; a test gives it actions, steps the harness and compares positions,
 * angles or the journal, whose entries read "what@frame". Objects are reference counted and new
 * ones sit in a pool that drains with the frame, so a test that keeps one across frames without a
 * node or action holding it must retain it. The last part starts the same action from different
 * points of a frame and compares its end with a timer's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// The frame length the expectations are worked out with: 0.3 s is 18 frames.
constexpr float kFrame = 1.0f / 60.0f;

// A node that notes its destruction and offers member call-backs for the selector actions.
class ProbeNode : public Node {
public:
    // The node comes back autoreleased, so it needs a parent or an action to outlive the frame.
    // Without a journal its call-backs write nothing; a journal given must last as long as
    // call-backs can come.
    static ProbeNode* create(std::vector<std::string>* journal = nullptr) {
        auto* node = new ProbeNode();
        node->m_journal = journal;
        node->init();
        node->autorelease();
        return node;
    }
    ~ProbeNode() override {
        // Written from the destructor, so the flag a test points to must still exist when the node
        // dies.
        if (destroyed) *destroyed = true;
    }
    void called() { note("called"); }
    void serve(float) { note("serve"); }
    void calledWithNode(Node* node) { note(node == this ? "node:self" : "node:other"); }
    void calledWithObject(Ref* object) {
        // Any object that is not a String is noted as "object:?", which lets a test pass a plain
        // node as payload.
        auto* value = dynamic_cast<String*>(object);
        note(value ? "object:" + value->getString() : "object:?");
    }

    bool* destroyed = nullptr;

private:
    // The frame total counts finished frames, so one is added for the frame in progress: a call in
    // the very first step is noted as "@1".
    void note(const std::string& what) {
        if (m_journal)
            m_journal->push_back(what + "@" + std::to_string(Director::getInstance()->getTotalFrames() + 1));
    }
    std::vector<std::string>* m_journal = nullptr;
};

// A running scene with one node on it; frames are stepped by the harness.
class ActionTest : public ::testing::Test {
protected:
    // The scene is already running when the node is added, so the node is on stage and its actions
    // advance from the next step.
    ActionTest() {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = ProbeNode::create(&journal);
        scene->addChild(node);
    }

    // Steps until the node has no action left; the number of frames it took.
    int framesUntilDone(Node* target, int limit = 600) {
        int frames = 0;
        // The limit ends the loop for an action that never finishes: the result is then 600 and
        // the comparison fails instead of the test hanging. A target without actions gives 0.
        while (target->numberOfRunningActions() > 0 && frames < limit) {
            harness.step(1);
            ++frames;
        }
        return frames;
    }
    // The number of the frame being run, as the journal writes it.
    static std::string now() { return "@" + std::to_string(Director::getInstance()->getTotalFrames() + 1); }

    // Declared before the rest so that it exists when the constructor body reaches for the
    // Director.
    engine::testing::Harness harness;
    Scene* scene = nullptr;
    ProbeNode* node = nullptr;
    std::vector<std::string> journal;
};

// The tolerance absorbs the rounding of many small float steps.
void expectPosition(const Node* node, float x, float y) {
    EXPECT_NEAR(node->getPositionX(), x, 1e-3f);
    EXPECT_NEAR(node->getPositionY(), y, 1e-3f);
}

// --- when actions end ---------------------------------------------------------------------

struct EndCase {
    const char* name;
    // A factory and not a finished action: the cases are built before any fixture exists, and an
    // action made then would belong to no running frame.
    std::function<Action*()> make;
    // Counted from 1: the number of steps after which the node has no action left.
    int endFrame;
};

class ActionEndFrame : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

// Covers plain, instant, eased and composed actions with one rule: the end falls on the first
// frame at or past the duration.
TEST_P(ActionEndFrame, EndsOnTheFrameItsTimeIsUp) {
    node->runAction(GetParam().make());
    EXPECT_EQ(framesUntilDone(node), GetParam().endFrame);
}

// Off-frame times round up: 0.31 s is 18.6 frames and ends on 19, and 0.22 s is 13.2 frames and
// ends on 14. A zero duration still needs one step, as an instant action does.
INSTANTIATE_TEST_SUITE_P(
    Durations, ActionEndFrame,
    ::testing::Values(
        EndCase{"DelayThreeTenths", [] { return DelayTime::create(0.3f); }, 18},
        EndCase{"MoveHalfSecond", [] { return MoveTo::create(0.5f, Vec2(10, 0)); }, 30},
        EndCase{"OffFrameDurationEndsOnFollowingFrame", [] { return DelayTime::create(0.31f); }, 19},
        EndCase{"ZeroDurationEndsOnFirstFrame", [] { return MoveBy::create(0.0f, Vec2(1, 0)); }, 1},
        EndCase{"InstantEndsOnFirstFrame", [] { return Hide::create(); }, 1},
        EndCase{"SequenceOfThreeTenths",
                [] {
                    // Three parts of 6 frames; handing over from one to the next costs no frame of
                    // its own.
                    return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f),
                                            DelayTime::create(0.1f), nullptr);
                },
                18},
        EndCase{"SequenceOfOffFramePartsTakesTheirSum",
                [] { return Sequence::create(DelayTime::create(0.11f), DelayTime::create(0.11f), nullptr); },
                14},
        EndCase{"SpawnLastsAsLongAsItsLongest",
                [] { return Spawn::create(DelayTime::create(0.2f), DelayTime::create(0.5f), nullptr); }, 30},
        EndCase{"RepeatThreeTimes", [] { return Repeat::create(DelayTime::create(0.1f), 3); }, 18},
        EndCase{"EasedKeepsDuration", [] { return EaseIn::create(MoveBy::create(0.3f, Vec2(5, 0)), 2.0f); },
                18},
        EndCase{"BlinkOfSixTenths", [] { return Blink::create(0.6f, 3); }, 36},
        EndCase{"NestedSequenceInRepeat",
                [] {
                    // A loop is 3 frames of delay, and the Show joins the last of them, so four
                    // loops take 12 frames and not 16.
                    return Repeat::create(
                        Sequence::createWithTwoActions(DelayTime::create(0.05f), Show::create()), 4);
                },
                12}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// --- sequences, spawns, repeats -------------------------------------------------------------

TEST_F(ActionTest, SequenceHandsLeftoverTimeToTheNextPart) {
    // 0.11 s is 6.6 frames: on frame 7 the first move ends and the second gets the 0.4 frame left.
    node->runAction(
        Sequence::create(MoveBy::create(0.11f, Vec2(110, 0)), MoveBy::create(0.2f, Vec2(0, 200)), nullptr));
    // After 6 frames 0.1 s of the 0.11 s have passed, so the first move stands at 110 × 0.1 / 0.11
    // = 100.
    harness.step(6);
    expectPosition(node, 100, 0);
    harness.step(1);
    // 7 frames are 0.11667 s, which leaves 0.00667 s for the second move: 200 × 0.00667 / 0.2 is
    // about 6.67 upwards, already on this frame.
    const float leftover = 7 * kFrame - 0.11f;
    expectPosition(node, 110, 200 * leftover / 0.2f);
    // 0.31 s is 18.6 frames, so the whole ends on frame 19, of which 7 are done.
    EXPECT_EQ(framesUntilDone(node), 19 - 7);  // 0.31 s in all
    expectPosition(node, 110, 200);
}

// The array form drives one node and the two-action form another, side by side, so both must reach
// the corner on frame 6 and the end on frame 12.
TEST_F(ActionTest, SequenceFromArrayAndFromTwoActionsMatchTheList) {
    Array* parts = Array::create();
    parts->addObject(MoveBy::create(0.1f, Vec2(10, 0)));
    parts->addObject(MoveBy::create(0.1f, Vec2(0, 10)));
    node->runAction(Sequence::create(parts));
    ProbeNode* other = ProbeNode::create();
    scene->addChild(other);
    other->runAction(
        Sequence::createWithTwoActions(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10))));
    harness.step(6);
    expectPosition(node, 10, 0);
    expectPosition(other, 10, 0);
    harness.step(6);
    expectPosition(node, 10, 10);
    expectPosition(other, 10, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// A null array counts as an empty one: the factory returns null and logs a line, so a caller has
// to check before running the result.
TEST_F(ActionTest, EmptySequenceOrSpawnIsNullAndLogged) {
    std::vector<std::string> lines;
    // The sink writes into a local, so it is taken out again before that local goes.
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Sequence::create(static_cast<Array*>(nullptr)), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    setLogSink(nullptr);
    // Must hold before the lines are indexed. The middle line belongs to the null array.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("Sequence: no actions"), std::string::npos);
    EXPECT_NE(lines[2].find("Spawn: no actions"), std::string::npos);
}

// The duration tells which parts were taken, since it is the sum for a sequence and the longest
// for a spawn.
TEST_F(ActionTest, ListFactoriesStopAtTheClosingNull) {
    // Both spellings of the closing null; what follows it is ignored, as it always was.
    Sequence* withNull = Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f), NULL);
    // The 5 s delay behind the null is dropped, leaving 0.1 s.
    Sequence* cutShort = Sequence::create(DelayTime::create(0.1f), nullptr, DelayTime::create(5.0f));
    // A list without any closing null works as well.
    Spawn* lone = Spawn::create(DelayTime::create(0.2f));
    // A null inside a vector cuts it in the same way: 0.3 s, not 1.3 s.
    Sequence* fromVector = Sequence::create(
        std::vector<FiniteTimeAction*>{DelayTime::create(0.3f), nullptr, DelayTime::create(1.0f)});
    ASSERT_NE(fromVector, nullptr);
    EXPECT_FLOAT_EQ(fromVector->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(withNull->getDuration(), 0.2f);
    EXPECT_FLOAT_EQ(cutShort->getDuration(), 0.1f);
    EXPECT_FLOAT_EQ(lone->getDuration(), 0.2f);
}

// The 0.2 s move has to stay at its end while the 0.5 s turn goes on. At 12 frames the turn is at
// 90 × 0.2 / 0.5 = 36 degrees, at 20 frames at 60, and the move still reads 60.
TEST_F(ActionTest, SpawnPadsTheShorterAction) {
    node->runAction(Spawn::create(MoveBy::create(0.2f, Vec2(60, 0)), RotateBy::create(0.5f, 90), nullptr));
    harness.step(12);
    expectPosition(node, 60, 0);
    EXPECT_NEAR(node->getRotation(), 36, 1e-3);
    harness.step(8);
    expectPosition(node, 60, 0);
    EXPECT_NEAR(node->getRotation(), 60, 1e-3);
    EXPECT_EQ(framesUntilDone(node), 10);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
}

// A relative move takes its start anew in each loop, so x goes 10, 20, 30. The call-back at the
// end of a loop fires on the loop's last frame: 6, 12 and 18.
TEST_F(ActionTest, RepeatRunsExactlyNLoopsEachFromWhereTheLastEnded) {
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; }), nullptr), 3));
    harness.step(6);
    EXPECT_EQ(calls, 1);
    expectPosition(node, 10, 0);
    harness.step(6);
    EXPECT_EQ(calls, 2);
    expectPosition(node, 20, 0);
    EXPECT_EQ(framesUntilDone(node), 6);
    EXPECT_EQ(calls, 3);
    expectPosition(node, 30, 0);
}

// Loops without duration all run within one step; spreading them over frames would delay code that
// counts on them at once.
TEST_F(ActionTest, RepeatOfInstantCallsItNTimesAtOnce) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    harness.step(1);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsItsRhythm) {
    // Filled from inside the action, which is still running when the test ends; it is not stepped
    // after that.
    std::vector<unsigned long> frames;
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.1f),
        CallFunc::create([&] { frames.push_back(Director::getInstance()->getTotalFrames() + 1); }),
        nullptr)));
    harness.step(60);
    // Ten exact multiples of 6 show that rounding of 0.1 s does not add up to a lost or extra
    // frame.
    EXPECT_EQ(frames, (std::vector<unsigned long>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverOfOffFrameLoopCarriesTheOverflow) {
    int loops = 0;
    // 0.11 s loops: they end at 0.11, 0.22, 0.33 ... s, i.e. on frames 7, 14, 20, 27, 33, 40.
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.11f), CallFunc::create([&] { ++loops; }), nullptr)));
    // Frame 39 is 0.65 s, so five loops are over (0.55 s) and the sixth (0.66 s) is not. If a loop
    // dropped its overflow it would take 7 whole frames, and the sixth would end on frame 42
    // instead of 40.
    harness.step(39);
    EXPECT_EQ(loops, 5);
    harness.step(1);
    EXPECT_EQ(loops, 6);
}

// --- easing -----------------------------------------------------------------------------------

struct EaseCase {
    const char* name;
    // Receives the move to be eased and returns the easing action around it, so one test body
    // serves all the curves.
    std::function<ActionInterval*(ActionInterval*)> wrap;
    int frame;       // of 60 over one second
    float expected;  // x after a move by 100
};

// The eased move runs from 0 to 100, so x reads directly as the percentage the curve has reached.
class EaseKeyFrames : public ActionTest, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EaseKeyFrames, FollowsItsCurve) {
    const EaseCase& c = GetParam();
    node->runAction(c.wrap(MoveBy::create(1.0f, Vec2(100, 0))));
    // One second is 60 frames: frame 30 asks the curve at its half, frame 60 at its end.
    harness.step(c.frame);
    EXPECT_NEAR(node->getPositionX(), c.expected, 0.01f);
}

// 100 times the square root of one half. It serves two curves: 0.5 to the power 1/2, and the sine
// of 45 degrees.
const float kHalfSqrt2 = 70.7107f;

// At half time a rate of 2 gives 0.5² = 0.25 going in and 0.5^(1/2) = 0.7071 going out, while
// going out at rate 0.5 gives 0.5² again. The back curves mirror each other: 100 - 108.7698 =
// -8.7698, so easing may leave the range from 0 to 100 and must not be clamped.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseKeyFrames,
    ::testing::Values(
        EaseCase{"InRate2Half", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 30, 25.0f},
        EaseCase{"InRate2End", [](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, 60, 100.0f},
        EaseCase{"OutRate2Half", [](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, 30, kHalfSqrt2},
        EaseCase{"OutRateBelowOneIsSlowStart", [](ActionInterval* a) { return EaseOut::create(a, 0.5f); }, 30,
                 25.0f},
        EaseCase{"SineOutHalf", [](ActionInterval* a) { return EaseSineOut::create(a); }, 30, kHalfSqrt2},
        EaseCase{"SineInHalf", [](ActionInterval* a) { return EaseSineIn::create(a); }, 30,
                 100.0f - kHalfSqrt2},
        EaseCase{"BackOutOvershootsAtHalf", [](ActionInterval* a) { return EaseBackOut::create(a); }, 30,
                 108.7698f},
        EaseCase{"BackOutSettlesAtEnd", [](ActionInterval* a) { return EaseBackOut::create(a); }, 60, 100.0f},
        EaseCase{"BackInDipsAtHalf", [](ActionInterval* a) { return EaseBackIn::create(a); }, 30, -8.7698f}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });

// --- the single actions -----------------------------------------------------------------------

TEST_F(ActionTest, RelativeActionsStartFromWhereTheNodeIs) {
    // Start values other than the defaults, one scale negative, so that an action that ignores the
    // present state gives a wrong result.
    node->setPosition(50, 50);
    node->setRotation(30);
    node->setScaleX(2);
    node->setScaleY(-1);
    node->runAction(MoveBy::create(0.1f, Vec2(10, -10)));
    node->runAction(RotateBy::create(0.1f, -60));
    // Scaling by a factor multiplies: x goes from 2 to 2 × 1.5 = 3 and y from -1 to -1 × 3 = -3.
    // Halfway they are 2.5 and -2, which also shows that the flipped axis keeps its sign.
    node->runAction(ScaleBy::create(0.1f, 1.5f, 3.0f));
    // Three of 6 frames, half of all three actions, which run on the node side by side.
    harness.step(3);
    expectPosition(node, 55, 45);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 2.5f, 1e-3);
    EXPECT_NEAR(node->getScaleY(), -2.0f, 1e-3);
    framesUntilDone(node);
    expectPosition(node, 60, 40);
    EXPECT_NEAR(node->getRotation(), -30, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 3.0f, 1e-3);
    EXPECT_NEAR(node->getScaleY(), -3.0f, 1e-3);
}

// Each axis goes from the shared 0.5 to its own target: halfway x is 0.75 and y is 0.275. The end
// is compared more tightly because the last step should land on the target itself.
TEST_F(ActionTest, ScaleToReachesBothAxes) {
    node->setScale(0.5f);
    node->runAction(ScaleTo::create(0.2f, 1.0f, 0.05f));
    harness.step(6);
    EXPECT_NEAR(node->getScaleX(), 0.75f, 1e-3);
    EXPECT_NEAR(node->getScaleY(), 0.275f, 1e-3);
    framesUntilDone(node);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(node->getScaleY(), 0.05f);
}

// From the second loop on, the turn starts at 90 and aims at 90, so nothing moves. A relative turn
// would stand at 135 after the 45 further frames.
TEST_F(ActionTest, RepeatedRotateToTurnsOnceAndThenStays) {
    node->runAction(RepeatForever::create(RotateTo::create(1.5f, 90)));
    harness.step(90);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    harness.step(45);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
}

TEST_F(ActionTest, ShakeOfRotateTosEndsLevel) {
    // Five times: to 10 in 0.1 s, to -10 in 0.1 s, to 0 at once.
    node->runAction(Repeat::create(Sequence::create(RotateTo::create(0.1f, 10), RotateTo::create(0.1f, -10),
                                                    RotateTo::create(0.0f, 0), nullptr),
                                   5));
    harness.step(6);
    EXPECT_NEAR(node->getRotation(), 10, 1e-3);
    harness.step(6);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);  // the jump back to 0 comes on the frame the turn ends
    // A round takes 12 frames, so frame 54 is four rounds and 6 frames in, at the top of the fifth
    // swing.
    harness.step(42);
    EXPECT_NEAR(node->getRotation(), 10, 1e-3);
    EXPECT_EQ(framesUntilDone(node), 6);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);
}

// The delay is 27 frames of the spawn's 30: the call-back fires inside the spawn on its own time
// and does not wait for the longer parts.
TEST_F(ActionTest, DelayedCallBackInsideASpawnFiresOnItsFrame) {
    unsigned long firedAt = 0;
    node->runAction(Spawn::create(
        ScaleTo::create(0.5f, 1.0f), MoveTo::create(0.5f, Vec2(50, 0)),
        Sequence::create(DelayTime::create(0.45f),
                         CallFunc::create([&] { firedAt = Director::getInstance()->getTotalFrames() + 1; }),
                         nullptr),
        nullptr));
    EXPECT_EQ(framesUntilDone(node), 30);
    // An exact frame, so firing one frame early or late fails.
    EXPECT_EQ(firedAt, 27u);
}

struct RotateCase {
    float from;
    float to;
    float halfway;  // rotation after half the time
    // Not brought back into 0 to 360: a turn from 350 to 10 ends at 370.
    float end;
};

// RotateTo takes the nearer direction, so the end angle may differ from the one asked for by whole
// turns.
class RotateToShortWay : public ActionTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateToShortWay, TurnsAtMostHalfATurn) {
    const RotateCase& c = GetParam();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(0.2f, c.to));
    // 0.2 s is 12 frames, so this is the middle of the turn, where the direction taken shows.
    harness.step(6);
    EXPECT_NEAR(node->getRotation(), c.halfway, 1e-3);
    framesUntilDone(node);
    EXPECT_NEAR(node->getRotation(), c.end, 1e-3);
}

// From 350 to 10 the short way is +20, by 360 to 370; from 10 to 350 it is -20, by 0 to -10. A
// start of 720 counts as 0 first, so it goes to 45 through 22.5. 4662 is 12 turns and 342 degrees,
// and 342 is nearer as -18.
INSTANTIATE_TEST_SUITE_P(Angles, RotateToShortWay,
                         ::testing::Values(RotateCase{350, 10, 360, 370}, RotateCase{10, 350, 0, -10},
                                           RotateCase{-170, 170, -180, -190}, RotateCase{0, 90, 45, 90},
                                           RotateCase{720, 45, 22.5f, 45}, RotateCase{30, -30, 0, -30},
                                           RotateCase{0, 4662, -9, -18}));

// The turntable's spin: eased over 8 s to 4662 - 36 k degrees from 0, between 12 and 13 turns,
// leaving sector k (centred at 36 k + 18) under the pointer.
class RotateToTheLongWay : public ActionTest, public ::testing::WithParamInterface<int> {};

// Checks the curve at chosen frames, the exact stop and the sector under the pointer.
TEST_P(RotateToTheLongWay, SpinMakesEveryTurnToTheStopAngle) {
    // Sector 0 stops at 4662, sector 4 at 4518 and sector 9 at 4338.
    const float stop = 4662.0f - 36.0f * GetParam();
    node->runAction(EaseSineOut::create(RotateToLongWay::create(8.0f, stop)));
    // The spin lasts 480 frames and the sine curve reaches its end at 90 degrees, so frame f
    // stands at sin(π f / 960): a quarter of the time is π / 8, the half π / 4.
    const std::pair<int, double> keyFrames[] = {{1, std::sin(M_PI / 960.0)},
                                                {120, std::sin(M_PI / 8.0)},
                                                {240, std::sin(M_PI / 4.0)},
                                                {479, std::sin(M_PI * 479.0 / 960.0)}};
    int stepped = 0;
    for (const auto& [frame, eased] : keyFrames) {
        // Key frames are counted from the start, so just the difference to the frames already run
        // is stepped.
        harness.step(frame - stepped);
        stepped = frame;
        EXPECT_NEAR(node->getRotation(), stop * eased, 0.05) << "frame " << frame;
    }
    // Frame 480 is the last; 479 have been run.
    EXPECT_EQ(framesUntilDone(node), 1);
    EXPECT_FLOAT_EQ(node->getRotation(), stop);
    EXPECT_GT(stop / 360.0f, 12.0f);
    EXPECT_LT(stop / 360.0f, 13.0f);
    // The sector's centre plus the stop angle is 36 k + 18 + 4662 - 36 k = 4680, exactly 13 turns,
    // whatever k is.
    EXPECT_NEAR(std::fmod(36.0f * GetParam() + 18.0f + stop, 360.0f), 0.0f, 1e-3f);
}

// The two ends and one from the middle of the ten sectors of 36 degrees.
INSTANTIATE_TEST_SUITE_P(Sectors, RotateToTheLongWay, ::testing::Values(0, 4, 9));

// From 730 to 10 is two whole turns back: halfway it stands at 370. The short way would see 730 as
// 10 and not turn at all.
TEST_F(ActionTest, RotateToLongWayTurnsFromWhereTheNodeIsAndMayGoBackwards) {
    node->setRotation(730.0f);
    node->runAction(RotateToLongWay::create(0.1f, 10.0f));
    harness.step(3);
    EXPECT_NEAR(node->getRotation(), 370.0f, 1e-3f);
    framesUntilDone(node);
    EXPECT_FLOAT_EQ(node->getRotation(), 10.0f);
    // An absolute target knows no way back, so callers get null and must check for it.
    EXPECT_EQ(RotateToLongWay::create(0.1f, 10.0f)->reverse(), nullptr);
}

// FadeIn and FadeOut ignore the present opacity, unlike FadeTo, which the next test covers.
TEST_F(ActionTest, FadeInAndOutGoTheWholeWayWhateverTheStart) {
    node->setOpacity(200);
    node->runAction(FadeIn::create(0.5f));
    // One of 30 frames: 255 / 30 = 8.5, where a fade from 200 would still read above 200.
    harness.step(1);
    EXPECT_NEAR(node->getOpacity(), 9, 1);  // from 0, not from 200
    harness.step(14);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    framesUntilDone(node);
    EXPECT_EQ(node->getOpacity(), 255);

    node->setOpacity(0);  // kept hidden; fading out shows it at once and fades it
    node->runAction(FadeOut::create(0.5f));
    harness.step(15);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    framesUntilDone(node);
    EXPECT_EQ(node->getOpacity(), 0);
}

// Starts at 0 and aims at 200, so half of the 24 frames gives 100; a start from full opacity would
// give about 227.
TEST_F(ActionTest, FadeToStartsFromTheCurrentOpacity) {
    node->setOpacity(0);
    node->runAction(FadeTo::create(0.4f, 200));
    harness.step(12);
    EXPECT_NEAR(node->getOpacity(), 100, 1);
    framesUntilDone(node);
    EXPECT_EQ(node->getOpacity(), 200);
}

TEST_F(ActionTest, BlinkTogglesAndEndsWithTheOriginalVisibility) {
    // Two blinks in 1 s: hidden for the first quarter of a second, shown for the second.
    node->runAction(Blink::create(1.0f, 2));
    // Frame 10 is 0.17 s, in the hidden quarter; frame 20 is 0.33 s, in the shown one; frame 40 is
    // 0.67 s, in the hidden part of the second blink.
    harness.step(10);
    EXPECT_FALSE(node->isVisible());
    harness.step(10);
    EXPECT_TRUE(node->isVisible());
    harness.step(20);
    EXPECT_FALSE(node->isVisible());
    framesUntilDone(node);
    EXPECT_TRUE(node->isVisible());

    // A node hidden beforehand shows up during the blink, here at 9 of 12 frames, and must be
    // hidden again afterwards: the state from before the blink counts, not plain visibility.
    node->setVisible(false);
    node->runAction(Blink::create(0.2f, 1));
    harness.step(9);
    EXPECT_TRUE(node->isVisible());
    framesUntilDone(node);
    EXPECT_FALSE(node->isVisible());
}

// In a sequence the blink is over after 6 frames while the sequence runs on. Visibility must come
// back then and not when the whole sequence ends, and it must last through the delay.
TEST_F(ActionTest, BlinkInsideASequenceEndsVisibleWhenItsTurnEnds) {
    node->runAction(Sequence::create(Blink::create(0.1f, 1), DelayTime::create(0.5f), nullptr));
    harness.step(2);
    EXPECT_FALSE(node->isVisible());
    harness.step(4);
    EXPECT_TRUE(node->isVisible());
    harness.step(3);
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionTest, ShowHideToggle) {
    // Hide acts on frame 1, Show on frame 6 and the toggle on frame 12; the instants themselves
    // add no time.
    node->runAction(Sequence::create(Hide::create(), DelayTime::create(0.1f), Show::create(),
                                     DelayTime::create(0.1f), ToggleVisibility::create(), nullptr));
    harness.step(1);
    EXPECT_FALSE(node->isVisible());
    harness.step(5);
    EXPECT_TRUE(node->isVisible());
    harness.step(6);
    EXPECT_FALSE(node->isVisible());
}

// --- reverse ----------------------------------------------------------------------------------

TEST_F(ActionTest, ReversedSequenceUndoesInOppositeOrder) {
    auto* forward = Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), RotateBy::create(0.1f, 30), nullptr);
    Sequence* backward = forward->reverse();
    ASSERT_NE(backward, nullptr);
    backward->retain();  // kept past the frame's pool drain until it runs
    node->runAction(forward);
    framesUntilDone(node);
    // The node's run now holds the action, so the test can give back its own hold. The other way
    // round the action could be freed before it runs.
    node->runAction(backward);
    backward->release();
    // The move comes second in the reverse, so x is still 10 while the angle is back at 0.
    harness.step(6);
    EXPECT_NEAR(node->getRotation(), 0, 1e-3);  // the turn is undone first
    expectPosition(node, 10, 0);
    framesUntilDone(node);
    expectPosition(node, 0, 0);
}

// Pairs turn into their counterparts, and actions with an absolute target return null because they
// do not know where they started.
TEST_F(ActionTest, ReverseOfEachKind) {
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseSineIn*>(EaseSineOut::create(MoveBy::create(1, Vec2(1, 0)))->reverse()),
              nullptr);
    EXPECT_NE(dynamic_cast<EaseBackIn*>(EaseBackOut::create(MoveBy::create(1, Vec2(1, 0)))->reverse()),
              nullptr);
    auto* easeIn = dynamic_cast<EaseIn*>(EaseIn::create(MoveBy::create(1, Vec2(1, 0)), 4.0f)->reverse());
    ASSERT_NE(easeIn, nullptr);
    // Reversing an eased action inverts its rate: 4 becomes 1/4.
    EXPECT_FLOAT_EQ(easeIn->getRate(), 0.25f);
    EXPECT_EQ(MoveTo::create(1, Vec2())->reverse(), nullptr);
    EXPECT_EQ(RotateTo::create(1, 0)->reverse(), nullptr);
    EXPECT_EQ(ScaleTo::create(1, 2)->reverse(), nullptr);
    EXPECT_EQ(FadeTo::create(1, 2)->reverse(), nullptr);
    // Whole compositions have no reverse when a part has none.
    EXPECT_EQ(Sequence::create(MoveTo::create(1, Vec2()), DelayTime::create(1), nullptr)->reverse(), nullptr);
    Repeat* repeat = Repeat::create(ScaleBy::create(0.1f, 2.0f), 2)->reverse();
    ASSERT_NE(repeat, nullptr);
    node->runAction(repeat);
    framesUntilDone(node);
    // Reversing keeps the count and turns the factor 2 into 1/2, so two loops give 0.5 × 0.5 =
    // 0.25.
    EXPECT_NEAR(node->getScale(), 0.25f, 1e-4);
}

// The copy must carry neither the elapsed time nor the target of the running original, or the
// second node would not end at 10, 10.
TEST_F(ActionTest, CloneRunsLikeTheOriginalAndIsFresh) {
    auto* original =
        Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), MoveBy::create(0.1f, Vec2(0, 10)), nullptr);
    node->runAction(original);
    harness.step(3);
    ProbeNode* other = ProbeNode::create();
    scene->addChild(other);
    other->runAction(original->clone());  // a copy made mid-run starts from the beginning
    framesUntilDone(other);
    expectPosition(other, 10, 10);
}

// --- call-backs -------------------------------------------------------------------------------

TEST_F(ActionTest, CallBacksInsideASequenceFireInOrderOnTheFrameTheirTurnComes) {
    // The string is autoreleased and used on frame 18, long after the pool has drained, so the
    // action must hold it until then.
    String* payload = String::create("ball");
    node->runAction(Sequence::create(
        CallFunc::create(node, callfunc_selector(ProbeNode::called)),
        CallFuncN::create(node, callfuncN_selector(ProbeNode::calledWithNode)), DelayTime::create(0.3f),
        CallFuncO::create(node, callfuncO_selector(ProbeNode::calledWithObject), payload),
        CallFunc::create([this] { journal.push_back("function" + now()); }), DelayTime::create(0.1f),
        CallFuncN::create(
            [this](Node* n) { journal.push_back((n == node ? "fnN:self" : "fnN:other") + now()); }),
        nullptr));
    // 0.3 s and 0.1 s are 18 and 6 frames. The two calls in front of the delay fire on frame 1,
    // and those between the delays share frame 18 in the order they are listed.
    EXPECT_EQ(framesUntilDone(node), 24);
    EXPECT_EQ(journal, (std::vector<std::string>{"called@1", "node:self@1", "object:ball@18", "function@18",
                                                 "fnN:self@24"}));
}

// Neither the target nor the object has a parent, so the two flags show exactly when the action
// takes and drops its hold.
TEST_F(ActionTest, CallFuncKeepsItsTargetAndObjectAliveUntilItGoes) {
    bool targetGone = false;
    bool objectGone = false;
    ProbeNode* target = ProbeNode::create(&journal);
    target->destroyed = &targetGone;
    ProbeNode* object = ProbeNode::create();
    object->destroyed = &objectGone;
    node->runAction(Sequence::create(
        DelayTime::create(0.1f),
        CallFuncO::create(target, callfuncO_selector(ProbeNode::calledWithObject), object), nullptr));
    harness.step(2);  // the pool has let go: only the action holds them
    EXPECT_FALSE(targetGone);
    EXPECT_FALSE(objectGone);
    framesUntilDone(node);
    // The object is a node and no String, hence the question mark; the call comes on frame 6,
    // while both are still alive.
    EXPECT_EQ(journal, (std::vector<std::string>{"object:?@6"}));
    // Both go together with the finished action, without a further step.
    EXPECT_TRUE(targetGone);
    EXPECT_TRUE(objectGone);
}

// --- ownership and removal --------------------------------------------------------------------

TEST_F(ActionTest, RemoveSelfInSequenceRemovesAndFreesTheNode) {
    bool destroyed = false;
    ProbeNode* doomed = ProbeNode::create();
    doomed->destroyed = &destroyed;
    scene->addChild(doomed);
    // A move stands behind RemoveSelf on purpose: the rest of the sequence must not be carried out
    // on a node that has just left the scene.
    doomed->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(),
                                       MoveBy::create(0.5f, Vec2(1, 1)), nullptr));
    harness.step(5);
    EXPECT_EQ(doomed->getParent(), scene);
    harness.step(1);
    // Gone by the end of the same frame, so doomed must not be touched from here on.
    EXPECT_TRUE(destroyed);
    // The fixture's own node is the one left.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Would step an action that had stayed behind after its node was freed.
    harness.step(2);
}

// The action holds its node, so a node taken off without cleanup lives on until somebody stops the
// action.
TEST_F(ActionTest, RunningActionKeepsItsNodeAliveUntilStopped) {
    bool destroyed = false;
    ProbeNode* loose = ProbeNode::create();
    loose->destroyed = &destroyed;
    scene->addChild(loose);
    loose->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    harness.step(3);
    loose->removeFromParentAndCleanup(false);  // off the stage: its action waits, and holds it
    harness.step(3);
    EXPECT_FALSE(destroyed);
    // Half of the first turn of 10 degrees, reached before the node left; the three frames off
    // stage added nothing.
    EXPECT_NEAR(loose->getRotation(), 5, 1e-3);
    // This drops the last hold and frees the node inside the call, so loose is a dangling pointer
    // afterwards.
    loose->stopAllActions();
    EXPECT_TRUE(destroyed);
}

// Removal with cleanup must work while the update is walking through the actions: the node is
// freed once, and its waiting call-back is never made.
TEST_F(ActionTest, NodeCleanedUpMidActionIsFreedOnceAndActionNeverStepsAgain) {
    bool destroyed = false;
    int calls = 0;
    ProbeNode* doomed = ProbeNode::create();
    doomed->destroyed = &destroyed;
    scene->addChild(doomed);
    doomed->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++calls; }), nullptr));
    // Another node's call-back removes it halfway through, inside the action update.
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFunc::create([&] { doomed->removeFromParent(); }), nullptr));
    harness.step(6);
    EXPECT_TRUE(destroyed);
    // Goes up to frame 18, past the 12 frames after which the removed sequence would have called.
    harness.step(12);
    EXPECT_EQ(calls, 0);
}

// The call-back stops the sequence it is part of, a sibling on the same node and an action on
// another node, all inside one update.
TEST_F(ActionTest, ActionStoppingItselfAndSiblingsInsideItsStepIsSafe) {
    ProbeNode* other = ProbeNode::create();
    scene->addChild(other);
    other->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                         node->stopAllActions();
                                         other->stopAllActions();
                                     }),
                                     nullptr));
    harness.step(3);
    // Both moves were started before the sequence and take their third step before it stops them:
    // 60 units over 60 frames is 3 after frame 3.
    expectPosition(node, 3, 0);
    expectPosition(other, 3, 0);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(other->numberOfRunningActions(), 0u);
    harness.step(3);
    expectPosition(node, 3, 0);
}

// A new action must not get the rest of the frame in which it is added, whether its node is the
// one being stepped or one still to come.
TEST_F(ActionTest, ActionAddedDuringTheActionUpdateFirstStepsNextFrame) {
    ProbeNode* other = ProbeNode::create();
    scene->addChild(other);
    // `node` has its actions first, so `other` is visited after it in the same update.
    node->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] {
                                         other->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
                                         node->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
                                     }),
                                     nullptr));
    // Gives the other node an action of its own, so that the update is already due to visit it
    // when the move is added.
    other->runAction(DelayTime::create(10));
    harness.step(3);
    // The call-back ran on frame 3, so the moves have made no step yet; on frame 4 both have gone
    // 6 / 6 = 1.
    expectPosition(other, 0, 0);
    expectPosition(node, 0, 0);
    harness.step(1);
    expectPosition(other, 1, 0);
    expectPosition(node, 1, 0);
}

// The 30 paused frames do not count: 3 of 12 frames were done before, so 9 remain.
TEST_F(ActionTest, PausedNodeHoldsItsActionsAndResumesWhereItWas) {
    node->runAction(MoveBy::create(0.2f, Vec2(12, 0)));
    harness.step(3);
    node->pauseSchedulerAndActions();
    harness.step(30);
    expectPosition(node, 3, 0);
    node->resumeSchedulerAndActions();
    EXPECT_EQ(framesUntilDone(node), 9);
    expectPosition(node, 12, 0);
}

// The match's point callback arms the serve on the match layer, which the task list has paused.
TEST_F(ActionTest, PausedNodeHoldsActionsAndTimersAddedWhileItIsPaused) {
    ProbeNode* match = ProbeNode::create(&journal);
    scene->addChild(match);
    // Paused while it has neither an action nor a timer, so the pause must be remembered for the
    // node itself.
    match->pauseSchedulerAndActions();
    node->runAction(Sequence::createWithTwoActions(DelayTime::create(2.0f), CallFunc::create([match] {
                                                       match->scheduleOnce(
                                                           schedule_selector(ProbeNode::serve), 0.5f);
                                                       match->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                                   })));
    // The call-back comes on frame 120, and an unpaused timer would have fired on frame 150. By
    // frame 240 nothing may have happened.
    harness.step(240);
    EXPECT_EQ(journal, std::vector<std::string>{});
    expectPosition(match, 0, 0);
    match->resumeSchedulerAndActions();
    harness.step(30);
    // Resumed after frame 240, the half second counts in full from there: 240 + 30 = 270.
    EXPECT_EQ(journal, (std::vector<std::string>{"serve@270"}));
    expectPosition(match, 30, 0);
}

// Stopping the last action and timer must not make the engine forget that the node is paused, or
// whatever is added next would start running.
TEST_F(ActionTest, PausedStateOutlivesTheNodesLastActionAndTimer) {
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->scheduleOnce(schedule_selector(ProbeNode::serve), 1.0f);
    harness.step(3);
    node->pauseSchedulerAndActions();
    node->stopAllActions();
    node->unscheduleAllSelectors();
    node->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    node->scheduleOnce(schedule_selector(ProbeNode::serve), 0.1f);
    // Five times as long as the new action and timer need, so a lost pause would show.
    harness.step(30);
    expectPosition(node, 3, 0);
    EXPECT_EQ(journal, std::vector<std::string>{});
    node->resumeSchedulerAndActions();
    harness.step(6);
    // The stopped move left x at 3 and the new one adds 6. Three frames before the pause, 30 in it
    // and 6 after make 39 for the timer.
    expectPosition(node, 9, 0);
    EXPECT_EQ(journal, (std::vector<std::string>{"serve@39"}));
}

// The node has no parent for the first three frames, so the waiting action is what keeps it alive
// while the pool drains.
TEST_F(ActionTest, OffStageNodeWaitsUntilItEnters) {
    ProbeNode* later = ProbeNode::create();
    later->runAction(MoveBy::create(0.1f, Vec2(6, 0)));
    harness.step(3);
    expectPosition(later, 0, 0);
    scene->addChild(later);
    // The full 6 frames are needed after entering: the time off stage was not counted.
    harness.step(6);
    expectPosition(later, 6, 0);
}

// A tag unknown to the node gives null. Stopping by tag ends the move after 6 frames at x = 6,
// while the turn runs on to 12 degrees on frame 12.
TEST_F(ActionTest, TagsFindAndStopOneAction) {
    Action* move = MoveBy::create(1.0f, Vec2(60, 0));
    move->setTag(7);
    node->runAction(move);
    node->runAction(RotateBy::create(1.0f, 60));
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    harness.step(6);
    node->stopActionByTag(7);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    harness.step(6);
    expectPosition(node, 6, 0);
    EXPECT_NEAR(node->getRotation(), 12, 1e-3);
}

TEST_F(ActionTest, StopActionLeavesTheNodeWhereItIsAndTheOthersRunning) {
    // runAction hands back the action it was given, which allows stopping it later without a tag.
    // The pointer is good while the action runs.
    Action* move = node->runAction(MoveBy::create(0.2f, Vec2(12, 0)));
    node->runAction(FadeOut::create(0.2f));
    harness.step(6);
    node->stopAction(move);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(framesUntilDone(node), 6);
    // Stopped halfway, at 6 of 12: stopping neither finishes the move nor undoes it.
    expectPosition(node, 6, 0);
    EXPECT_EQ(node->getOpacity(), 0);
}

// --- frame animation --------------------------------------------------------------------------

class AnimateTest : public ActionTest {
protected:
    // The pictures have no texture because the tests compare which frame object is shown and not
    // what it looks like. They are retained here, since a step would otherwise drain them from the
    // pool, and released in the destructor.
    AnimateTest() {
        sprite = Sprite::create();
        scene->addChild(sprite);
        original = SpriteFrame::create(static_cast<Texture*>(nullptr), Rect(0, 0, 8, 8));
        original->retain();
        // The frame shown before an animation starts, the one a restoring animation has to bring
        // back.
        sprite->setDisplayFrame(original);
        for (int i = 0; i < 3; ++i) {
            frames.push_back(SpriteFrame::create(static_cast<Texture*>(nullptr), Rect(10.0f * i, 0, 10, 10)));
            frames.back()->retain();
        }
    }
    // One release for each retain made in the constructor; the sprite and running animations have
    // their own holds.
    ~AnimateTest() override {
        original->release();
        for (SpriteFrame* frame : frames) frame->release();
    }

    Sprite* sprite = nullptr;
    SpriteFrame* original = nullptr;
    std::vector<SpriteFrame*> frames;
};

TEST_F(AnimateTest, ShowsEachFrameForItsDelayOverEveryLoop) {
    Animation* animation = Animation::create(frames, 0.1f, 2);
    sprite->runAction(Animate::create(animation));
    // Frame index shown after each step, 0.1 s = 6 frames per picture, two loops.
    std::vector<SpriteFrame*> expected = {frames[0], frames[1], frames[2], frames[0], frames[1], frames[2]};
    harness.step(1);
    EXPECT_EQ(sprite->displayFrame(), frames[0]);
    int frame = 1;
    for (int picture = 1; picture < 6; ++picture) {
        // Stops one frame before the change, looks, then steps onto it. For picture 1 that is 6 -
        // 1 - 1 = 4 steps to frame 5 and one more to frame 6; for picture 2 it is 12 - 1 - 6 = 5
        // steps to frame 11.
        harness.step(6 * picture - 1 - frame);
        EXPECT_EQ(sprite->displayFrame(), expected[picture - 1]) << "before picture " << picture;
        harness.step(1);
        frame = 6 * picture;
        EXPECT_EQ(sprite->displayFrame(), expected[picture]) << "picture " << picture;
    }
    // The last picture comes on frame 30 and is shown for its full delay, so the end is frame 36.
    EXPECT_EQ(framesUntilDone(sprite), 6);
    EXPECT_EQ(sprite->displayFrame(), frames[2]);  // no restore asked for
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    Animation* animation = Animation::create(frames, 0.1f);
    animation->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(animation));
    // The third picture appears on frame 12, so frame 13 shows it; 5 of the 18 frames are left.
    harness.step(13);
    EXPECT_EQ(sprite->displayFrame(), frames[2]);
    EXPECT_EQ(framesUntilDone(sprite), 5);
    EXPECT_EQ(sprite->displayFrame(), original);
}

TEST_F(AnimateTest, RepeatedAnimationThenFadeAndRemoveSelf) {
    // The dizzy-stars pattern: an animation repeated, a fade, then the sprite removes itself.
    Animation* animation = Animation::create(frames, 0.1f);
    sprite->runAction(Sequence::create(Repeat::create(Animate::create(animation), 8), FadeOut::create(0.3f),
                                       RemoveSelf::create(), nullptr));
    // Eight rounds of 18 frames are 144, so this is the last frame before the fade, still at full
    // opacity.
    harness.step(143);
    EXPECT_EQ(sprite->displayFrame(), frames[2]);
    EXPECT_EQ(sprite->getOpacity(), 255);
    harness.step(1);  // 8 × 0.3 s: the fade takes over
    EXPECT_EQ(sprite->displayFrame(), frames[2]);
    harness.step(17);
    // 17 of the fade's 18 frames are done: 255 / 18 is about 14.
    EXPECT_NEAR(sprite->getOpacity(), 14, 1);
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    harness.step(1);
    // The fade's last frame also removes the sprite, so the sprite pointer must not be used after
    // it.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(AnimateTest, ReverseAndCloneOfAnimate) {
    // A null list gives an empty animation and not a null one.
    Animation* animation = Animation::createWithSpriteFrames(nullptr, 0.1f);
    EXPECT_EQ(animation->getFrames().size(), 0u);
    Array* list = Array::create();
    for (SpriteFrame* f : frames) list->addObject(f);
    Animate* animate = Animate::create(Animation::createWithSpriteFrames(list, 0.1f));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.3f);
    Animate* copy = animate->clone();
    copy->retain();  // kept past the frame's pool drain until it runs
    // Runs the pictures from last to first: it begins with the third and ends on the first.
    sprite->runAction(animate->reverse());
    harness.step(1);
    EXPECT_EQ(sprite->displayFrame(), frames[2]);
    framesUntilDone(sprite);
    EXPECT_EQ(sprite->displayFrame(), frames[0]);
    // The copy was taken before the reversal and still plays forwards. It runs before the test's
    // hold is given up, so it is held throughout.
    sprite->runAction(copy);
    copy->release();
    framesUntilDone(sprite);
    EXPECT_EQ(sprite->displayFrame(), frames[2]);
}

// A node that is no sprite has no frame to show; the animation must still keep its 18 frames, so
// that a sequence around it keeps its timing.
TEST_F(AnimateTest, OnAPlainNodeItOnlyTakesTime) {
    node->runAction(Animate::create(Animation::create(frames, 0.1f)));
    EXPECT_EQ(framesUntilDone(node), 18);
}

}  // namespace

namespace {

// Takes its duration doing nothing, counting its steps and noting the frame it ends on.
class CountingDelay : public ActionInterval {
public:
    // The counters belong to the test and are written through these pointers while the action
    // steps and stops, so they must outlive it.
    static CountingDelay* create(float duration, int* steps, unsigned long* endFrame) {
        auto* action = new CountingDelay(duration, steps, endFrame);
        action->autorelease();
        return action;
    }
    void step(float dt) override {
        // Counts before handing on, so the step that finishes the action is included.
        ++*m_steps;
        ActionInterval::step(dt);
    }
    void stop() override {
        *m_endFrame = Director::getInstance()->getTotalFrames() + 1;
        // The base class still has to be told, or the action would not be wound up properly.
        ActionInterval::stop();
    }
    // A copy reports into the same counters as its source.
    CountingDelay* clone() const override { return create(m_duration, m_steps, m_endFrame); }

private:
    CountingDelay(float duration, int* steps, unsigned long* endFrame)
        : ActionInterval(duration), m_steps(steps), m_endFrame(endFrame) {}
    int* m_steps;
    unsigned long* m_endFrame;
};

// Runs a function on its first per-frame update.
class UpdateStarter : public Node {
public:
    // The caller has to add the node to the scene and call scheduleUpdate(); creating it starts
    // nothing.
    static UpdateStarter* create(std::function<void()> start) {
        auto* node = new UpdateStarter();
        node->init();
        node->m_start = std::move(start);
        node->autorelease();
        return node;
    }
    void update(float) override {
        // Empties the member before making the call, so later updates find nothing to run and the
        // start happens once.
        if (m_start) std::exchange(m_start, nullptr)();
    }

private:
    std::function<void()> m_start;
};

// Claims every touch and runs a function when one begins.
class TouchStarter : public TouchDelegate {
public:
    // Not reference counted by the test: it lives on the stack there and must be taken off the
    // dispatcher before it goes.
    explicit TouchStarter(std::function<void()> start) : m_start(std::move(start)) {}
    bool onTouchBegan(Touch*) override {
        // Runs inside touch handling; returning true then claims the touch.
        m_start();
        return true;
    }

private:
    std::function<void()> m_start;
};

// The four points of a frame at which game code may start an action.
enum class StartPhase { Touch, PerFrameUpdate, Timer, ActionCallBack };

// The text becomes part of a test name, which may hold letters, digits and underscores but no
// spaces.
std::string phaseName(StartPhase phase) {
    switch (phase) {
        case StartPhase::Touch:
            return "Touch";
        case StartPhase::PerFrameUpdate:
            return "PerFrameUpdate";
        case StartPhase::Timer:
            return "Timer";
        case StartPhase::ActionCallBack:
            return "ActionCallBack";
    }
    // Not reached for the four values above; it gives the function a result on every path.
    return "?";
}

}  // namespace

// Wherever in the frame an action starts, it takes round(d × 60) frames and ends on the frame
// a one-shot timer of d armed at the same moment fires. Physics contacts arrive in the
// per-frame update of the physics world.
class ActionStartPhase : public ActionTest,
                         public ::testing::WithParamInterface<std::tuple<StartPhase, float>> {};

TEST_P(ActionStartPhase, ActionEndsWithATimerArmedAtTheSameMoment) {
    const auto [phase, duration] = GetParam();
    int steps = 0;
    unsigned long actionEnd = 0;
    unsigned long timerEnd = 0;
    // The duration is captured under its own name because a lambda cannot capture a structured
    // binding by default in C++17.
    auto start = [&, duration = duration] {
        node->runAction(CountingDelay::create(duration, &steps, &actionEnd));
        // A one-shot timer: no interval, no repeats and the duration as its delay. It is armed in
        // the same call as the action, so both count from the same moment.
        Director::getInstance()->getScheduler()->schedule(
            [&](float) { timerEnd = Director::getInstance()->getTotalFrames() + 1; }, node, "timer", 0.0f, 0,
            duration, false);
    };
    TouchStarter toucher(start);
    // Registered for all four phases, though nothing but the tap below triggers it.
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(&toucher, 0, true);
    // A few frames first, so that the start does not coincide with the scene's first frame.
    harness.step(3);
    switch (phase) {
        case StartPhase::Touch:
            harness.tap(Vec2(100, 100));
            break;
        case StartPhase::PerFrameUpdate: {
            UpdateStarter* starter = UpdateStarter::create(start);
            scene->addChild(starter);
            // The start follows in the next step, from within the per-frame update.
            starter->scheduleUpdate();
            break;
        }
        case StartPhase::Timer:
            // Starts action and timer from inside another timer, 0.1 s later. It is bound to the
            // scene, so it does not mix with the timer on the node.
            Director::getInstance()->getScheduler()->schedule([&](float) { start(); }, scene, "start", 0.0f,
                                                              0, 0.1f, false);
            break;
        case StartPhase::ActionCallBack:
            // Here the action is added while the actions are being updated, and its first step
            // must still come on the following frame, as in the test further up.
            scene->runAction(
                Sequence::createWithTwoActions(DelayTime::create(0.1f), CallFunc::create(start)));
            break;
    }
    // Enough for the longest case: about 6 frames until the start and 120 for 2 s.
    harness.step(200);
    // The delegate is a local, so the dispatcher must not keep its address beyond this test.
    Director::getInstance()->getTouchDispatcher()->removeDelegate(&toucher);
    // 0.3 s must take exactly 18 steps and 2 s exactly 120, whichever phase it began in.
    EXPECT_EQ(steps, std::lround(duration * 60.0f));
    // Without this the comparison below would also pass when neither had ended, both being 0.
    EXPECT_NE(timerEnd, 0u);
    EXPECT_EQ(actionEnd, timerEnd);
}

// Four phases with two durations make eight tests, named like "Touch_300ms"; rounding keeps a
// float such as 0.3 from turning into 299.
INSTANTIATE_TEST_SUITE_P(Phases, ActionStartPhase,
                         ::testing::Combine(::testing::Values(StartPhase::Touch, StartPhase::PerFrameUpdate,
                                                              StartPhase::Timer, StartPhase::ActionCallBack),
                                            ::testing::Values(0.3f, 2.0f)),
                         [](const ::testing::TestParamInfo<std::tuple<StartPhase, float>>& info) {
                             return phaseName(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::lround(std::get<1>(info.param) * 1000)) + "ms";
                         });
