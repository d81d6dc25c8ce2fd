#include <gtest/gtest.h>

#include "GB2Engine.h"
#include "GB2WorldContactListener.h"
#include "PhysicsTestSupport.h"
#include "engine/base/AutoreleasePool.h"

using gbox2d::GB2Engine;
using gbox2d::GB2Node;
using gbox2d::PTM_RATIO;
using physics_test::PhysicsTest;
using physics_test::RecordingSprite;
using physics_test::TestBall;

namespace {

// Expected speeds and positions are computed from the harness's own frame time, so they follow it
// if it changes.
constexpr float kFrame = engine::testing::Harness::kFrameTime;

class GB2EngineTest : public PhysicsTest {
protected:
    // A falling box with a visual, retained by the test.
    TestBall* fallingBall(RecordingSprite* visual = nullptr) {
        TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, visual);
        addBox(ball, 0.5f, 0.5f);
        // Nothing lies below, so the box falls freely and any change of height comes from gravity
        // alone.
        ball->setPhysicsPosition(b2Vec2(5.0f, 10.0f));
        return ball;
    }
};

TEST_F(GB2EngineTest, ReportsItsVersionAndStartsWithTheDefaultGravity) {
    EXPECT_STREQ(gbox2d::gbox2dVersion(), "gbox2d-1.0");
    EXPECT_FALSE(m_engine->isPaused());
    EXPECT_EQ(m_world->GetGravity(), b2Vec2(0.0f, -10.0f));
    EXPECT_TRUE(m_world->GetAllowSleeping());
    // The cast turns the listener into the base pointer type the world stores, so that the two can
    // be compared.
    EXPECT_EQ(m_world->GetContactManager().m_contactListener,
              static_cast<b2ContactListener*>(m_engine->getWorldContactListener()));
    EXPECT_EQ(GB2Engine::sharedInstance(), m_engine);
}

// The world's profile is what Box2D's own timer measured: with the program's timer in its
// place, a step of a few hundred piled boxes (far longer than a microsecond) reads no clock.
TEST(Box2DStepTimers, AreNotRunByAnyWorld) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < 400; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(static_cast<float>(i % 20) * 0.6f, static_cast<float>(i / 20) * 0.6f);
        world.CreateBody(&def)->CreateFixture(&box, 1.0f);
    }
    world.Step(1.0f / 60.0f, GB2Engine::kVelocityIterations, GB2Engine::kPositionIterations);
    const b2Profile& profile = world.GetProfile();
    EXPECT_EQ(profile.step, 0.0f);
    EXPECT_EQ(profile.collide, 0.0f);
    EXPECT_EQ(profile.solve, 0.0f);
    EXPECT_GT(world.GetContactCount(), 0);  // it did step
}

TEST_F(GB2EngineTest, EachFrameStepsTheWorldByTheFrameTimeAndSyncsVisuals) {
    auto* visual = RecordingSprite::create(nullptr, "ball");
    TestBall* ball = fallingBall(visual);
    m_harness->step(1);
    // One semi-implicit Euler step of gravity.
    EXPECT_FLOAT_EQ(ball->linearVelocity().y, -10.0f * kFrame);
    // The speed changes first and the new speed then moves the body. With a frame of 1/60 s the
    // speed becomes -0.1667 and the height drops by 0.0028; moving first would leave the height at
    // 10.
    EXPECT_FLOAT_EQ(ball->physicsPosition().y, 10.0f - 10.0f * kFrame * kFrame);
    // Bodies are measured in physics units and visuals in pixels, PTM_RATIO pixels to the unit.
    EXPECT_FLOAT_EQ(visual->getPositionY(), ball->physicsPosition().y * PTM_RATIO);
}

TEST_F(GB2EngineTest, WhilePausedNothingMovesNothingSyncsAndNothingIsDeleted) {
    auto* visual = RecordingSprite::create(nullptr, "ball");
    TestBall* ball = fallingBall(visual);
    // Keeps the node itself alive after the engine deletes it, so its cleared body and visual can
    // still be read.
    ball->retain();
    // A place that does not match the body, so that a sync would be noticed.
    visual->setPosition(engine::Vec2(1.0f, 2.0f));
    ball->setDeleteLater(true);

    m_engine->pause();
    m_harness->step(5);
    EXPECT_EQ(ball->physicsPosition(), b2Vec2(5.0f, 10.0f));
    EXPECT_EQ(visual->getPosition(), engine::Vec2(1.0f, 2.0f));
    EXPECT_NE(ball->getBody(), nullptr);

    m_engine->resume();
    // The mark set before the pause is still there, so one running frame is enough to delete the
    // node.
    m_harness->step(1);
    EXPECT_EQ(ball->getBody(), nullptr);
    EXPECT_EQ(ball->getVisualNode(), nullptr);
    ball->release();
}

TEST_F(GB2EngineTest, AZeroFrameTimeMovesNothingButSyncsAndDeletes) {
    auto* visual = RecordingSprite::create(nullptr, "ball");
    TestBall* ball = fallingBall(visual);
    // With a speed of 3 any time passing would show as movement along x.
    ball->setLinearVelocity(b2Vec2(3.0f, 0.0f));
    TestBall* doomed = fallingBall();
    doomed->retain();
    doomed->setDeleteLater(true);
    visual->setPosition(engine::Vec2(1.0f, 2.0f));

    // Called directly, to hand the engine a frame time of exactly zero.
    m_engine->update(0.0f);
    EXPECT_EQ(ball->physicsPosition(), b2Vec2(5.0f, 10.0f));
    EXPECT_EQ(ball->linearVelocity(), b2Vec2(3.0f, 0.0f));
    EXPECT_EQ(visual->getPosition(), engine::Vec2(5.0f * PTM_RATIO, 10.0f * PTM_RATIO));
    EXPECT_EQ(doomed->getBody(), nullptr);
    doomed->release();
}

TEST_F(GB2EngineTest, NodesMarkedInOneStepAreSyncedThenDeletedInBodyListOrder) {
    std::vector<std::string> journal;
    TestBall* first = TestBall::create(nullptr, b2_dynamicBody, RecordingSprite::create(&journal, "first"));
    TestBall* second = TestBall::create(nullptr, b2_dynamicBody, RecordingSprite::create(&journal, "second"));
    first->setJournal(&journal, "first");
    second->setJournal(&journal, "second");
    auto* parent = engine::Node::create();
    // Holds the parent through the frame; the matching release at the end lets it go.
    parent->retain();
    parent->addChild(first);
    parent->addChild(second);
    first->setDeleteLater(true);
    second->setDeleteLater(true);

    m_harness->step(1);
    // Box2D lists the newest body first.
    const std::vector<std::string> expected = {"sync second", "sync first", "delete second", "delete first"};
    // Both syncs come before the first deletion, so a marked node still gets its last sync.
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(m_world->GetBodyCount(), 0);
    parent->release();
}

TEST_F(GB2EngineTest, BodiesWithoutANodeAreLeftAlone) {
    b2Body* wall = bareBox(b2Vec2(0.0f, 0.0f), 1.0f, 1.0f, b2_dynamicBody);
    m_harness->step(3);
    EXPECT_EQ(m_world->GetBodyCount(), 1);
    // The body has fallen, so it was simulated as usual even though there was no node to sync.
    EXPECT_LT(wall->GetPosition().y, 0.0f);
}

TEST_F(GB2EngineTest, DeleteMeGivesTheNextUserAFreshWorldWithDefaultGravity) {
    TestBall* survivor = fallingBall();
    survivor->retain();
    // Unlike the default, so that a world carried over by mistake would be recognised below.
    m_world->SetGravity(b2Vec2(0.0f, -50.0f));

    m_engine->deleteME();
    EXPECT_FALSE(GB2Engine::hasInstance());
    // A node that outlives its world has neither body nor world, and is safe to use.
    EXPECT_EQ(survivor->getBody(), nullptr);
    EXPECT_EQ(survivor->getWorld(), nullptr);
    // With no body left, this call and deleteNow() have nothing to act on and must simply return.
    survivor->setLinearVelocity(b2Vec2(1.0f, 1.0f));
    survivor->deleteNow();

    // No instance exists at this point, so asking for one creates a new engine with its own world.
    GB2Engine* fresh = GB2Engine::sharedInstance();
    EXPECT_EQ(fresh->getworld()->GetGravity(), b2Vec2(0.0f, -10.0f));
    EXPECT_EQ(fresh->getworld()->GetBodyCount(), 0);
    // The fresh engine is scheduled: its bodies fall.
    m_world = fresh->getworld();
    TestBall* ball = fallingBall();
    m_harness->step(1);
    EXPECT_LT(ball->physicsPosition().y, 10.0f);
    survivor->release();
}

TEST_F(GB2EngineTest, ANodeWithFurtherBodiesIsSyncedOncePerFrame) {
    // The shuttlecock owns its head's body too; a per-frame check in its sync (how long it has
    // lain on the net) would count twice as fast if every body synced it.
    TestBall* ball = fallingBall();
    std::vector<std::string> journal;
    ball->setJournal(&journal, "ball");
    b2BodyDef def;
    def.type = b2_dynamicBody;
    GB2Node::setBodyNode(m_world->CreateBody(&def), ball);
    m_harness->step(3);
    // Three frames give three entries; syncing once for each body would give six.
    EXPECT_EQ(journal, std::vector<std::string>(3, "sync ball"));
}

TEST_F(GB2EngineTest, ANodeReleasedBeforeItsBodyNoLongerReceivesSyncs) {
    b2Body* body = nullptr;
    b2Body* second = nullptr;
    {
        // Built by hand instead of with create(), so that clearing the pool drops the last
        // reference and destroys the node at a known moment.
        auto* ball = new TestBall();  // held by nobody but the pool
        ball->initWithShapeNameAndSprite(nullptr, b2_dynamicBody, nullptr);
        ball->autorelease();
        body = ball->getBody();
        // A node may own more than one body (the shuttlecock does).
        b2BodyDef def;
        def.type = b2_dynamicBody;
        second = m_world->CreateBody(&def);
        GB2Node::setBodyNode(second, ball);
    }
    engine::AutoreleasePool::getInstance()->clear();  // the ball is gone, its bodies stay
    // Both bodies must lose their link when the node dies, or the steps below would sync through a
    // dangling pointer.
    EXPECT_EQ(GB2Node::fromBody(body), nullptr);
    EXPECT_EQ(GB2Node::fromBody(second), nullptr);
    m_harness->step(2);
    // Destroying the node this way removes neither body from the world.
    EXPECT_EQ(m_world->GetBodyCount(), 2);
}

}  // namespace
