/*
 * Steps a scheduler frame by frame and checks which callbacks run, on which frame, in which order,
 * and how long their targets live. Probes write their calls and their own deletion into one
 * journal, stamped from the fixture's frame counter, so comparing a single list of strings covers
 * timing, order and lifetime together. A step raises the counter, updates the scheduler and then
 * empties the autorelease pool, which makes the first frame number 1. The tests at the end go
 * through nodes and the director's scheduler instead, with the harness doing the stepping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using engine::Ref;
using engine::Scheduler;

namespace {

// Expected frames below follow from this: 0.1 s is 6 frames, 0.25 s is 15.
constexpr float kFrame = 1.0f / 60.0f;
constexpr unsigned kForever = engine::kRepeatForever;

// Writes "<name>:<what>@<frame>" into a shared journal and notes its own destruction.
class Probe : public Ref {
public:
    // The frame is taken by pointer, so that a note carries the number current when the callback
    // runs and not the one at construction.
    Probe(std::vector<std::string>* journal, std::string name, const int* frame)
        : m_journal(journal), m_name(std::move(name)), m_frame(frame) {}
    // Writes through the journal pointer, so the journal must outlive each probe.
    ~Probe() override { m_journal->push_back(m_name + ":deleted"); }

    void tick(float) { note("tick"); }
    void other(float) { note("other"); }
    void update(float) { note("update"); }
    void tickAndUnschedule(float) {
        note("tick");
        scheduler->unscheduleSelector(schedule_selector(Probe::tickAndUnschedule), this);
    }
    // The victim must still be alive when this runs, since the pointer holds no reference. A test
    // whose victim dies has to make sure this fires only once.
    void tickAndUnscheduleOther(float) {
        note("tick");
        scheduler->unscheduleSelector(schedule_selector(Probe::other), victim);
    }
    void tickAndUnscheduleAll(float) {
        note("tick");
        scheduler->unscheduleAll();
    }
    void tickAndScheduleAnother(float) {
        note("tick");
        scheduler->scheduleSelector(schedule_selector(Probe::other), this, 0.0f, false);
    }

    // Both are plain pointers set by the fixture or the test; the probe owns neither.
    Scheduler* scheduler = nullptr;
    Probe* victim = nullptr;

private:
    void note(const std::string& what) {
        m_journal->push_back(m_name + ":" + what + "@" + std::to_string(*m_frame));
    }

    std::vector<std::string>* m_journal;
    std::string m_name;
    const int* m_frame;
};

// A scheduler of its own, stepped one 1/60 s frame at a time.
class SchedulerTest : public ::testing::Test {
protected:
    SchedulerTest() : scheduler(new Scheduler()) {}
    // The scheduler goes first and the fixture's own references to the probes after it. Deletions
    // noted here still find the journal, because members are destroyed only after this body has
    // run.
    ~SchedulerTest() override {
        scheduler->release();
        for (Probe* p : owned) p->release();
    }

    // A probe the test keeps one reference to (released at the end).
    Probe* probe(const std::string& name) {
        auto* p = new Probe(&journal, name, &frame);
        p->scheduler = scheduler;
        owned.push_back(p);
        return p;
    }
    // A probe whose only owner will be the scheduler.
    Probe* loneProbe(const std::string& name) {
        auto* p = new Probe(&journal, name, &frame);
        p->scheduler = scheduler;
        // The pool gives this reference back at the end of the next step, so the probe has to be
        // scheduled before then or it is gone.
        p->autorelease();
        return p;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Raised before the update, so callbacks of the first step note frame 1.
            ++frame;
            scheduler->update(kFrame);
            // Plays the end of a frame: autoreleased references are dropped only after the
            // scheduler has finished its update.
            engine::AutoreleasePool::getInstance()->clear();
        }
    }

    Scheduler* scheduler;
    std::vector<Probe*> owned;
    std::vector<std::string> journal;
    int frame = 0;
};

// repeat counts the firings after the first, so 2 gives three and 0 gives one. A delay above zero
// takes the place of the first interval; later firings are an interval apart.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<int> firingFrames;  // within the first 60 frames
};

class SchedulerTimerFrames : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

// Comparing the whole journal also shows that nothing fires between the listed frames or after the
// last of them. The frames hold only if rounding in the summed 1/60 s steps does not push a firing
// one frame late.
TEST_P(SchedulerTimerFrames, FiresOnExactFrames) {
    const TimerCase& c = GetParam();
    Probe* p = probe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, c.interval, c.repeat, c.delay, false);
    step(60);
    std::vector<std::string> expected;
    for (int f : c.firingFrames) expected.push_back("p:tick@" + std::to_string(f));
    EXPECT_EQ(journal, expected);
    // A timer that has used up its firings is gone.
    bool finite = c.repeat != kForever;
    EXPECT_EQ(scheduler->isScheduled(schedule_selector(Probe::tick), p), !finite);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, SchedulerTimerFrames,
    ::testing::Values(TimerCase{"ThreeTenthsForever", 0.3f, kForever, 0.0f, {18, 36, 54}},
                      TimerCase{"QuarterForever", 0.25f, kForever, 0.0f, {15, 30, 45, 60}},
                      TimerCase{"TwoRepeatsMeansThreeFirings", 0.2f, 2, 0.0f, {12, 24, 36}},
                      TimerCase{"OnceAfterDelay", 0.0f, 0, 0.3f, {18}},
                      TimerCase{"DelayReplacesFirstInterval", 0.1f, 2, 0.5f, {30, 36, 42}},
                      TimerCase{"ShortDelayThenLongInterval", 0.5f, 1, 0.1f, {6, 36}},
                      TimerCase{"EveryFrameTwice", 0.0f, 1, 0.0f, {1, 2}},
                      TimerCase{"OffFrameIntervalFiresOnFollowingFrame", 0.31f, 1, 0.0f, {19, 38}}),
    [](const ::testing::TestParamInfo<TimerCase>& info) { return std::string(info.param.name); });

// Lower priorities run first, here -3, 0, 0, 5, and equal ones keep the order they were scheduled
// in. The names and the order of the calls are mixed on purpose, so neither can produce the
// expected list by accident.
TEST_F(SchedulerTest, UpdatesRunByPriorityThenTimersInSchedulingOrder) {
    Probe* late = probe("late");
    Probe* early = probe("early");
    Probe* middleA = probe("midA");
    Probe* middleB = probe("midB");
    Probe* timerB = probe("timerB");
    Probe* timerA = probe("timerA");
    // Timers scheduled first still run after every update.
    scheduler->scheduleSelector(schedule_selector(Probe::tick), timerB, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), timerA, 0.0f, false);
    scheduler->scheduleUpdateForTarget(late, schedule_selector(Probe::update), 5, false);
    scheduler->scheduleUpdateForTarget(middleA, schedule_selector(Probe::update), 0, false);
    scheduler->scheduleUpdateForTarget(early, schedule_selector(Probe::update), -3, false);
    scheduler->scheduleUpdateForTarget(middleB, schedule_selector(Probe::update), 0, false);
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"early:update@1", "midA:update@1", "midB:update@1",
                                                 "late:update@1", "timerB:tick@1", "timerA:tick@1"}));
}

TEST_F(SchedulerTest, PausedTargetSkipsUpdatesAndTimersAndKeepsItsTime) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.1f, false);
    scheduler->scheduleUpdateForTarget(p, schedule_selector(Probe::update), 0, false);
    // Uses up three of the interval's six frames before the pause.
    step(3);
    scheduler->pauseTarget(p);
    EXPECT_TRUE(scheduler->isTargetPaused(p));
    // Drops the three updates noted before the pause, so that the journal holds only what happens
    // from here on.
    journal.clear();
    step(30);
    EXPECT_TRUE(journal.empty());
    scheduler->resumeTarget(p);
    // The paused frames were 4 to 33, so these are 34 to 36. On 36 the update comes before the
    // timer, as it does in any frame where both are due.
    step(3);
    // Three frames of the interval were spent before the pause; three more complete it.
    EXPECT_EQ(journal, (std::vector<std::string>{"p:update@34", "p:update@35", "p:update@36", "p:tick@36"}));
}

// The last argument starts the timer paused. The five frames that pass meanwhile are not made up
// for: after the resume there is one tick, on frame 6.
TEST_F(SchedulerTest, TimerScheduledPausedWaitsForResume) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, kForever, 0.0f, true);
    step(5);
    EXPECT_TRUE(journal.empty());
    scheduler->resumeTarget(p);
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:tick@6"}));
}

// The pause belongs to the target and not to its timers. It can be set before anything is
// scheduled, it overrides the false passed for a new timer, and it stays when the last timer is
// removed, until resumeTarget lifts it.
TEST_F(SchedulerTest, PauseHoldsTimersAddedLaterAndOutlivesTheTargetsLastOne) {
    Probe* p = probe("p");
    scheduler->pauseTarget(p);  // nothing scheduled yet
    EXPECT_TRUE(scheduler->isTargetPaused(p));
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, kForever, 0.0f, false);
    step(3);
    scheduler->unscheduleSelector(schedule_selector(Probe::tick), p);
    EXPECT_TRUE(scheduler->isTargetPaused(p));
    scheduler->scheduleUpdateForTarget(p, schedule_selector(Probe::update), 0, false);
    step(3);
    EXPECT_TRUE(journal.empty());
    scheduler->resumeTarget(p);
    // Frames 1 to 6 passed in silence, so the first update is on 7.
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:update@7"}));
}

// The second call finds the same selector and target, so it swaps 0.5 s for 0.1 s: ticks on 6 and
// 12, one each.
TEST_F(SchedulerTest, ReschedulingOnlyChangesTheInterval) {
    Probe* p = probe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.5f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.1f, false);
    step(12);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:tick@6", "p:tick@12"}));
}

TEST_F(SchedulerTest, RetainsTargetUntilUnscheduled) {
    Probe* p = loneProbe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0.0f, false);
    step(2);  // the pool has given its reference back; only the scheduler holds the probe
    EXPECT_EQ(journal, (std::vector<std::string>{"p:tick@1", "p:tick@2"}));
    // Outside an update the reference is dropped at once, so the probe is deleted inside this call
    // and p must not be used after it.
    scheduler->unscheduleSelector(schedule_selector(Probe::tick), p);
    EXPECT_EQ(journal.back(), "p:deleted");
}

// The scheduler and the pool both hold the probe during frame 1. The pool lets go only after the
// update, so the deletion is noted after the callback has returned, and frames 2 and 3 add
// nothing.
TEST_F(SchedulerTest, UnscheduleFromOwnCallbackFiresOnceAndReleasesAfterwards) {
    Probe* p = loneProbe("p");
    scheduler->scheduleSelector(schedule_selector(Probe::tickAndUnschedule), p, 0.0f, false);
    step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:tick@1", "p:deleted"}));
}

TEST_F(SchedulerTest, CallbackUnschedulingALaterTimerStopsItThisFrame) {
    Probe* killer = probe("killer");
    Probe* victim = loneProbe("victim");
    killer->victim = victim;
    // A repeat of 0 makes the killer fire once. A second firing would use its victim pointer after
    // the victim has been deleted at the end of frame 1.
    scheduler->scheduleSelector(schedule_selector(Probe::tickAndUnscheduleOther), killer, 0.0f, 0, 0.0f,
                                false);
    // Scheduled second, so its turn in frame 1 comes after the killer's and must be skipped
    // although it was due.
    scheduler->scheduleSelector(schedule_selector(Probe::other), victim, 0.0f, false);
    step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"killer:tick@1", "victim:deleted"}));
}

// b has an update and a timer. The update runs before a clears everything, the timer would run
// after it and must not, which leaves two notes and two deletions.
TEST_F(SchedulerTest, CallbackUnschedulingEverythingIsSafe) {
    Probe* a = loneProbe("a");
    Probe* b = loneProbe("b");
    scheduler->scheduleUpdateForTarget(b, schedule_selector(Probe::update), 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tickAndUnscheduleAll), a, 0.0f, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), b, 0.0f, false);
    step(2);
    // An ASSERT, because the lines below index into the journal.
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0], "b:update@1");
    EXPECT_EQ(journal[1], "a:tick@1");
    // Both go once the frame is over, whatever order the releases take.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:deleted"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b:deleted"), 1);
}

TEST_F(SchedulerTest, TimerAddedDuringFrameFirstRunsNextFrame) {
    Probe* p = probe("p");
    // Fires once, so the second timer is added once; that one repeats forever and is still
    // scheduled at the end.
    scheduler->scheduleSelector(schedule_selector(Probe::tickAndScheduleAnother), p, 0.0f, 0, 0.0f, false);
    EXPECT_FALSE(scheduler->isScheduled(schedule_selector(Probe::other), p));
    step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"p:tick@1", "p:other@2"}));
    EXPECT_TRUE(scheduler->isScheduled(schedule_selector(Probe::other), p));
}

// The sign tells the timers apart: "blink" notes the frame, "once" its negative. The 0.05 s delay
// is 3 frames, so -3 comes first, then 6 and 12. Without the unschedule 18 and 24 would follow.
TEST_F(SchedulerTest, FunctionTimersByKey) {
    Probe* p = probe("p");
    std::vector<int> fired;
    scheduler->schedule([&](float) { fired.push_back(frame); }, p, "blink", 0.1f, kForever, 0.0f, false);
    scheduler->schedule([&](float) { fired.push_back(-frame); }, p, "once", 0.0f, 0, 0.05f, false);
    step(12);
    scheduler->unschedule("blink", p);
    step(12);
    EXPECT_EQ(fired, (std::vector<int>{-3, 6, 12}));
}

TEST_F(SchedulerTest, FunctionTimerUnschedulingItselfStaysValid) {
    Probe* p = probe("p");
    int calls = 0;
    std::string captured = "kept alive while running";
    // The string is captured by copy and so lives inside the closure. If unscheduling destroyed
    // the closure while it runs, the comparison after it would read a dead string.
    scheduler->schedule(
        [&, captured](float) {
            ++calls;
            scheduler->unschedule("self", p);
            EXPECT_EQ(captured, "kept alive while running");  // the closure outlives its own removal
        },
        p, "self", 0.0f, kForever, 0.0f, false);
    step(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, UnscheduleAllForTargetLeavesOthers) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0.0f, false);
    scheduler->scheduleUpdateForTarget(a, schedule_selector(Probe::update), 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), b, 0.0f, false);
    scheduler->unscheduleAllForTarget(a);
    step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:tick@1"}));
    // Removing a target's timers leaves no pause behind.
    EXPECT_FALSE(scheduler->isTargetPaused(a));
}

// The node helpers reach the director's scheduler; a node off the stage waits.
class TickingNode : public engine::Node {
public:
    // The caller gets no reference of its own: the node has to be added to a parent or retained
    // before the pool is next emptied.
    static TickingNode* create() {
        auto* node = new TickingNode();
        node->init();
        node->autorelease();
        return node;
    }
    // The flag is a local of the test, so the node must be gone before that local is. Both tests
    // that set it expect the node to be freed before they end.
    ~TickingNode() override {
        if (destroyed) *destroyed = true;
    }
    void tick(float) { ++ticks; }
    void tickAndLeave(float) {
        ++ticks;
        removeFromParent();  // drops the parent's reference and every timer while one is running
        ticks += 10;         // still a live object until the frame's timers are done
    }
    void update(float) override { ++updates; }
    bool* destroyed = nullptr;
    int ticks = 0;
    int updates = 0;
};

// At 0.1 s the timer is due every 6 frames: 12 frames give 2 ticks and 12 updates, the 30 paused
// ones add none, and 6 more give the third tick and 18 updates.
TEST(NodeScheduling, OnStageNodeTicksAndPauseStopsBothUpdatesAndTimers) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    TickingNode* node = TickingNode::create();
    scene->addChild(node);
    node->schedule(schedule_selector(TickingNode::tick), 0.1f);
    node->scheduleUpdate();
    harness.step(12);
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(node->updates, 12);
    node->pauseSchedulerAndActions();
    harness.step(30);
    EXPECT_EQ(node->ticks, 2);
    EXPECT_EQ(node->updates, 12);
    node->resumeSchedulerAndActions();
    harness.step(6);
    EXPECT_EQ(node->ticks, 3);
    EXPECT_EQ(node->updates, 18);
}

TEST(NodeScheduling, OffStageNodeWaitsUntilItEnters) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    TickingNode* node = TickingNode::create();
    // With no parent during the first ten frames, the node would otherwise depend on references
    // the test does not control. The release at the end matches this.
    node->retain();
    node->scheduleOnce(schedule_selector(TickingNode::tick), 0.05f);
    harness.step(10);
    EXPECT_EQ(node->ticks, 0);
    scene->addChild(node);
    // 0.05 s is 3 frames, counted from the moment the node entered; the ten frames spent off stage
    // do not shorten the wait.
    harness.step(3);
    EXPECT_EQ(node->ticks, 1);
    harness.step(10);
    EXPECT_EQ(node->ticks, 1);
    node->release();
}

TEST(NodeScheduling, NodeRemovedWithCleanupStopsTickingAndIsFreed) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    bool destroyed = false;
    TickingNode* node = TickingNode::create();
    node->destroyed = &destroyed;
    scene->addChild(node);
    node->schedule(schedule_selector(TickingNode::tick));
    harness.step(2);
    EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isScheduled(
        schedule_selector(TickingNode::tick), node));
    // The flag is read straight after this call with no step between, so the parent's and the
    // scheduler's references must both go here. From now on node is a dangling pointer.
    node->removeFromParentAndCleanup(true);
    EXPECT_TRUE(destroyed);  // neither the scheduler nor the parent holds it any longer
}

TEST(NodeScheduling, NodeRemovingItselfFromItsOwnTimerIsFreedAfterTheCallback) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    bool destroyed = false;
    int ticks = 0;
    TickingNode* node = TickingNode::create();
    node->destroyed = &destroyed;
    scene->addChild(node);
    node->schedule(schedule_selector(TickingNode::tickAndLeave), 0.05f);
    node->schedule(schedule_selector(TickingNode::tick), 0.05f);  // its turn comes after the removal
    // Both timers need 3 frames, so nothing has fired yet and the next step is the one that
    // counts.
    harness.step(2);
    EXPECT_FALSE(destroyed);
    // Scheduled last and due on the next frame, so it looks at the node after both of its timers
    // have had their turn. It belongs to the scene, so the node's removal does not take it away.
    engine::Director::getInstance()->getScheduler()->schedule(
        [&](float) { ticks = destroyed ? -1 : node->ticks; }, scene, "watch", 0.0f, 0, 0.0f, false);
    harness.step(1);
    // The removing callback adds 1 and then 10. A firing of the second timer would make it 12, and
    // a node freed too early would give -1.
    EXPECT_EQ(ticks, 11);  // the second timer did not fire; the node lived through its callback
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

}  // namespace
