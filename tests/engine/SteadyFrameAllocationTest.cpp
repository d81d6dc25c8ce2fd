// A steady frame allocates nothing, drawn or not: every kind of node that draws, once it has
// settled, steps and draws from what it kept. Allocations are counted by replacing the global
// operator new of this test program, and SDL's allocator for what the engine asks of SDL
// (surfaces, textures, uploads). SDL's software rasteriser itself allocates now and then for
// some scaled copies; the benchmark in bench/ reports those.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/actions/Actions.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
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

// The replacements pair malloc with free, which GCC cannot see through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_sdlAllocations{0};
std::atomic<bool> g_counting{false};

#if defined(__SANITIZE_ADDRESS__)
#define BADMINTON_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BADMINTON_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef BADMINTON_ADDRESS_SANITIZER
}  // namespace
#include <sanitizer/allocator_interface.h>
namespace {
// The sanitizer owns operator new; its allocator tells of every allocation instead, SDL's
// included, so the engine's own are those less SDL's.
std::atomic<long> g_everyAllocation{0};
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(
                          [](const volatile void*, size_t) {
                              if (g_counting.load(std::memory_order_relaxed)) ++g_everyAllocation;
                          },
                          [](const volatile void*) {}) != 0;
#else
void* counted(size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) ++g_allocations;
    return std::malloc(size ? size : 1);
}
#endif

SDL_malloc_func g_sdlMalloc;
SDL_calloc_func g_sdlCalloc;
SDL_realloc_func g_sdlRealloc;
SDL_free_func g_sdlFree;

// SDL allocates for surfaces, textures and its renderer's command queue; those count too.
const bool g_sdlCounted = [] {
    SDL_GetMemoryFunctions(&g_sdlMalloc, &g_sdlCalloc, &g_sdlRealloc, &g_sdlFree);
    return SDL_SetMemoryFunctions(
               [](size_t size) {
                   if (g_counting.load(std::memory_order_relaxed)) ++g_sdlAllocations;
                   return g_sdlMalloc(size);
               },
               [](size_t n, size_t size) {
                   if (g_counting.load(std::memory_order_relaxed)) ++g_sdlAllocations;
                   return g_sdlCalloc(n, size);
               },
               [](void* p, size_t size) {
                   if (g_counting.load(std::memory_order_relaxed)) ++g_sdlAllocations;
                   return g_sdlRealloc(p, size);
               },
               [](void* p) { g_sdlFree(p); }) == 0;
}();
}  // namespace

#ifndef BADMINTON_ADDRESS_SANITIZER
void* operator new(size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using engine::Vec2;

engine::DrawNode* disc(float radius) {
    engine::DrawNode* node = engine::DrawNode::create();
    std::vector<Vec2> points;
    for (int i = 0; i < 32; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 32.0f;
        points.push_back(Vec2(std::cos(a), std::sin(a)) * radius);
    }
    node->drawPolygon(points, engine::Color4F(1, 1, 1, 1), 0, engine::Color4F(1, 1, 1, 1));
    return node;
}

void resetCounts() {
    g_allocations = 0;
    g_sdlAllocations = 0;
#ifdef BADMINTON_ADDRESS_SANITIZER
    g_everyAllocation = 0;
#endif
}

long ownAllocations() {
#ifdef BADMINTON_ADDRESS_SANITIZER
    return g_everyAllocation.load() - g_sdlAllocations.load();
#else
    return g_allocations.load();
#endif
}

class SteadyFrameAllocationTest : public picture_test::PictureTest {
protected:
    struct Counts {
        long own, sdl;
    };
    // Builds the scene, lets it settle, then counts what `frames` more frames allocate.
    Counts allocationsOfSteadyFrames(bool drawn, bool everything = true, int frames = 30) {
        engine::testing::Harness harness(engine::Size(80, 60));
        auto renderer = engine::SdlRenderer::createOffscreen(160, 120);
        renderer->setDesignSize(engine::Size(80, 60));
        if (drawn) engine::Director::getInstance()->setRenderer(renderer.get());
        engine::Scene* scene = engine::Scene::create();
        buildEverything(scene, everything);
        engine::Director::getInstance()->runWithScene(scene);
        harness.step(90);
        resetCounts();
        g_counting = true;
        harness.step(frames);
        g_counting = false;
        engine::Director::getInstance()->setRenderer(nullptr);
        return {ownAllocations(), g_sdlAllocations.load()};
    }

    // Without `everything`, only what SDL draws without allocating of its own.
    void buildEverything(engine::Scene* scene, bool everything) {
        if (everything) {
            engine::Sprite* picture = engine::Sprite::create("quad.png");
            picture->setPosition(10, 10);
            picture->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90)));
            scene->addChild(picture);
            scene->addChild(engine::LabelTTF::create("21 : 19", "Arial", 10));
        }
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 120), 40, 30));
        engine::LabelBMFont* bitmap = engine::LabelBMFont::create("ab", "tiny.fnt");
        bitmap->setPosition(40, 50);
        scene->addChild(bitmap);
        engine::LabelAtlas* digits = engine::LabelAtlas::create("0123", "digits.png", 4, 6, '0');
        digits->setPosition(50, 5);
        scene->addChild(digits);
        engine::MotionStreak* streak =
            engine::MotionStreak::create(0.3f, 1.0f, 4.0f, engine::Color3B::WHITE, "quad.png");
        streak->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
            engine::MoveBy::create(0.5f, Vec2(40, 20)), engine::MoveBy::create(0.5f, Vec2(-40, -20)))));
        scene->addChild(streak);
        // Masked both ways: the stencil is a disc, so no clip rectangle will do.
        for (bool inverted : {false, true}) {
            engine::ClippingNode* clip = engine::ClippingNode::create(disc(8));
            clip->setInverted(inverted);
            clip->setAlphaThreshold(inverted ? 1.0f : 0.5f);
            clip->setPosition(inverted ? 60 : 25, 30);
            clip->addChild(engine::LayerColor::create(engine::Color4B(200, 40, 40, 160), 20, 20));
            scene->addChild(clip);
        }
    }
};

TEST_F(SteadyFrameAllocationTest, NothingIsAllocatedInSteadyFramesDrawnOrNot) {
    ASSERT_TRUE(g_sdlCounted);
#ifdef BADMINTON_ADDRESS_SANITIZER
    ASSERT_TRUE(g_hooked);
#endif
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        const Counts counts = allocationsOfSteadyFrames(drawn);
        EXPECT_EQ(counts.own, 0);
        if (!drawn) {
            EXPECT_EQ(counts.sdl, 0);
        }
    }
    // Colour layers, bitmap and digit labels, the streak and both masks: SDL allocates nothing
    // for them either, so no surface, texture or upload is made again.
    EXPECT_EQ(allocationsOfSteadyFrames(true, false).sdl, 0);
}

// Nodes that lose their last action and are given one they keep (as the players' poses are)
// allocate nothing once they have done it once: the manager keeps what their entries used.
TEST_F(SteadyFrameAllocationTest, KeptActionsRunAgainAllocateNothing) {
    engine::testing::Harness harness(engine::Size(80, 60));
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    std::vector<engine::Node*> nodes;
    std::vector<engine::Action*> kept;
    for (int i = 0; i < 6; ++i) {
        nodes.push_back(engine::Node::create());
        scene->addChild(nodes.back());
        kept.push_back(engine::Sequence::create(engine::MoveBy::create(0.1f, engine::Vec2(1, 0)),
                                                engine::RotateBy::create(0.05f, 10.0f)));
        kept.back()->retain();
    }
    harness.step(1);
    auto round = [&] {
        // Half end on their own, half are stopped from outside before they end.
        for (size_t i = 0; i < nodes.size(); ++i) nodes[i]->runAction(kept[i]);
        harness.step(3);
        for (size_t i = 0; i < nodes.size(); i += 2) nodes[i]->stopAllActions();
        harness.step(10);
        for (engine::Node* node : nodes) EXPECT_EQ(node->numberOfRunningActions(), 0u);
    };
    round();
    round();
    resetCounts();
    g_counting = true;
    for (int i = 0; i < 5; ++i) round();
    g_counting = false;
    EXPECT_EQ(ownAllocations(), 0);
    for (engine::Action* action : kept) action->release();
}

// The counter itself must see an allocation, or the test above proves nothing.
TEST_F(SteadyFrameAllocationTest, TheCounterSeesAllocations) {
    resetCounts();
    g_counting = true;
    auto* kept = new std::vector<int>(100);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
    g_counting = false;
    EXPECT_GE(ownAllocations(), 1);
    EXPECT_GE(g_sdlAllocations.load(), 1);
    SDL_FreeSurface(surface);
    delete kept;
}

}  // namespace
