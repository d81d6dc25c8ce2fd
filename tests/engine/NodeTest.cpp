#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using engine::AutoreleasePool;
using engine::Node;
using engine::Vec2;

namespace {

// Records its lifecycle and its destruction, to check ownership and hooks.
class ProbeNode : public Node {
public:
    static ProbeNode* create(std::vector<std::string>* journal, const std::string& name) {
        auto* node = new ProbeNode(journal, name);
        node->init();
        node->autorelease();
        return node;
    }
    ~ProbeNode() override { m_journal->push_back(m_name + ":deleted"); }
    void onEnter() override {
        Node::onEnter();
        m_journal->push_back(m_name + ":enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        m_journal->push_back(m_name + ":entered");
    }
    void onExit() override {
        m_journal->push_back(m_name + ":exit");
        Node::onExit();
    }
    void setParent(Node* parent) override {
        Node::setParent(parent);
        m_journal->push_back(m_name + (parent ? ":parent" : ":orphan"));
    }
    void tick(float) { m_journal->push_back(m_name + ":tick"); }

private:
    ProbeNode(std::vector<std::string>* journal, std::string name)
        : m_journal(journal), m_name(std::move(name)) {}
    std::vector<std::string>* m_journal;
    std::string m_name;
};

// Calls its hook as it leaves the stage, as a node whose exit takes or puts back siblings.
class ExitHookNode : public Node {
public:
    static ExitHookNode* create() {
        auto* node = new ExitHookNode();
        node->init();
        node->autorelease();
        return node;
    }
    void onExit() override {
        Node::onExit();
        if (onExitHook) onExitHook();
    }
    std::function<void()> onExitHook;
};

void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

}  // namespace

TEST(NodeTransform, ChainOfRotationScaleMirrorAndAnchor) {
    engine::testing::Harness harness;
    Node* parent = Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 100);
    parent->setRotation(90);  // clockwise: local +x points down on screen
    Node* child = Node::create();
    child->setContentSize({10, 10});
    child->setAnchorPoint({0, 0});
    child->setPosition(60, 25);  // 10 right of the parent's centre
    child->setScaleX(-1);        // mirrored
    parent->addChild(child);

    // The parent's centre (50, 25) sits on (200, 100); 10 units along its local x go down.
    expectNear(child->convertToWorldSpace({0, 0}), {200, 90});
    // Mirroring flips the child's own x axis: its local (5, 0) goes back towards the parent centre.
    expectNear(child->convertToWorldSpace({5, 0}), {200, 95});
    expectNear(child->convertToNodeSpace({200, 95}), {5, 0});
    expectNear(parent->convertToNodeSpaceAR({200, 100}), {0, 0});
}

TEST(NodeTransform, IgnoreAnchorForPositionUsesBottomLeft) {
    Node* node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    EXPECT_EQ(node->getBoundingBox(), engine::Rect(80, 90, 40, 20));
    node->ignoreAnchorPointForPosition(true);
    EXPECT_EQ(node->getBoundingBox(), engine::Rect(100, 100, 40, 20));
    AutoreleasePool::getInstance()->clear();
}

TEST(NodeChildren, EqualZKeepsArrivalOrderAndReorderMovesToBack) {
    std::vector<std::string> journal;
    Node* root = Node::create();
    Node* a = ProbeNode::create(&journal, "a");
    Node* b = ProbeNode::create(&journal, "b");
    Node* c = ProbeNode::create(&journal, "c");
    root->addChild(a, 1);
    root->addChild(b, 0);
    root->addChild(c, 1);
    std::vector<Node*> order = root->sortedChildren();
    EXPECT_EQ(order, (std::vector<Node*>{b, a, c}));
    root->reorderChild(a, 1);  // re-entering its z level puts it last among equals
    EXPECT_EQ(root->sortedChildren(), (std::vector<Node*>{b, c, a}));
    c->setZOrder(-1);
    EXPECT_EQ(root->sortedChildren(), (std::vector<Node*>{c, b, a}));
    AutoreleasePool::getInstance()->clear();
}

TEST(NodeChildren, FindRemoveByTagAndParentHook) {
    std::vector<std::string> journal;
    Node* root = Node::create();
    root->retain();
    Node* child = ProbeNode::create(&journal, "x");
    root->addChild(child, 0, 7);
    EXPECT_EQ(root->getChildByTag(7), child);
    EXPECT_EQ(child->getParent(), root);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"x:parent", "x:orphan"}));
    AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(journal.back(), "x:deleted");
    root->release();
}

// What a lookup by tag can find changes exactly when the list's version does: every way of
// adding, taking out or re-tagging a child moves it; changes below the children or to their z do not.
TEST(NodeChildren, ChildListVersionMovesWhenWhatATagFindsCanChange) {
    Node* root = Node::create();
    root->retain();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* grandchild = Node::create();
    unsigned long seen = root->childListVersion();
    auto moved = [&] {
        const bool changed = root->childListVersion() != seen;
        seen = root->childListVersion();
        return changed;
    };
    root->addChild(a, 0, 6);
    EXPECT_TRUE(moved()) << "added";
    root->addChild(b);
    EXPECT_TRUE(moved()) << "added without a tag";
    b->setTag(7);
    EXPECT_TRUE(moved()) << "a child re-tagged";
    EXPECT_EQ(root->getChildByTag(7), b);
    a->addChild(grandchild, 0, 7);
    grandchild->setTag(8);
    root->reorderChild(a, 3);
    a->setPosition(Vec2(1, 2));
    EXPECT_FALSE(moved()) << "below the children, z and position";
    Node* loose = Node::create();
    loose->setTag(6);
    EXPECT_FALSE(moved()) << "a node of no list";
    b->removeFromParent();
    EXPECT_TRUE(moved()) << "taken out by itself";
    root->removeChildByTag(6);
    EXPECT_TRUE(moved()) << "taken out by tag";
    root->addChild(b);
    moved();
    root->removeAllChildren();
    EXPECT_TRUE(moved()) << "all taken out";
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    root->removeAllChildren();
    EXPECT_FALSE(moved()) << "nothing was there";
    root->release();
}

TEST(NodeLifecycle, EnterAndExitReachTheWholeSubtreeOnce) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    Node* parent = ProbeNode::create(&journal, "p");
    parent->addChild(ProbeNode::create(&journal, "c"));
    scene->addChild(parent);
    engine::Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(journal, (std::vector<std::string>{"c:parent", "p:parent", "c:enter", "p:enter", "c:entered",
                                                 "p:entered"}));
    journal.clear();
    // A child added to a running node enters at once.
    parent->addChild(ProbeNode::create(&journal, "late"));
    EXPECT_EQ(journal, (std::vector<std::string>{"late:parent", "late:enter", "late:entered"}));
    journal.clear();
    parent->removeFromParentAndCleanup(true);
    harness.step(1);
    EXPECT_EQ(journal.front(), "p:exit");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:deleted"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "late:deleted"), 1);
}

TEST(NodeLifecycle, CleanupStopsTimersAndReleasesTheNode) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    ProbeNode* node = ProbeNode::create(&journal, "t");
    scene->addChild(node);
    node->schedule(schedule_selector(ProbeNode::tick));
    harness.step(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:tick"), 2);

    // Removed without cleanup, the timer keeps the node alive but paused.
    node->retain();
    node->removeFromParentAndCleanup(false);
    harness.step(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:tick"), 2);
    scene->addChild(node);
    node->release();
    harness.step(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:tick"), 3);

    node->removeFromParentAndCleanup(true);
    harness.step(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "t:tick"), 3);
    EXPECT_EQ(journal.back(), "t:deleted");
}

// Removing every child at once: hooks run in child order, a sibling an exit hook removes or adds
// back is handled once, and each removed child is deleted exactly once.
TEST(NodeChildren, RemoveAllCopesWithHooksThatRemoveAndAddSiblings) {
    std::vector<std::string> journal;
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    Node* parent = Node::create();
    scene->addChild(parent);

    Node* a = ProbeNode::create(&journal, "a");
    ExitHookNode* b = ExitHookNode::create();
    Node* c = ProbeNode::create(&journal, "c");
    Node* d = ProbeNode::create(&journal, "d");
    for (Node* child : std::initializer_list<Node*>{a, b, c, d}) parent->addChild(child);
    // b's exit takes c away for good and puts a, already gone, back.
    b->onExitHook = [&] {
        parent->removeChild(c, true);
        parent->addChild(a);
    };
    journal.clear();
    parent->removeAllChildrenWithCleanup(true);
    b->onExitHook = nullptr;
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{a}));
    EXPECT_EQ(a->getParent(), parent);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:exit"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:exit"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d:exit"), 1);
    harness.step(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "c:deleted"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "d:deleted"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "a:deleted"), 0);
}

// Children taken out one by one leave holes that are closed up later; whatever is read in
// between, from the front or the back, with a hook taking a sibling away and putting one back,
// the list is the children that remain, in order.
TEST(NodeChildren, RemovingOneByOneKeepsTheRestInOrderWhateverIsReadBetween) {
    engine::testing::Harness harness;
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    Node* parent = Node::create();
    scene->addChild(parent);
    std::vector<Node*> expected;
    ExitHookNode* hooked = nullptr;
    for (int i = 0; i < 40; ++i) {
        Node* child = i == 5 ? (hooked = ExitHookNode::create()) : Node::create();
        parent->addChild(child, 0, 100 + i);
        expected.push_back(child);
    }
    // The hooked child's exit takes its next sibling away and puts the first one removed back.
    Node* firstRemoved = expected[0];
    firstRemoved->retain();
    Node* hookedNext = expected[6];
    hooked->onExitHook = [&] {
        parent->removeChild(hookedNext, true);
        parent->addChild(firstRemoved, 0, 100);
    };
    auto take = [&](Node* child) {
        parent->removeChild(child, true);
        expected.erase(std::find(expected.begin(), expected.end(), child));
        if (child != hooked) return;
        expected.erase(std::find(expected.begin(), expected.end(), hookedNext));
        expected.push_back(firstRemoved);
    };
    for (int step = 0; step < 16; ++step) {
        take(step % 3 == 2 ? expected.back() : expected.front());
        if (step % 2 == 0) {
            ASSERT_EQ(parent->getChildren(), expected) << "after step " << step;
        }
        ASSERT_EQ(parent->getChildrenCount(), expected.size()) << "after step " << step;
    }
    hooked->onExitHook = nullptr;
    EXPECT_EQ(parent->getChildren(), expected);
    for (Node* child : expected) EXPECT_EQ(parent->getChildByTag(child->getTag()), child);
    EXPECT_EQ(parent->getChildByTag(106), nullptr) << "the hook took it";
    EXPECT_FALSE(firstRemoved->getParent()) << "put back by the hook, then taken from the back again";
    firstRemoved->release();
    // What is left can still be taken out all at once, and the parent holds nothing after.
    parent->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(parent->getChildren().empty());
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST(Autorelease, PoolReleasesAtTheEndOfTheFrameOnly) {
    std::vector<std::string> journal;  // outlives the harness, whose teardown still reports exits
    engine::testing::Harness harness;
    ProbeNode::create(&journal, "temp");
    EXPECT_TRUE(journal.empty());
    harness.step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"temp:deleted"}));

    Node* kept = ProbeNode::create(&journal, "kept");
    kept->retain();
    harness.step(1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(journal.back(), "kept:deleted");
}

TEST(Assertions, LogAndCarryOn) {
    std::vector<std::string> lines;
    engine::setLogSink([&](const std::string& line) { lines.push_back(line); });
    Node* node = Node::create();
    node->addChild(nullptr);
    engine::setLogSink(nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Assert failed: Argument must be non-nil\n");
    EXPECT_EQ(node->getChildrenCount(), 0u);
    AutoreleasePool::getInstance()->clear();
}
