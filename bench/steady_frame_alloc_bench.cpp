// Heap allocations in a steady frame: scenes of every kind of node that draws (sprites, the
// three labels, colour layers, a motion streak, a masked clipping node, a particle system),
// stepped and drawn on the software target after they have settled, then the main menu, the
// match and a rally. The count should be zero, SDL's included (SDL allocates through the game's
// pool of recycled blocks); the program prints it per scene, and with
// BADMINTON_TRACE_ALLOCATIONS=1 the call stack of the first few allocations.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "MainMenuScene.h"
#include "MatchProgress.h"
#include "MatchScene.h"
#include "RallyScene.h"
#include "engine/actions/Actions.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMemoryPool.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

// The counts of what the counted stretch allocated, ours and SDL's, whatever the cause (the
// allocation test's counter, which also tells causes apart, counts them). SDL allocates
// through the game's pool of recycled blocks, over the counter: `sdl` is what reached the heap,
// `sdlRequests` what SDL asked of the pool.
struct Totals {
    long ours = 0;
    long sdl = 0;
    long sdlRequests = 0;
};

long g_poolRequestsAtStart = 0;

void startCounting() {
    g_poolRequestsAtStart = engine::SdlMemoryPool::installedStats().requests;
    alloc_test::start();
}

Totals stopCounting() {
    const alloc_test::Counts c = alloc_test::stop();
    return {c.allocations + c.actionManagerLists + c.childListGrowths, c.sdlAllocations + c.ttfLineSurfaces,
            engine::SdlMemoryPool::installedStats().requests - g_poolRequestsAtStart};
}

void traceIfAsked() {
    if (const char* limit = getenv("BADMINTON_TRACE_ALLOCATIONS")) alloc_test::traceFirst(atoi(limit));
}

}  // namespace

namespace {

constexpr int kSettleFrames = 60;
// The engine scene's sprites turn a quarter a second: a whole turn shows every way SDL draws
// them, and each size of its temporary copies, once before counting.
constexpr int kEngineSceneSettleFrames = 240;
// Fifty seconds of play: a steady stretch at the shipped log level allocates nothing at all.
constexpr int kCountedFrames = 3000;
// The engine scene's rotated pictures take SDL's slow path: ten seconds of them.
constexpr int kEngineSceneFrames = 600;

engine::DrawNode* circle(const engine::Vec2& centre, float radius) {
    engine::DrawNode* node = engine::DrawNode::create();
    std::vector<engine::Vec2> points;
    for (int i = 0; i < 48; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 48.0f;
        points.push_back(centre + engine::Vec2(std::cos(a), std::sin(a)) * radius);
    }
    node->drawPolygon(points, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    return node;
}

// Everything that draws, moving as it does in play.
void buildEverything(engine::Scene* scene) {
    scene->addChild(engine::Sprite::create("startlayerbg.png"));
    scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 120), 400, 300));
    auto* ttf = engine::LabelTTF::create("Player 1 wins 21 : 19", "Arial", 28);
    if (ttf) {
        ttf->setPosition(568, 600);
        scene->addChild(ttf);
    }
    auto* bitmap = engine::LabelBMFont::create("12345", "readyFont/readyfont.fnt");
    if (bitmap) {
        bitmap->setPosition(568, 500);
        scene->addChild(bitmap);
    }
    auto* digits = engine::LabelAtlas::create("9876", "common/tasknum.png", 20, 28, '0');
    if (digits) {
        digits->setPosition(100, 500);
        scene->addChild(digits);
    }
    auto* streak = engine::MotionStreak::create(0.3f, 4.0f, 12.0f, engine::Color3B::WHITE, "halo0.png");
    if (streak) {
        scene->addChild(streak);
        streak->runAction(engine::RepeatForever::create(
            engine::Sequence::createWithTwoActions(engine::MoveBy::create(0.5f, engine::Vec2(300, 100)),
                                                   engine::MoveBy::create(0.5f, engine::Vec2(-300, -100)))));
    }
    auto* clip = engine::ClippingNode::create(circle(engine::Vec2(0, 0), 80));
    clip->setPosition(800, 300);
    auto* inside = engine::Sprite::create("loading.png");
    if (inside) clip->addChild(inside);
    clip->addChild(engine::LayerColor::create(engine::Color4B(200, 40, 40, 100), 100, 100));
    scene->addChild(clip);
    // One frame of the halo sheet, not the whole 512x1024 sheet: rotated, it is drawn as
    // textured triangles, which SDL's software path fills slowly in the size of the picture.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("halo0.plist");
    for (int i = 0; i < 20; ++i) {
        auto* sprite = engine::Sprite::createWithSpriteFrameName("halo0000.png");
        if (!sprite) break;
        sprite->setPosition(50.0f + 50.0f * static_cast<float>(i), 100);
        sprite->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90)));
        scene->addChild(sprite);
    }
}

struct Counted {
    long allocations;  // by the engine and the game (operator new)
    long sdlAllocations;
    int frames;
    long sdlRequests = 0;
};

Counted countSteadyFrames(const std::function<void(engine::Scene*)>& build, bool drawn) {
    engine::testing::Harness harness;
    engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
    auto renderer = engine::SdlRenderer::createOffscreen(1136, 640);
    renderer->setDesignSize(engine::Size(1136, 640));
    if (drawn) engine::Director::getInstance()->setRenderer(renderer.get());
    engine::Scene* scene = engine::Scene::create();
    build(scene);
    engine::Director::getInstance()->runWithScene(scene);
    harness.step(kEngineSceneSettleFrames);
    traceIfAsked();
    startCounting();
    harness.step(kEngineSceneFrames);
    const Totals totals = stopCounting();
    engine::Director::getInstance()->setRenderer(nullptr);
    return {totals.ours, totals.sdl, kEngineSceneFrames, totals.sdlRequests};
}

void BM_SteadyFrameAllocations(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    Counted counted{0, 0, 1};
    for (auto _ : state) counted = countSteadyFrames(buildEverything, drawn);
    state.counters["allocations_per_frame"] = static_cast<double>(counted.allocations) / counted.frames;
    state.counters["sdl_allocations_per_frame"] =
        static_cast<double>(counted.sdlAllocations) / counted.frames;
    std::printf(
        "engine scene, %s: %ld allocations (and %ld inside SDL, of %ld asked of the pool) in %d steady "
        "frames\n",
        drawn ? "drawn" : "not drawn", counted.allocations, counted.sdlAllocations, counted.sdlRequests,
        counted.frames);
}
BENCHMARK(BM_SteadyFrameAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The main menu, settled, stepped and drawn (or not) for fifty seconds.
void BM_MainMenuAllocations(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    Counted counted{0, 0, kCountedFrames};
    for (auto _ : state) {
        bench::MainMenu menu;
        auto renderer = engine::SdlRenderer::createOffscreen(1136, 640);
        renderer->setDesignSize(engine::Size(1136, 640));
        if (drawn) engine::Director::getInstance()->setRenderer(renderer.get());
        menu.harness().step(kSettleFrames);
        if (drawn)
            std::printf("main menu, drawn: %u uploads on the target\n", renderer->uploadedTextureCount());
        traceIfAsked();
        startCounting();
        menu.harness().step(kCountedFrames);
        const Totals totals = stopCounting();
        engine::Director::getInstance()->setRenderer(nullptr);
        counted.allocations = totals.ours;
        counted.sdlAllocations = totals.sdl;
        counted.sdlRequests = totals.sdlRequests;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(counted.allocations) / counted.frames;
    std::printf(
        "main menu, %s: %ld allocations (and %ld inside SDL, of %ld asked of the pool) in %d steady "
        "frames (target 0)\n",
        drawn ? "drawn" : "not drawn", counted.allocations, counted.sdlAllocations, counted.sdlRequests,
        counted.frames);
}
BENCHMARK(BM_MainMenuAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// The real match, the bot playing the human side, once every kind of event has happened once:
// fifty seconds of play counted frame by frame (the breaks between rounds, which save the
// results and lay out the next round's banner, counted apart), at the shipped log level.
void BM_MatchAllocations(benchmark::State& state) {
    const bool drawn = state.range(0) != 0;
    long total = 0, sdlTotal = 0, sdlRequests = 0, most = 0, inBreaks = 0, inUploads = 0;
    int quiet = 0, played = 0, breakFrames = 0, uploadFrames = 0;
    for (auto _ : state) {
        bench::Match match;
        if (!match.ok()) {
            state.SkipWithError("no match screen");
            return;
        }
        auto renderer = engine::SdlRenderer::createOffscreen(1136, 640);
        renderer->setDesignSize(engine::Size(1136, 640));
        if (drawn) engine::Director::getInstance()->setRenderer(renderer.get());
        bench::MatchWatch watch(match.match());
        for (int frame = 0; frame < kCountedFrames && !watch.sawEverything(); ++frame) {
            match.harness().step(1);
            watch.observe();
        }
        if (drawn) std::printf("match, drawn: %u uploads on the target\n", renderer->uploadedTextureCount());
        const bench::MatchProgress before = watch.progress();
        traceIfAsked();
        while (played < kCountedFrames && !match.match()->isMatchOver()) {
            const unsigned uploads = renderer->uploadedTextureCount();
            startCounting();
            match.harness().step(1);
            const Totals totals = stopCounting();
            watch.observe();
            if (watch.inRoundBreak()) {
                ++breakFrames;
                inBreaks += totals.ours + totals.sdl;
                continue;
            }
            // A picture drawn for the first time (the next round's flag) warms its upload.
            if (renderer->uploadedTextureCount() > uploads) {
                ++uploadFrames;
                inUploads += totals.ours + totals.sdl;
                ++played;
                continue;
            }
            ++played;
            total += totals.ours;
            sdlTotal += totals.sdl;
            sdlRequests += totals.sdlRequests;
            most = std::max(most, totals.ours);
            if (totals.ours == 0) ++quiet;
        }
        const bench::MatchProgress& after = watch.progress();
        std::printf(
            "match, %s: the counted frames saw %d hits, %d points, %d and %d super hits, %d round ends\n",
            drawn ? "drawn" : "not drawn", after.hits - before.hits, after.pointsScored - before.pointsScored,
            after.superHits[0] - before.superHits[0], after.superHits[1] - before.superHits[1],
            after.roundBreaks - before.roundBreaks);
        engine::Director::getInstance()->setRenderer(nullptr);
    }
    state.counters["allocations_per_frame"] = static_cast<double>(total) / std::max(1, played);
    std::printf(
        "match, %s: %ld allocations (and %ld inside SDL, of %ld asked of the pool) in %d frames of play "
        "(target 0 in %d); %d frames allocate nothing, the busiest %ld; %ld in the %d frames of breaks "
        "between rounds, %ld in the %d frames of play making a new upload\n",
        drawn ? "drawn" : "not drawn", total, sdlTotal, sdlRequests, played, kCountedFrames, quiet, most,
        inBreaks, breakFrames, inUploads, uploadFrames);
}
BENCHMARK(BM_MatchAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// A rally of the match's actors, served again at every landing, over fifty seconds of play.
void BM_RallyAllocations(benchmark::State& state) {
    Counted counted{0, 0, kCountedFrames};
    for (auto _ : state) {
        bench::Rally rally;
        for (int i = 0; i < kSettleFrames; ++i) rally.frame();
        traceIfAsked();
        startCounting();
        for (int i = 0; i < counted.frames; ++i) rally.frame();
        const Totals totals = stopCounting();
        counted.allocations = totals.ours;
        counted.sdlAllocations = totals.sdl;
    }
    state.counters["allocations_per_frame"] = static_cast<double>(counted.allocations) / counted.frames;
    std::printf("rally, not drawn: %ld allocations (and %ld inside SDL) in %d frames\n", counted.allocations,
                counted.sdlAllocations, counted.frames);
}
BENCHMARK(BM_RallyAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
