// A set of loops must move its nodes exactly as a forever-repeated action-then-reverse on
// each node does, frame for frame, since the puppets use one in place of the other.
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct LoopCase {
    bool turn;
    float duration;
    Vec2 delta;
    float degrees;
};

// Halves of the puppets' times (2t with t = 0.35, 0.5, 0.25), of one frame, of none, and a
// time that is no whole number of frames.
const std::vector<LoopCase> kLoops = {
    {false, 0.7f, Vec2(0, -2), 0},     {true, 0.7f, Vec2(), 5},       {false, 0.25f, Vec2(0, -1), 0},
    {true, 0.5f, Vec2(), -40},         {true, 1.0f / 60, Vec2(), 15}, {false, 0.0f, Vec2(3, 1), 0},
    {false, 0.33f, Vec2(1.5f, -7), 0}, {true, 0.33f, Vec2(), 33.3f},
};

class LoopSetTest : public ::testing::Test {
protected:
    LoopSetTest() {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        set = LoopSet::create();
        set->retain();
        loopHolder = Node::create();
        scene->addChild(loopHolder);
        for (const LoopCase& loop : kLoops) {
            Node* reference = addNode(static_cast<float>(references.size()));
            Node* looped = addNode(static_cast<float>(looping.size()));
            references.push_back(reference);
            looping.push_back(looped);
            if (loop.turn) {
                set->addTurn(loop.duration, loop.degrees, looped);
            } else {
                set->addMove(loop.duration, loop.delta, looped);
            }
        }
        runAll();
    }
    ~LoopSetTest() override { set->release(); }

    Node* addNode(float index) {
        Node* node = Node::create();
        node->setPosition(Vec2(10.0f * index, 20.0f));
        node->setRotation(index);
        scene->addChild(node);
        return node;
    }

    void runAll() {
        for (size_t i = 0; i < kLoops.size(); ++i) {
            const LoopCase& loop = kLoops[i];
            ActionInterval* half =
                loop.turn ? static_cast<ActionInterval*>(RotateBy::create(loop.duration, loop.degrees))
                          : MoveBy::create(loop.duration, loop.delta);
            references[i]->runAction(RepeatForever::create(Sequence::create(half, half->reverse())));
        }
        loopHolder->runAction(set);
    }

    void expectSameFor(int frames, int from) {
        for (int frame = 0; frame < frames; ++frame) {
            harness.step(1);
            for (size_t i = 0; i < kLoops.size(); ++i) {
                ASSERT_EQ(looping[i]->getPosition(), references[i]->getPosition())
                    << "loop " << i << " frame " << from + frame;
                ASSERT_EQ(looping[i]->getRotation(), references[i]->getRotation())
                    << "loop " << i << " frame " << from + frame;
            }
        }
    }

    engine::testing::Harness harness;
    Scene* scene = nullptr;
    Node* loopHolder = nullptr;
    LoopSet* set = nullptr;
    std::vector<Node*> references;
    std::vector<Node*> looping;
};

TEST_F(LoopSetTest, MovesAndTurnsEachNodeAsARepeatedActionAndItsReverseWould) {
    expectSameFor(900, 0);
}

TEST_F(LoopSetTest, EachHalfStartsFromWhereTheNodeIsThen) {
    expectSameFor(50, 0);
    // Something else moves and turns the nodes between two frames (a pose placing its parts).
    for (std::vector<Node*>* nodes : {&references, &looping}) {
        for (Node* node : *nodes) {
            node->setPosition(node->getPosition() + Vec2(3.0f, -1.0f));
            node->setRotation(node->getRotation() + 7.0f);
        }
    }
    expectSameFor(200, 50);
}

TEST_F(LoopSetTest, StoppedAndRunAgainItStartsItsRoundsAfresh) {
    expectSameFor(37, 0);
    for (Node* node : references) node->stopAllActions();
    loopHolder->stopAction(set);
    harness.step(5);
    runAll();
    expectSameFor(300, 42);
}

TEST_F(LoopSetTest, HoldsItsNodesAndLeavesALoopWithoutANodeAlone) {
    harness.step(1);  // the pool lets go of what the set-up made
    Node* node = looping[0];
    node->retain();
    scene->removeChild(node, true);
    EXPECT_EQ(node->getReferenceCount(), 2u) << "the test and the set hold it";
    set->setNode(0, nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1u);
    const Vec2 before = node->getPosition();
    harness.step(10);
    EXPECT_EQ(node->getPosition(), before);
    node->release();
    // The other loops go on.
    EXPECT_NE(looping[1]->getRotation(), 1.0f);
}

}  // namespace
