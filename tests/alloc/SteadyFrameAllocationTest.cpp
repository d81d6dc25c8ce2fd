// A steady frame of the real main menu and of the real match allocates nothing, drawn on the
// offscreen software target or not drawn. The match is played by the bot; after a settling
// stretch in which every kind of event has happened once (serves, hits, jump hits, pose
// changes, points, super hits and the skill effects they bring), frames in which they happen
// again allocate nothing either. Both log at the shipped game's level (Info), so whatever the
// game writes to its log in play is counted too.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "MainMenuScene.h"
#include "MatchProgress.h"
#include "MatchScene.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace {

// What a stretch of frames allocated, and in which frames.
struct Stretch {
    alloc_test::Counts total;
    // Frames in which a picture was first drawn and uploaded: a cache warming, counted apart
    // with what they allocated.
    int uploadFrames = 0;
    long inUploadFrames = 0;
    int framesAllocating = 0;
    int firstAllocatingFrame = -1;
    long busiest = 0;
};

// At least `frames` frames, then on while `more` says the stretch has not yet seen what it
// must (up to three times as many).
template <class StepOneFrame, class More = bool (*)()>
Stretch countFrames(
    int frames, StepOneFrame step, const engine::SdlRenderer* drawnOn, More more = [] { return false; }) {
    Stretch stretch;
    for (int frame = 0; frame < frames || (frame < 3 * frames && more()); ++frame) {
        const unsigned uploads = drawnOn ? drawnOn->uploadedTextureCount() : 0;
        alloc_test::start();
        step();
        alloc_test::Counts counts = alloc_test::stop();
        if (drawnOn && drawnOn->uploadedTextureCount() > uploads) {
            ++stretch.uploadFrames;
            stretch.inUploadFrames += counts.allocations + counts.sdlAllocations;
            counts.allocations = counts.sdlAllocations = 0;
        }
        stretch.total.allocations += counts.allocations;
        stretch.total.sdlAllocations += counts.sdlAllocations;
        stretch.total.actionManagerLists += counts.actionManagerLists;
        stretch.total.ttfLineSurfaces += counts.ttfLineSurfaces;
        stretch.total.childListGrowths += counts.childListGrowths;
        if (!counts.any()) continue;
        ++stretch.framesAllocating;
        if (stretch.firstAllocatingFrame < 0) stretch.firstAllocatingFrame = frame;
        stretch.busiest = std::max(stretch.busiest, counts.allocations + counts.sdlAllocations);
    }
    return stretch;
}

std::string describe(const Stretch& s) {
    return std::to_string(s.total.allocations) + " allocations and " +
           std::to_string(s.total.sdlAllocations) + " inside SDL in " + std::to_string(s.framesAllocating) +
           " frames (the first at frame " + std::to_string(s.firstAllocatingFrame) + ", the busiest " +
           std::to_string(s.busiest) + "); set BADMINTON_TRACE_ALLOCATIONS=N for the call stacks";
}

// SDL's software renderer asks for a small block whenever it plans a picture's blits again (one
// picture drawn tinted and plain, faded and not, scaled and not), and for temporary surfaces for
// each flipped copy; SDL_ttf for a surface per line it renders. The game's pool serves all of
// these from blocks freed before, so none of them reaches the heap: what SDL takes from it is
// in `total`, which must be empty, and SDL_ttf's lines, counted apart, must be none either.
void expectSdlTakesNothingFromTheHeap(const Stretch& stretch, const char* scene) {
    EXPECT_EQ(stretch.total.sdlAllocations, 0) << scene;
    EXPECT_EQ(stretch.total.ttfLineSurfaces, 0) << scene;
}

void traceIfAsked() {
    if (const char* limit = getenv("BADMINTON_TRACE_ALLOCATIONS")) alloc_test::traceFirst(atoi(limit));
}

std::unique_ptr<engine::SdlRenderer> offscreenTarget() {
    auto renderer = engine::SdlRenderer::createOffscreen(1136, 640);
    if (renderer) renderer->setDesignSize(engine::Size(1136, 640));
    return renderer;
}

class SteadyFrames : public ::testing::TestWithParam<bool> {
protected:
    bool drawn() const { return GetParam(); }
    void SetUp() override { ASSERT_TRUE(alloc_test::countsSdl()); }
    // The scenes log at the level the shipped game logs at: what it writes is written here too.
    static void expectShippedLogLevel() { EXPECT_EQ(engine::logLevel(), engine::LogLevel::Info); }
    void TearDown() override { engine::Director::getInstance()->setRenderer(nullptr); }
};

TEST_P(SteadyFrames, TheMainMenuAllocatesNothing) {
    bench::MainMenu menu;
    auto renderer = offscreenTarget();
    ASSERT_NE(renderer, nullptr);
    if (drawn()) engine::Director::getInstance()->setRenderer(renderer.get());
    expectShippedLogLevel();
    menu.harness().step(60);
    traceIfAsked();
    const Stretch stretch = countFrames(
        3000, [&] { menu.harness().step(1); }, drawn() ? renderer.get() : nullptr);
    EXPECT_FALSE(stretch.total.any()) << describe(stretch);
    expectSdlTakesNothingFromTheHeap(stretch, "main menu");
    EXPECT_EQ(
        stretch.total.actionManagerLists + stretch.total.ttfLineSurfaces + stretch.total.childListGrowths, 0);
}

// Frames of play counted; the drawn match is slower to step, and stays a few seconds.
int matchFrames(bool drawn) {
    return drawn ? 1200 : 3000;
}
// The stretch goes on past its frames, up to this many, until both sides' super hits and
// skills came round again (how soon depends on how the bot's rallies go).
constexpr int kLongestStretch = 3600;

TEST_P(SteadyFrames, TheMatchAllocatesNothingBetweenNorDuringHitsPosesAndPoints) {
    bench::Match match;
    ASSERT_TRUE(match.ok());
    auto renderer = offscreenTarget();
    ASSERT_NE(renderer, nullptr);
    if (drawn()) engine::Director::getInstance()->setRenderer(renderer.get());
    expectShippedLogLevel();
    FyGameScene* scene = match.match();
    bench::MatchWatch watch(scene);
    ASSERT_TRUE(watch.ok());
    auto step = [&] {
        match.harness().step(1);
        watch.observe();
    };
    // Settle: the first of everything warms what it keeps.
    for (int frame = 0; frame < 3000 && !watch.sawEverything(); ++frame) step();
    ASSERT_GE(watch.progress().pointsScored, 3) << "the bot's match never got going";
    ASSERT_FALSE(scene->isMatchOver());
    const bench::MatchProgress before = watch.progress();

    // Frames of play only: a break between rounds saves the results and lays out the next
    // round's banner, and is counted apart.
    traceIfAsked();
    Stretch stretch;
    Stretch breaks;
    int played = 0;
    auto eachCameRoundAgain = [&] {
        const bench::MatchProgress& now = watch.progress();
        for (int side = 0; side < 2; ++side) {
            if (now.superHits[side] == before.superHits[side] ||
                now.skillEffects[side] == before.skillEffects[side])
                return false;
        }
        return true;
    };
    while ((played < matchFrames(drawn()) || !eachCameRoundAgain()) && played < kLongestStretch &&
           !scene->isMatchOver()) {
        Stretch one = countFrames(1, step, drawn() ? renderer.get() : nullptr);
        Stretch& into = watch.inRoundBreak() ? breaks : stretch;
        if (!watch.inRoundBreak()) ++played;
        if (one.total.any() && into.firstAllocatingFrame < 0) into.firstAllocatingFrame = played;
        into.total.allocations += one.total.allocations;
        into.total.sdlAllocations += one.total.sdlAllocations;
        into.total.actionManagerLists += one.total.actionManagerLists;
        into.total.ttfLineSurfaces += one.total.ttfLineSurfaces;
        into.total.childListGrowths += one.total.childListGrowths;
        into.framesAllocating += one.framesAllocating;
        into.busiest = std::max(into.busiest, one.busiest);
        into.uploadFrames += one.uploadFrames;
        into.inUploadFrames += one.inUploadFrames;
    }
    const bench::MatchProgress& progress = watch.progress();
    EXPECT_GE(played, matchFrames(drawn())) << "the match ended before the stretch was played";
    // The stretch saw the events it claims to cover.
    EXPECT_GE(progress.hits - before.hits, 4);
    EXPECT_GE(progress.pointsScored - before.pointsScored, 1);
    EXPECT_GE(progress.poseChanges - before.poseChanges, 10);
    // Both sides struck a super hit and both players suffered the other's skill, each again
    // after its first.
    for (int side = 0; side < 2; ++side) {
        EXPECT_GE(progress.superHits[side] - before.superHits[side], 1) << "side " << side;
        EXPECT_GE(progress.skillEffects[side] - before.skillEffects[side], 1) << "side " << side;
    }
    std::printf(
        "match, %s: %d frames of play, %d and %d super hits, %d and %d skill effects, %d round ends "
        "(%ld allocations in their breaks)\n",
        drawn() ? "drawn" : "not drawn", played, progress.superHits[0] - before.superHits[0],
        progress.superHits[1] - before.superHits[1], progress.skillEffects[0] - before.skillEffects[0],
        progress.skillEffects[1] - before.skillEffects[1], progress.roundBreaks - before.roundBreaks,
        breaks.total.allocations + breaks.total.sdlAllocations);

    EXPECT_FALSE(stretch.total.any()) << describe(stretch);
    // Counted apart (see AllocationCounter.h); printed so that a change in them shows.
    std::printf(
        "match, %s: %ld allocations of the action manager's lists, %ld of child lists, %ld by SDL_ttf for "
        "rendered lines; %ld in the %d frames making a new upload\n",
        drawn() ? "drawn" : "not drawn", stretch.total.actionManagerLists, stretch.total.childListGrowths,
        stretch.total.ttfLineSurfaces, stretch.inUploadFrames, stretch.uploadFrames);
    // A picture is new only so often; more would be uploads made every time.
    EXPECT_LE(stretch.uploadFrames, 3);
    expectSdlTakesNothingFromTheHeap(stretch, drawn() ? "match, drawn" : "match, not drawn");
    // A new most of children comes only so often; more would be lists regrown every time.
    EXPECT_LE(stretch.total.childListGrowths, 4);
    // The action manager makes its entries up front for more nodes with actions than a match
    // ever has at once, and keeps the paused marks of nodes leaving the stage for the next.
    EXPECT_EQ(stretch.total.actionManagerLists, 0);
}

// A panel of nested nodes with actions and timers leaving the stage and coming back, as a
// dialog or a banner does: once warm, neither its lifecycle walks nor the pause marks of the
// scheduler and the action manager allocate.
TEST(StageChanges, ANestedPanelLeavesAndComesBackWithoutAllocating) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Node* panel = engine::Node::create();
    panel->retain();
    for (int row = 0; row < 6; ++row) {
        engine::Node* line = engine::Node::create();
        for (int item = 0; item < 8; ++item) {
            engine::Node* leaf = engine::Node::create();
            leaf->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90.0f)));
            line->addChild(leaf);
        }
        line->scheduleUpdate();
        panel->addChild(line);
    }
    scene->addChild(panel);
    harness.step(2);
    auto leaveAndComeBack = [&] {
        panel->removeFromParentAndCleanup(false);
        harness.step(1);
        scene->addChild(panel);
        harness.step(1);
    };
    leaveAndComeBack();  // warms what a first time makes
    alloc_test::start();
    for (int round = 0; round < 10; ++round) leaveAndComeBack();
    const alloc_test::Counts counts = alloc_test::stop();
    EXPECT_FALSE(counts.any()) << counts.allocations << " allocations, " << counts.sdlAllocations
                               << " inside SDL";
    EXPECT_EQ(counts.actionManagerLists + counts.childListGrowths, 0);
    EXPECT_EQ(panel->getChildrenCount(), 6u);
    scene->removeChild(panel, true);
    panel->release();
}

// A node drawn after each child it gains keeps its draw order in as much room as its list of
// children: the order grows when the list grows, not with every child more than ever drawn.
TEST(DrawOrder, GrowsOnlyWhenTheListOfChildrenGrows) {
    engine::testing::Harness harness;
    auto renderer = engine::SdlRenderer::createOffscreen(64, 64);
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    renderer->drawScene(scene);
    long growths = 0;
    int listGrowths = 0;
    for (int i = 0; i < 40; ++i) {
        engine::Node* child = engine::Node::create();
        const size_t room = parent->getChildren().capacity();
        alloc_test::start();
        parent->addChild(child, i % 3);  // out of order: the draw order is sorted again
        renderer->drawScene(scene);
        growths += alloc_test::stop().childListGrowths;
        listGrowths += parent->getChildren().capacity() != room;
    }
    EXPECT_GT(listGrowths, 0);
    EXPECT_LE(growths, 2 * listGrowths) << "the list of children grew " << listGrowths << " times";
}

// A line the log writes takes nothing from the heap once a line as long was written, whether a
// sink reads it or it goes to standard error; a line below the level is not even formatted.
TEST(LogLines, AreWrittenWithoutTheHeapOnceWarm) {
    engine::setLogLevel(engine::LogLevel::Info);
    std::string last;
    engine::setLogSink([&](const std::string& line) { last.assign(line); });
    const std::string argument(200, 'x');
    engine::log("line %s %d", argument.c_str(), 100);
    alloc_test::start();
    for (int i = 0; i < 100; ++i) {
        engine::log("line %s %d", argument.c_str(), i);
        engine::logDebug("never formatted %s", argument.c_str());
    }
    const alloc_test::Counts counts = alloc_test::stop();
    EXPECT_FALSE(counts.any()) << counts.allocations << " allocations";
    EXPECT_EQ(last, "line " + argument + " 99\n");

    engine::setLogSink({});
    alloc_test::start();
    engine::log("a line to standard error, %d", 42);
    EXPECT_FALSE(alloc_test::stop().any());
    engine::setLogLevel(engine::LogLevel::Debug);
}

INSTANTIATE_TEST_SUITE_P(DrawnAndNot, SteadyFrames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Drawn" : "NotDrawn");
                         });

}  // namespace
