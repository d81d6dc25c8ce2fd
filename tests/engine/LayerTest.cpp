/*
 * Checks the touch handling of layers and the drawing of colour layers against a real Director and
 * scene. The fixture puts an empty scene on the stage, a test adds its layers, and the harness
 * sends touches that the dispatcher hands out. TouchLayer writes each call it gets into a shared
 * journal, so comparing the journal with a list checks who was asked, in which order, and who was
 * passed over. The two colour tests draw the scene with a renderer that keeps the vertices in
 * memory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using engine::Color3B;
using engine::Color4B;
using engine::Director;
using engine::Layer;
using engine::LayerColor;
using engine::Scene;
using engine::Size;
using engine::Touch;
using engine::TouchMode;
using engine::Vec2;

namespace {

using Journal = std::vector<std::string>;

// A layer that journals the touches it gets and claims them when told to.
class TouchLayer : public Layer {
public:
    // Touch is set up before the layer has a parent, so it is entering the stage that must
    // register it. With claims set to false the layer still journals the began call but lets the
    // touch go on to the next handler. autorelease gives up the reference from new, so a parent or
    // a test must hold the layer to keep it.
    static TouchLayer* create(Journal* journal, const std::string& name, TouchMode mode, int priority,
                              bool claims = true) {
        auto* layer = new TouchLayer(journal, name, claims);
        layer->init();
        layer->setTouchMode(mode);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // The answer also decides what follows: a layer that returns false gets no ended call for that
    // touch.
    bool onTouchBegan(Touch*) override {
        m_journal->push_back(m_name + ":began");
        return m_claims;
    }
    void onTouchEnded(Touch*) override { m_journal->push_back(m_name + ":ended"); }
    // The number in the entry is the size of the set, so two fingers put down together give
    // "set2".
    void onTouchesBegan(const std::vector<Touch*>& touches) override {
        m_journal->push_back(m_name + ":set" + std::to_string(touches.size()));
    }

private:
    TouchLayer(Journal* journal, std::string name, bool claims)
        : m_journal(journal), m_name(std::move(name)), m_claims(claims) {}
    Journal* m_journal;
    std::string m_name;
    bool m_claims;
};

class LayerTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the harness already stands when the scene is
    // made and run.
    LayerTest() {
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
    }
    engine::TouchDispatcher* dispatcher() { return Director::getInstance()->getTouchDispatcher(); }

    // Declared before the harness and so destroyed after it, because layers still on the stage
    // keep a pointer to the journal.
    Journal m_journal;
    engine::testing::Harness m_harness{Size(960, 640)};
    Scene* m_scene = nullptr;
};

// Position (10, 20) places the lower left corner. If a centred anchor counted, the corner of this
// 960 × 640 layer would land at (-470, -300) instead.
TEST_F(LayerTest, SceneAndLayerFillTheWindowAndArePlacedByTheirCorner) {
    Layer* layer = Layer::create();
    EXPECT_EQ(m_scene->getContentSize(), Size(960, 640));
    EXPECT_EQ(layer->getContentSize(), Size(960, 640));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    layer->setPosition(Vec2(10, 20));
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
}

TEST_F(LayerTest, TouchEnabledLayerIsRegisteredOnlyWhileOnTheStage) {
    TouchLayer* layer = TouchLayer::create(&m_journal, "layer", TouchMode::OneByOne, 0);
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    m_scene->addChild(layer);
    EXPECT_TRUE(dispatcher()->isRegistered(layer));
    // Removal drops the scene's reference; this one keeps the pointer valid for the check and the
    // tap that follow.
    layer->retain();
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    m_harness.tap(Vec2(5, 5));
    EXPECT_TRUE(m_journal.empty());
    layer->release();
}

// Two taps but one pair of entries: the tap made while touch was off must leave nothing.
TEST_F(LayerTest, SwitchingTouchOnAndOffOnTheStageTakesEffectAtOnce) {
    TouchLayer* layer = TouchLayer::create(&m_journal, "layer", TouchMode::OneByOne, 0);
    m_scene->addChild(layer);
    layer->setTouchEnabled(false);
    m_harness.tap(Vec2(5, 5));
    layer->setTouchEnabled(true);
    m_harness.tap(Vec2(5, 5));
    EXPECT_EQ(m_journal, (Journal{"layer:began", "layer:ended"}));
}

TEST_F(LayerTest, ChildLayerOfEqualPriorityIsAskedBeforeItsParent) {
    TouchLayer* parent = TouchLayer::create(&m_journal, "parent", TouchMode::OneByOne, -129);
    // The child refuses the touch, since otherwise the parent would not be asked and the journal
    // could not show the order of the two.
    parent->addChild(TouchLayer::create(&m_journal, "child", TouchMode::OneByOne, -129, false));
    m_scene->addChild(parent);
    m_harness.tap(Vec2(5, 5));
    EXPECT_EQ(m_journal, (Journal{"child:began", "parent:began", "parent:ended"}));
}

// The mode comes before the priority: pad has -128 against 0 but is still called last. The
// targeted layer is asked once for each finger and refuses both, which leaves two touches for
// pad's set.
TEST_F(LayerTest, AllAtOnceLayerGetsTheWholeSetAfterTargetedLayers) {
    m_scene->addChild(TouchLayer::create(&m_journal, "pad", TouchMode::AllAtOnce, -128));
    m_scene->addChild(TouchLayer::create(&m_journal, "targeted", TouchMode::OneByOne, 0, false));
    m_harness.multiTouchDown({{0, Vec2(10, 10)}, {1, Vec2(900, 10)}});
    EXPECT_EQ(m_journal, (Journal{"targeted:began", "targeted:began", "pad:set2"}));
}

// Here top claims the touch, yet below is asked too, because claiming ends the round only for a
// layer that swallows.
TEST_F(LayerTest, NonSwallowingLayerLetsTheTouchGoOn) {
    TouchLayer* top = TouchLayer::create(&m_journal, "top", TouchMode::OneByOne, -10);
    top->setSwallowsTouches(false);
    m_scene->addChild(top);
    m_scene->addChild(TouchLayer::create(&m_journal, "below", TouchMode::OneByOne, 0));
    m_harness.touchDown(Vec2(5, 5));
    EXPECT_EQ(m_journal, (Journal{"top:began", "below:began"}));
}

// Lower numbers are asked first. At 0 the first layer would come after the second at -5; moved to
// -10 it comes before it.
TEST_F(LayerTest, ChangingThePriorityOnTheStageReordersAtOnce) {
    TouchLayer* first = TouchLayer::create(&m_journal, "first", TouchMode::OneByOne, 0, false);
    m_scene->addChild(first);
    m_scene->addChild(TouchLayer::create(&m_journal, "second", TouchMode::OneByOne, -5, false));
    first->setTouchPriority(-10);
    m_harness.touchDown(Vec2(5, 5));
    EXPECT_EQ(m_journal, (Journal{"first:began", "second:began"}));
}

TEST_F(LayerTest, LayerRemovingItselfInItsOwnHandlerIsSafe) {
    struct Closer : Layer {
        bool* destroyed = nullptr;
        ~Closer() override { *destroyed = true; }
        bool onTouchBegan(Touch*) override {
            removeFromParent();
            // The scene's reference has just been dropped, yet the object must live until its
            // handler returns.
            EXPECT_FALSE(*destroyed);
            return true;
        }
    };
    bool destroyed = false;
    auto* closer = new Closer();
    closer->init();
    closer->destroyed = &destroyed;
    closer->setTouchMode(TouchMode::OneByOne);
    closer->setTouchEnabled(true);
    m_scene->addChild(closer);
    // Gives up the reference from new, which leaves the layer to the scene, so that removal in the
    // handler can lead to its destruction.
    closer->release();
    m_harness.tap(Vec2(5, 5));
    EXPECT_TRUE(destroyed);
}

// Keeps the solid triangles it is asked to draw.
class RecordingRenderer : public engine::Renderer {
public:
    void drawTriangles(const engine::Texture*, const engine::DrawVertex* vertices, int vertexCount,
                       const int*, int, const engine::BlendFunc&, const engine::ShaderProgram*) override {
        // Overriding the drawing call means counting it here as well, or drawCallCount would miss
        // it.
        countDrawCall();
        for (int i = 0; i < vertexCount; ++i) drawn.push_back(vertices[i]);
    }
    void pushClipRect(const engine::Rect&) override {}
    void popClipRect() override {}
    Size designSize() const override { return Size(960, 640); }
    std::vector<engine::DrawVertex> drawn;

protected:
    void clear(const Color4B&) override {}
};

TEST_F(LayerTest, ColourLayerDrawsItsRectangleInItsColourAndOpacity) {
    LayerColor* shade = LayerColor::create(Color4B(10, 20, 30, 200), 100, 50);
    shade->setPosition(Vec2(40, 60));
    m_scene->addChild(shade);
    RecordingRenderer renderer;
    renderer.drawScene(m_scene);
    ASSERT_EQ(renderer.drawn.size(), 4u);
    // The bounds start far outside the window so that the first vertex replaces them, and taking
    // extremes makes the order of the corners irrelevant. A 100 × 50 layer at (40, 60) must reach
    // (140, 110).
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const engine::DrawVertex& v : renderer.drawn) {
        EXPECT_EQ(v.color, Color4B(10, 20, 30, 200));
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_EQ(Vec2(minX, minY), Vec2(40, 60));
    EXPECT_EQ(Vec2(maxX, maxY), Vec2(140, 110));
}

TEST_F(LayerTest, ColourLayerIsWindowSizedByDefaultAndSkipsDrawingWhenTransparent) {
    LayerColor* clear = LayerColor::create();
    EXPECT_EQ(clear->getContentSize(), Size(960, 640));
    EXPECT_EQ(clear->getOpacity(), 0);
    m_scene->addChild(clear);
    RecordingRenderer renderer;
    renderer.drawScene(m_scene);
    EXPECT_EQ(renderer.drawCallCount(), 0u);
    clear->setColor(Color3B(0, 0, 0));
    clear->setOpacity(128);
    // The first pass drew nothing, so a count of 1 can only come from this one.
    renderer.drawScene(m_scene);
    EXPECT_EQ(renderer.drawCallCount(), 1u);
}

}  // namespace
