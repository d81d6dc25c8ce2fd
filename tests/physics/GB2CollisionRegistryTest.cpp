/*
 * Checks how contacts in a stepped Box2D world reach handlers registered under string keys in a
 * shared registry. Most tests register callbacks, build an overlapping pair, step, and then read
 * what the handlers left in g_calls; others compare the registry's counters before and after. The
 * registry outlives each test, so SetUp empties the call log and TearDown removes the keys that
 * tests have in common. A test that registers a key outside that list has to remove it itself.
 */
#include <gtest/gtest.h>

#include "GB2Collision.h"
#include "GB2CollisionRegistry.h"
#include "PhysicsTestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"

using gbox2d::GB2Collision;
using gbox2d::GB2CollisionRegistry;
using gbox2d::GB2ContactCallback;
using gbox2d::GB2Node;
using physics_test::PhysicsTest;
using physics_test::TestBall;
using physics_test::TestOther;
using physics_test::TestWall;

namespace {

// One handler call as it was seen. The node pointers serve only for comparison with the nodes a
// test has made.
struct Call {
    std::string handler;
    GB2Node* self;
    GB2Node* other;
    bool selfOnFixtureA;
};
std::vector<Call> g_calls;

// Reads the contact while its event is being handled and keeps just a bool from it, so the log
// never refers to a contact that the world may since have destroyed.
void note(const char* handler, GB2Node* self, GB2Node* other, GB2Collision* collision) {
    b2Contact* contact = collision->getContact();
    g_calls.push_back({handler, self, other, contact->GetFixtureA()->GetBody() == self->getBody()});
}

// Actors with handlers, named like the plain test nodes.
class HandledBall : public TestBall {
public:
    void begin(GB2Node* other, GB2Collision* c) { note("ball begin", this, other, c); }
    // Differs from begin only in its label, so a test can tell which of two registered callbacks
    // ran.
    void beginAgain(GB2Node* other, GB2Collision* c) { note("ball again", this, other, c); }
    void end(GB2Node* other, GB2Collision* c) { note("ball end", this, other, c); }
};
class HandledWall : public TestWall {
public:
    void begin(GB2Node* other, GB2Collision* c) { note("wall begin", this, other, c); }
};

// Starts "2 s after the floor contact" both ways a match does: an action and a one-shot timer.
struct ContactDelays {
    engine::Node* clockNode = nullptr;
    // In the three frame fields 0 means "has not happened".
    unsigned long contactFrame = 0;
    unsigned long actionFrame = 0;
    unsigned long timerFrame = 0;
};
ContactDelays g_delays;
unsigned long frameInProgress() {
    // The added one cancels out when two frames are subtracted, but it also keeps a contact in the
    // very first frame from being recorded as 0, which would read as no contact.
    return engine::Director::getInstance()->getTotalFrames() + 1;
}

class DelayingBall : public TestBall {
public:
    void begin(GB2Node*, GB2Collision*) {
        // Only the first contact starts the delays; a bounce that touches the floor again must not
        // restart them.
        if (g_delays.contactFrame) return;
        g_delays.contactFrame = frameInProgress();
        // The action and the timer start in the same call on the same node, so they share a
        // starting frame. Each writes a field of its own, so that one failing to fire cannot be
        // hidden by the other.
        g_delays.clockNode->runAction(engine::Sequence::createWithTwoActions(
            engine::DelayTime::create(2.0f),
            engine::CallFunc::create([] { g_delays.actionFrame = frameInProgress(); })));
        engine::Director::getInstance()->getScheduler()->schedule(
            [](float) { g_delays.timerFrame = frameInProgress(); }, g_delays.clockNode, "after", 0.0f, 0,
            2.0f, false);
    }
};

// Registered the way actors register: by a static initialiser, before main() runs.
int g_staticCalls = 0;
class StaticBall : public TestBall {
public:
    void begin(GB2Node*, GB2Collision*) { ++g_staticCalls; }
};
// The constant exists so that its initialiser runs the registration. sharedInstance() must
// therefore work before main(), whatever the order in which source files are initialised. The key
// is not in TearDown's list and stays registered for the whole run.
const bool s_staticRegistered = GB2CollisionRegistry::sharedInstance()->registerCollision(
    "TestBall::preContactWithTestOther", new GB2ContactCallback<StaticBall>(&StaticBall::begin));

class GB2CollisionRegistryTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        g_calls.clear();
    }
    void TearDown() override {
        // Every key is removed after every test, including those the test never registered, so
        // unregistering an unknown key has to be harmless.
        for (const char* key : {"TestBall::beginContactWithTestWall", "TestWall::beginContactWithTestBall",
                                "TestBall::endContactWithTestWall", "TestBall::beginContactWithTestOther"}) {
            GB2CollisionRegistry::sharedInstance()->unregisterCollision(key);
        }
        PhysicsTest::TearDown();
    }
    // Two overlapping nodes of the given classes, so that their contact begins on the next step.
    template <class A, class B>
    std::pair<A*, B*> overlappingPair(b2BodyType typeOfB = b2_staticBody) {
        // The boxes are given by half extents: a, at the origin, spans y from -0.5 to 0.5, and b,
        // centred at -0.6, spans -1.1 to -0.1. They share 0.4 of height, enough for a contact on
        // the first step without any falling.
        A* a = physics_test::makeNode<A>(nullptr, b2_dynamicBody);
        addBox(a, 0.5f, 0.5f);
        B* b = physics_test::makeNode<B>(nullptr, typeOfB);
        addBox(b, 2.0f, 0.5f);
        b->setPhysicsPosition(b2Vec2(0.0f, -0.6f));
        return {a, b};
    }
};

TEST_F(GB2CollisionRegistryTest, KeysJoinSelfPhaseAndOther) {
    auto [ball, wall] = overlappingPair<HandledBall, HandledWall>();
    // The classes are HandledBall and HandledWall, yet the keys carry the plain names; the other
    // tests rely on this when they register under TestBall and TestWall. Swapping the nodes gives
    // a different key.
    EXPECT_EQ(GB2CollisionRegistry::keyFor(ball, "begin", wall), "TestBall::beginContactWithTestWall");
    EXPECT_EQ(GB2CollisionRegistry::keyFor(wall, "post", ball), "TestWall::postContactWithTestBall");
}

TEST_F(GB2CollisionRegistryTest, RegistrationIsQuietAndTheLaterCallbackReplacesTheEarlier) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    EXPECT_TRUE(registry->registerCollision("TestBall::beginContactWithTestWall",
                                            new GB2ContactCallback<HandledBall>(&HandledBall::begin)));
    EXPECT_TRUE(registry->hasCollision("TestBall::beginContactWithTestWall"));
    EXPECT_FALSE(logged("registering"));
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::beginAgain));
    registry->registerCollision("TestWall::beginContactWithTestBall", nullptr);  // refused, nothing changes

    overlappingPair<HandledBall, HandledWall>();
    m_harness->step(1);
    // A single call shows two things: the replaced callback does not run beside the new one, and
    // the null registration left the wall's side without a handler.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, "ball again");
}

// A contact is matched with the whole key: keys that differ from it only by a name cut short or
// run on stay silent.
TEST_F(GB2CollisionRegistryTest, OnlyTheWholeKeyOfAContactCallsItsHandler) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    // In turn: other's name cut, other's name run on, self's name cut, the phase cut, one colon
    // missing, and no other name at all. They share beginAgain, so a wrong match would show up as
    // an extra call or as "ball again".
    const char* nearMisses[] = {"TestBall::beginContactWithTestWal", "TestBall::beginContactWithTestWallX",
                                "TestBal::beginContactWithTestWall", "TestBall::begiContactWithTestWall",
                                "TestBall:beginContactWithTestWall", "TestBall::beginContactWith"};
    for (const char* key : nearMisses)
        registry->registerCollision(key, new GB2ContactCallback<HandledBall>(&HandledBall::beginAgain));
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::begin));
    overlappingPair<HandledBall, HandledWall>();
    m_harness->step(1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, "ball begin");
    // TearDown does not know these keys, so they are removed here.
    for (const char* key : nearMisses) registry->unregisterCollision(key);
}

TEST_F(GB2CollisionRegistryTest, EachContactIsReportedFromBothSidesFixtureAFirst) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::begin));
    registry->registerCollision("TestWall::beginContactWithTestBall",
                                new GB2ContactCallback<HandledWall>(&HandledWall::begin));
    registry->registerCollision("TestBall::endContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::end));

    auto [ball, wall] = overlappingPair<HandledBall, HandledWall>();
    m_harness->step(1);
    ASSERT_EQ(g_calls.size(), 2u);
    // Checks the order of the two reports without assuming whether the ball or the wall holds
    // fixture A; the loop below then goes by the handler's name.
    EXPECT_TRUE(g_calls[0].selfOnFixtureA);
    EXPECT_FALSE(g_calls[1].selfOnFixtureA);
    for (const Call& call : g_calls) {
        const bool isBall = call.handler == "ball begin";
        // The cast gives both branches of the conditional a common pointer type.
        EXPECT_EQ(call.self, isBall ? static_cast<GB2Node*>(ball) : wall);
        EXPECT_EQ(call.other, isBall ? static_cast<GB2Node*>(wall) : ball);
    }

    // Moving apart ends the contact; only the ball has an end handler.
    g_calls.clear();
    // At y = 5 the ball's lower edge is at 4.5, far above the wall's top at -0.1. The end is
    // reported by the next step, not by the move itself.
    ball->setTransform(b2Vec2(0.0f, 5.0f), 0.0f);
    m_harness->step(1);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, "ball end");
}

TEST_F(GB2CollisionRegistryTest, HandlersRegisteredByStaticInitialisersAreInPlace) {
    EXPECT_TRUE(s_staticRegistered);
    EXPECT_TRUE(GB2CollisionRegistry::sharedInstance()->hasCollision("TestBall::preContactWithTestOther"));
    // The counter is global and pre-solve handlers may have run in an earlier test, so counting
    // starts afresh.
    g_staticCalls = 0;
    overlappingPair<StaticBall, TestOther>();
    m_harness->step(1);
    // A lower bound, because pre-solve may be reported more than once in a step if a
    // time-of-impact pass solves the contact again.
    EXPECT_GE(g_staticCalls, 1);
}

TEST_F(GB2CollisionRegistryTest, ANodeWithTwoBodiesHearsTheContactsOfBoth) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::begin));
    auto [ball, wall] = overlappingPair<HandledBall, HandledWall>();
    // A second body of the same node, as the shuttlecock's head, also on the wall.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // The circle spans x from 0.9 to 1.5 and reaches down to y = -0.5, below the wall's top at
    // -0.1, so it touches the wall. The ball's box ends at x = 0.5, so the two bodies of the node
    // do not touch each other and exactly two contacts begin.
    def.position.Set(1.2f, -0.2f);
    b2Body* headBody = m_world->CreateBody(&def);
    // Contacts find their node through the body, so without this link the head's contact would
    // belong to no node.
    GB2Node::setBodyNode(headBody, ball);
    b2CircleShape head;
    head.m_radius = 0.3f;
    headBody->CreateFixture(&head, 1.0f);

    m_harness->step(1);
    ASSERT_EQ(g_calls.size(), 2u);
    for (const Call& call : g_calls) {
        EXPECT_EQ(call.self, ball);
        EXPECT_EQ(call.other, wall);
    }
    EXPECT_EQ(g_calls[0].handler, "ball begin");
    EXPECT_EQ(g_calls[1].handler, "ball begin");
}

TEST_F(GB2CollisionRegistryTest, PairsWithoutHandlersAreLookedUpTwicePerEventAndCallNothing) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    // Both dynamic, so that no time-of-impact pass adds events.
    overlappingPair<TestOther, TestOther>(b2_dynamicBody);
    // The registry's counters run on across tests, so only differences mean anything.
    const unsigned long before = registry->lookupCount();
    m_engine->update(1.0f / 60.0f);
    // One begin, one pre-solve and one post-solve event for the touching pair.
    EXPECT_EQ(registry->lookupCount() - before, 6u);
    EXPECT_TRUE(g_calls.empty());
}

// A contact's handlers are found once, at its first event, for every phase and both sides; its
// later events search no key. A new contact of the same pair is resolved afresh.
TEST_F(GB2CollisionRegistryTest, AContactIsResolvedOnceForAllItsEvents) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::begin));
    auto [ball, wall] = overlappingPair<HandledBall, HandledWall>();
    // Taken after the pair is built but before the first step, so the first contact's work is
    // counted in full.
    const unsigned long resolved = registry->resolutionCount(), looked = registry->lookupCount();
    m_engine->update(1.0f / 60.0f);
    // Four phases, each side against the other.
    EXPECT_EQ(registry->resolutionCount() - resolved, 8u);
    for (int frame = 0; frame < 5; ++frame) m_engine->update(1.0f / 60.0f);
    EXPECT_EQ(registry->resolutionCount() - resolved, 8u);
    // Lookups, unlike resolutions, keep growing: six frames with at least one event each, seen
    // from two sides, make 12 or more.
    EXPECT_GE(registry->lookupCount() - looked, 6u * 2u);
    // Touching for six frames still gives one begin.
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].self, ball);
    EXPECT_EQ(g_calls[0].other, wall);

    // Apart, then touching again: a new contact.
    ball->setTransform(b2Vec2(0.0f, 5.0f), 0.0f);
    // The move has to part the bounding boxes, not just the shapes: Box2D destroys the contact
    // only then, and a contact that survived would keep its resolved handlers.
    m_engine->update(1.0f / 60.0f);
    ball->setTransform(b2Vec2(0.0f, 0.0f), 0.0f);
    m_engine->update(1.0f / 60.0f);
    // 8 for the first contact and 8 for the second; the end event between them added none.
    EXPECT_EQ(registry->resolutionCount() - resolved, 16u);
    EXPECT_EQ(g_calls.size(), 2u);
}

TEST_F(GB2CollisionRegistryTest, ABodyWithoutANodeCausesNoLookupAtAll) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::begin));
    auto* ball = physics_test::makeNode<HandledBall>(nullptr, b2_dynamicBody);
    addBox(ball, 0.5f, 0.5f);
    // The same place and size as the wall in overlappingPair, but with no node attached, so the
    // boxes do touch.
    bareBox(b2Vec2(0.0f, -0.6f), 2.0f, 0.5f);
    const unsigned long before = registry->lookupCount();
    m_harness->step(2);
    // The ball has a node and a matching handler, yet its side is not looked up either: both nodes
    // are needed.
    EXPECT_EQ(registry->lookupCount(), before);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GB2CollisionRegistryTest, AHandlerBoundToAnotherClassIgnoresTheNode) {
    // Registered under TestBall's name but bound to the wall's class: the node is not a wall.
    GB2CollisionRegistry::sharedInstance()->registerCollision(
        "TestBall::beginContactWithTestOther", new GB2ContactCallback<HandledWall>(&HandledWall::begin));
    overlappingPair<HandledBall, TestOther>();
    m_harness->step(1);
    // HandledWall::begin would have left "wall begin" here. The key does match, so it is the
    // callback that must check the node's class before calling a member function on it.
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(GB2CollisionRegistryTest, TwoSecondsAfterAContactTake120FramesForActionsAndTimersAlike) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    g_delays = ContactDelays{};
    // Has to be set after the reset above and before stepping, since begin uses clockNode without
    // checking it.
    g_delays.clockNode = engine::Node::create();
    scene->addChild(g_delays.clockNode);
    GB2CollisionRegistry::sharedInstance()->registerCollision(
        "TestBall::beginContactWithTestWall", new GB2ContactCallback<DelayingBall>(&DelayingBall::begin));
    overlappingPair<DelayingBall, TestWall>();
    // 2 s at 60 frames a second is 120 frames; 200 leave room for the contact to come first and
    // both delays to run out.
    m_harness->step(200);
    ASSERT_NE(g_delays.contactFrame, 0u);
    EXPECT_EQ(g_delays.actionFrame, g_delays.contactFrame + 120);
    EXPECT_EQ(g_delays.timerFrame, g_delays.contactFrame + 120);
}

TEST_F(GB2CollisionRegistryTest, NullNodesAreIgnored) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    auto [ball, wall] = overlappingPair<HandledBall, HandledWall>();
    // The world is never stepped here, so only the two direct calls below could move the counter.
    const unsigned long before = registry->lookupCount();
    GB2Collision collision;
    registry->callCollision(nullptr, wall, &collision, "begin");
    registry->callCollision(ball, nullptr, &collision, "begin");
    EXPECT_EQ(registry->lookupCount(), before);
}

}  // namespace

// Pairs are resolved once and remembered; registering or forgetting a handler must still take
// effect on the next contact of a pair already seen.
TEST_F(GB2CollisionRegistryTest, HandlersChangedAfterAPairWasSeenTakeEffectOnItsNextContact) {
    auto* registry = GB2CollisionRegistry::sharedInstance();
    auto [ball, wall] = overlappingPair<HandledBall, HandledWall>();
    // Lets the registry see the pair while no handler exists, so that a remembered "nothing found"
    // is what the registration below has to overcome.
    m_harness->step(1);
    EXPECT_TRUE(g_calls.empty());

    // The init capture is needed because ball is a structured binding, which a lambda could not
    // capture by plain name before C++20.
    auto touchAgain = [this, ball = ball] {
        g_calls.clear();
        ball->setTransform(b2Vec2(0.0f, 5.0f), 0.0f);
        // This step ends the old contact; without it the ball would be back in place before Box2D
        // noticed, and no new contact would begin.
        m_harness->step(1);
        ball->setTransform(b2Vec2(0.0f, 0.0f), 0.0f);
        m_harness->step(1);
    };
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<HandledBall>(&HandledBall::begin));
    touchAgain();
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].handler, "ball begin");

    registry->unregisterCollision("TestBall::beginContactWithTestWall");
    touchAgain();
    EXPECT_TRUE(g_calls.empty());
}
