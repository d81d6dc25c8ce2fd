// Cost of one frame's engine work: walking a scene of many nodes for drawing, and running
// the scheduler and actions, with a renderer that only counts what it is handed.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/Harness.h"

namespace {

class CountingRenderer : public engine::Renderer {
public:
    void drawTriangles(const engine::Texture*, const engine::DrawVertex*, int vertexCount, const int*, int,
                       const engine::BlendFunc&, const engine::ShaderProgram*) override {
        vertices += vertexCount;
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
    engine::Size designSize() const override { return {1136, 640}; }
    long vertices = 0;

protected:
    void clear(const engine::Color4B&) override {}
};

// A tree `depth` levels deep with `fanOut` children per node, each turned and scaled a little.
void buildTree(engine::Node* parent, int depth, int fanOut) {
    if (depth == 0) return;
    for (int i = 0; i < fanOut; ++i) {
        engine::Node* child = engine::Node::create();
        child->setPosition(static_cast<float>(i * 10), 5.0f);
        child->setRotation(static_cast<float>(i * 7));
        child->setScale(0.9f);
        child->setZOrder(fanOut - i);
        parent->addChild(child);
        buildTree(child, depth - 1, fanOut);
    }
}

void BM_VisitSceneGraph(benchmark::State& state) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    buildTree(scene, 3, static_cast<int>(state.range(0)));
    engine::Director::getInstance()->runWithScene(scene);
    CountingRenderer renderer;
    for (auto _ : state) {
        renderer.drawScene(scene);
        benchmark::DoNotOptimize(renderer.vertices);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene->getChildrenCount()));
}
BENCHMARK(BM_VisitSceneGraph)->Arg(4)->Arg(10);

void BM_FrameWithRunningActions(benchmark::State& state) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    for (int i = 0; i < state.range(0); ++i) {
        engine::Node* node = engine::Node::create();
        scene->addChild(node);
        node->runAction(engine::RepeatForever::create(engine::Sequence::createWithTwoActions(
            engine::MoveBy::create(0.5f, {10, 0}), engine::RotateBy::create(0.5f, 90))));
    }
    for (auto _ : state) harness.step(1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithRunningActions)->Arg(100)->Arg(1000);

// A node with a running action, a per-frame update and a timer, as an actor has.
class Busy : public engine::Node {
public:
    static Busy* create() {
        auto* node = new Busy();
        node->autorelease();
        node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 90)));
        node->scheduleUpdate();
        node->schedule(schedule_selector(Busy::tick), 0.5f);
        return node;
    }
    void update(float) override {}
    void tick(float) {}
};

engine::Scene* busyScene(int count, engine::Node** layerOut = nullptr) {
    engine::Scene* scene = engine::Scene::create();
    engine::Node* layer = engine::Node::create();
    scene->addChild(layer);
    for (int i = 0; i < count; ++i) layer->addChild(Busy::create());
    if (layerOut) *layerOut = layer;
    return scene;
}

// Removing each of many busy nodes from its parent, one by one, in the order they were added.
void BM_RemoveBusyNodesOneByOne(benchmark::State& state) {
    engine::testing::Harness harness;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node* layer = nullptr;
        engine::Director::getInstance()->replaceScene(busyScene(static_cast<int>(state.range(0)), &layer));
        harness.step(1);
        std::vector<engine::Node*> nodes = layer->getChildren();
        state.ResumeTiming();
        for (engine::Node* node : nodes) node->removeFromParentAndCleanup(true);
        harness.step(1);
    }
}
BENCHMARK(BM_RemoveBusyNodesOneByOne)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Removing all the busy children of a node at once.
void BM_RemoveAllBusyChildren(benchmark::State& state) {
    engine::testing::Harness harness;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node* layer = nullptr;
        engine::Director::getInstance()->replaceScene(busyScene(static_cast<int>(state.range(0)), &layer));
        harness.step(1);
        state.ResumeTiming();
        layer->removeAllChildrenWithCleanup(true);
        harness.step(1);
    }
}
BENCHMARK(BM_RemoveAllBusyChildren)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Replacing a scene of many busy nodes by an empty one: their exit, cleanup and release.
void BM_ReplaceBusyScene(benchmark::State& state) {
    engine::testing::Harness harness;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Director::getInstance()->replaceScene(busyScene(static_cast<int>(state.range(0))));
        harness.step(1);
        engine::Scene* empty = engine::Scene::create();
        state.ResumeTiming();
        engine::Director::getInstance()->replaceScene(empty);
        harness.step(1);
    }
}
BENCHMARK(BM_ReplaceBusyScene)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond);

// A full-screen opaque background on the software target, blended (0) or copied (1).
void BM_DrawOpaqueBackground(benchmark::State& state) {
    engine::testing::Harness harness;
    std::vector<uint8_t> pixels(1136 * 640 * 4);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(i * 13);
    engine::Texture* picture = engine::Texture::createWithPixels(pixels.data(), 1136, 640, "background");
    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* background = engine::Sprite::createWithTexture(picture);
    background->setAnchorPoint({0, 0});
    scene->addChild(background);
    engine::Director::getInstance()->runWithScene(scene);
    auto renderer = engine::SdlRenderer::createOffscreen(1136, 640);
    renderer->setDesignSize({1136, 640});
    renderer->setOpaqueCopies(state.range(0) != 0);
    for (auto _ : state) renderer->drawScene(scene);
}
BENCHMARK(BM_DrawOpaqueBackground)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
