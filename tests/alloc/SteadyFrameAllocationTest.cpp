// A steady frame of the real main menu and of the real match allocates nothing, drawn on the
// offscreen software target or not drawn. The match is played by the bot; after a settling
// stretch in which every kind of event has happened once (serves, hits, jump hits, pose
// changes, points, super hits and the skill effects they bring), frames in which they happen
// again allocate nothing either.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "AllocationCounter.h"
#include "MainMenuScene.h"
#include "MatchScene.h"
#include "engine/actions/Actions.h"
#include "engine/render/SdlRenderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "match/actors/FyGamePlayer.h"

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
    void TearDown() override { engine::Director::getInstance()->setRenderer(nullptr); }
};

TEST_P(SteadyFrames, TheMainMenuAllocatesNothing) {
    bench::MainMenu menu;
    auto renderer = offscreenTarget();
    ASSERT_NE(renderer, nullptr);
    if (drawn()) engine::Director::getInstance()->setRenderer(renderer.get());
    menu.harness().step(60);
    traceIfAsked();
    const Stretch stretch = countFrames(
        300, [&] { menu.harness().step(1); }, drawn() ? renderer.get() : nullptr);
    EXPECT_FALSE(stretch.total.any()) << describe(stretch);
    expectSdlTakesNothingFromTheHeap(stretch, "main menu");
    EXPECT_EQ(
        stretch.total.actionManagerLists + stretch.total.ttfLineSurfaces + stretch.total.childListGrowths, 0);
}

// What the match has done so far, to tell that a stretch saw every kind of event.
struct MatchProgress {
    int hits = 0;
    int jumpHits = 0;
    int points = 0;
    int poseChanges = 0;
    // Super hits of either side (the super pose struck) and skill effects shown on a player.
    int superHits[2] = {0, 0};
    int skillEffects[2] = {0, 0};
};

TEST_P(SteadyFrames, TheMatchAllocatesNothingBetweenNorDuringHitsPosesAndPoints) {
    bench::Match match;
    ASSERT_TRUE(match.ok());
    auto renderer = offscreenTarget();
    ASSERT_NE(renderer, nullptr);
    if (drawn()) engine::Director::getInstance()->setRenderer(renderer.get());
    FyGameScene* scene = match.match();
    FyGamePlayer* player1 = scene->getPlayer1();
    FyGamePlayer* player2 = scene->getPlayer2();
    ASSERT_TRUE(player1 && player2);

    MatchProgress progress;
    PlayerType pose1 = player1->getType(), pose2 = player2->getType();
    bool effectShown[2] = {false, false};
    auto step = [&] {
        match.harness().step(1);
        progress.poseChanges += (player1->getType() != pose1) + (player2->getType() != pose2);
        progress.superHits[0] += player1->getType() == PlayerSuperPose && pose1 != PlayerSuperPose;
        progress.superHits[1] += player2->getType() == PlayerSuperPose && pose2 != PlayerSuperPose;
        pose1 = player1->getType();
        pose2 = player2->getType();
        FyGamePlayer* players[2] = {player1, player2};
        for (int side = 0; side < 2; ++side) {
            const bool shown = players[side]->m_pEffect || players[side]->m_bBananasOut;
            progress.skillEffects[side] += shown && !effectShown[side];
            effectShown[side] = shown;
        }
    };
    auto observe = [&] {
        const FyMatchSummary& summary = scene->getSummary();
        progress.hits = summary.hits[0] + summary.hits[1];
        progress.jumpHits = scene->getJumpHits();
        progress.points = scene->getPoints1() + scene->getPoints2();
    };
    // Settle: the first of everything warms what it keeps (the first jump hit reads the
    // characters, the first point lays out its banner, a side's first super hit makes its beam,
    // a player's first skill effect its sprite and animation).
    for (int frame = 0; frame < 3000; ++frame) {
        step();
        observe();
        const bool skillsSeen = progress.superHits[0] && progress.superHits[1] && progress.skillEffects[0] &&
                                progress.skillEffects[1];
        if (progress.points >= 3 && progress.jumpHits >= 1 && progress.hits >= 10 && skillsSeen) break;
    }
    ASSERT_GE(progress.points, 3) << "the bot's match never got going";
    ASSERT_EQ(scene->getRoundsWon1() + scene->getRoundsWon2(), 0);
    const MatchProgress before = progress;

    traceIfAsked();
    // Long enough for both sides' super hits and skills to come round again, within the round.
    const Stretch stretch = countFrames(1200, step, drawn() ? renderer.get() : nullptr, [&] {
        observe();
        bool missing = false;
        for (int side = 0; side < 2; ++side) {
            missing = missing || progress.superHits[side] == before.superHits[side] ||
                      progress.skillEffects[side] == before.skillEffects[side];
        }
        return missing && scene->getRoundsWon1() + scene->getRoundsWon2() == 0;
    });
    observe();
    // The stretch saw the events it claims to cover, within the first round.
    EXPECT_GE(progress.hits - before.hits, 4);
    EXPECT_GE(progress.points - before.points, 1);
    EXPECT_GE(progress.poseChanges - before.poseChanges, 10);
    // Both sides struck a super hit and both players suffered the other's skill, each again
    // after its first.
    for (int side = 0; side < 2; ++side) {
        EXPECT_GE(progress.superHits[side] - before.superHits[side], 1) << "side " << side;
        EXPECT_GE(progress.skillEffects[side] - before.skillEffects[side], 1) << "side " << side;
    }
    std::printf("match, %s: %d and %d super hits, %d and %d skill effects in the stretch\n",
                drawn() ? "drawn" : "not drawn", progress.superHits[0] - before.superHits[0],
                progress.superHits[1] - before.superHits[1],
                progress.skillEffects[0] - before.skillEffects[0],
                progress.skillEffects[1] - before.skillEffects[1]);
    EXPECT_EQ(scene->getRoundsWon1() + scene->getRoundsWon2(), 0);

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

INSTANTIATE_TEST_SUITE_P(DrawnAndNot, SteadyFrames, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Drawn" : "NotDrawn");
                         });

}  // namespace
