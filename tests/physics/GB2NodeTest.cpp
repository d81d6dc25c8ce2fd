/*
 * Checks how a GB2Node ties together its Box2D body and its visual node: units and angles,
 * velocity and sleep, fixtures and filters, shape changes, parenting and deletion. Nodes come from
 * TestBall or TestWall with an optional shape name, body type and sprite. A test then acts through
 * the node's methods and reads the result from the raw b2Body, its fixtures or the sprite. A shape
 * name works only after loadShapes() has filled the shared shape cache. The contact tests also
 * register callbacks in the shared collision registry, step the harness, and unregister them
 * before they end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "GB2Collision.h"
#include "GB2CollisionRegistry.h"
#include "PhysicsTestSupport.h"
#include "engine/base/Value.h"

using gbox2d::GB2Collision;
using gbox2d::GB2CollisionRegistry;
using gbox2d::GB2ContactCallback;
using gbox2d::GB2Node;
using gbox2d::GB2ShapeCache;
using physics_test::PhysicsTest;
using physics_test::RecordingSprite;
using physics_test::TestBall;
using physics_test::TestWall;

namespace {

class GB2NodeTest : public PhysicsTest {
protected:
    // Passes no journal, so these sprites leave no record of their deletion; the deletion test
    // makes its own sprite with one.
    engine::Sprite* sprite() { return RecordingSprite::create(nullptr, "visual"); }
    void loadShapes() {
        GB2ShapeCache::sharedGB2ShapeCache()->addShapesWithFile(physics_test::dataPath("shapes.plist"));
    }
    // Copies the filters in the body's list order, newest fixture first. Two results can be
    // compared index by index only if no fixture was added or removed between them.
    static std::vector<b2Filter> filters(GB2Node* node) {
        std::vector<b2Filter> result;
        for (b2Fixture* f = node->getBody()->GetFixtureList(); f; f = f->GetNext())
            result.push_back(f->GetFilterData());
        return result;
    }
};

// node() alone gives a node that knows the world but has no body, unlike TestBall::create in the
// next test.
TEST_F(GB2NodeTest, InitialiserTakesTheEnginesWorldAndDefaults) {
    GB2Node* node = GB2Node::node();
    EXPECT_EQ(node->getWorld(), m_world);
    EXPECT_EQ(node->getBody(), nullptr);
    EXPECT_EQ(node->getObjTag(), -1);
    EXPECT_EQ(node->getAnimPhase(), 0);
    EXPECT_FALSE(node->getDeleteLater());
    EXPECT_STREQ(node->nameForObject(), "GB2Node");
}

TEST_F(GB2NodeTest, BodyStartsAtTheOriginAwakeAndPointsBackToTheNode) {
    TestBall* ball = TestBall::create(nullptr, b2_kinematicBody, sprite());
    b2Body* body = ball->getBody();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetType(), b2_kinematicBody);
    EXPECT_EQ(body->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_TRUE(body->IsAwake());
    EXPECT_TRUE(body->IsEnabled());
    EXPECT_TRUE(body->IsSleepingAllowed());
    EXPECT_FALSE(body->IsFixedRotation());
    EXPECT_FALSE(body->IsBullet());
    EXPECT_EQ(body->GetFixtureList(), nullptr);  // no shape name, no fixtures
    // Box2D reports contacts in terms of fixtures and bodies, so this way back from a body must
    // lead to the very same node.
    EXPECT_EQ(GB2Node::fromBody(body), ball);
}

TEST_F(GB2NodeTest, PixelsAndMetresConvertAt32PerMetre) {
    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, sprite());
    // Sets a non-zero angle first, so that a position setter that reset the rotation would be
    // noticed below.
    ball->setTransform(b2Vec2(0.0f, 0.0f), 0.5f);
    ball->setPhysicsPosition(b2Vec2(2.0f, 3.0f));
    // 2 m * 32 = 64 pixels and 3 m * 32 = 96 pixels.
    EXPECT_EQ(ball->visualPosition(), engine::Vec2(64.0f, 96.0f));
    EXPECT_EQ(ball->physicsPosition(), b2Vec2(2.0f, 3.0f));
    EXPECT_FLOAT_EQ(ball->angle(), 0.5f);  // the angle is kept

    ball->setVisualPosition(engine::Vec2(48.0f, 16.0f));
    // The way back: 48 / 32 = 1.5 m and 16 / 32 = 0.5 m.
    EXPECT_EQ(ball->physicsPosition(), b2Vec2(1.5f, 0.5f));
    EXPECT_FLOAT_EQ(ball->angle(), 0.5f);

    ball->getVisualNode()->setContentSize(engine::Size(80.0f, 10.0f));
    // The width is taken from the visual's content size, not from the fixtures, of which this ball
    // has none: 80 / 32 = 2.5 m.
    EXPECT_FLOAT_EQ(ball->widthInM(), 2.5f);

    // The conversion must not depend on a sprite: with no visual the position still reaches the
    // body, as 32 / 32 = 1 m and 64 / 32 = 2 m.
    TestBall* invisible = TestBall::create(nullptr, b2_dynamicBody, nullptr);
    invisible->setVisualPosition(engine::Vec2(32.0f, 64.0f));
    EXPECT_EQ(invisible->physicsPosition(), b2Vec2(1.0f, 2.0f));
}

TEST_F(GB2NodeTest, VisualRotationIsTheNegatedBodyAngleInDegrees) {
    // Box2D angles grow counter-clockwise and the visual's rotation clockwise, hence the changed
    // sign. For 1.5 pi, taking off a full turn leaves -0.5 pi, shown as +90 degrees. For -7 pi +
    // 0.5, adding three turns (6 pi) leaves 0.5 - pi, shown as about +151.4 degrees.
    struct Case {
        float bodyAngle;
        float expectedAngle;     // normalised into (-pi, pi]
        float expectedRotation;  // degrees clockwise
    } cases[] = {
        {b2_pi / 6.0f, b2_pi / 6.0f, -30.0f},
        {-b2_pi / 2.0f, -b2_pi / 2.0f, 90.0f},
        {1.5f * b2_pi, -0.5f * b2_pi, 90.0f},
        {2.0f * b2_pi + 0.25f, 0.25f, -0.25f * 57.29578f},
        {-7.0f * b2_pi + 0.5f, 0.5f - b2_pi, (b2_pi - 0.5f) * 57.29578f},
    };
    TestBall* ball = TestBall::create(nullptr, b2_staticBody, sprite());
    for (const Case& c : cases) {
        ball->setTransform(b2Vec2(1.0f, -1.0f), c.bodyAngle);
        // Setting the transform is not taken as enough for the sprite: this call copies position
        // and angle from the body to the visual, so it has to come before the visual is read.
        ball->updateVisualFromPhysics(0.0f);
        EXPECT_NEAR(ball->angle(), c.expectedAngle, 1e-5f) << c.bodyAngle;
        EXPECT_NEAR(ball->getAngle(), c.expectedAngle, 1e-5f);
        EXPECT_NEAR(ball->getVisualNode()->getRotation(), c.expectedRotation, 1e-3f) << c.bodyAngle;
        EXPECT_EQ(ball->getVisualNode()->getPosition(), engine::Vec2(32.0f, -32.0f));
    }
}

TEST_F(GB2NodeTest, VelocityFollowsBox2DRulesForStaticAndSleepingBodies) {
    TestWall* wall = TestWall::create(nullptr, b2_staticBody);
    // Box2D ignores velocities given to a static body, so the wall must still report zero.
    wall->setLinearVelocity(b2Vec2(3.0f, 0.0f));
    wall->setAngularVelocity(1.0f);
    EXPECT_EQ(wall->linearVelocity(), b2Vec2(0.0f, 0.0f));

    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody);
    addBox(ball, 0.5f, 0.5f);
    ball->getBody()->SetAwake(false);
    // Box2D wakes a body for a new velocity only if that velocity is not zero, so the first call
    // leaves the ball asleep and the second one wakes it.
    ball->setLinearVelocity(b2Vec2(0.0f, 0.0f));
    EXPECT_FALSE(ball->isAwake());
    ball->setLinearVelocity(b2Vec2(0.0f, 2.0f));
    EXPECT_TRUE(ball->isAwake());
    EXPECT_EQ(ball->linearVelocity(), b2Vec2(0.0f, 2.0f));
}

TEST_F(GB2NodeTest, EveryMoverWakesASleepingBody) {
    // Box2D never collides two sleeping bodies, so a body put onto another must be awake.
    const std::function<void(TestBall*)> movers[] = {
        [](TestBall* b) { b->setTransform(b2Vec2(1.0f, 2.0f), 0.0f); },
        [](TestBall* b) { b->setPhysicsPosition(b2Vec2(1.0f, 2.0f)); },
        [](TestBall* b) { b->setVisualPosition(engine::Vec2(32.0f, 64.0f)); },
    };
    // All three movers aim at the same place, (1, 2) in metres or (32, 64) in pixels, so one
    // expectation serves them all. Each gets a new ball put to sleep by hand, so no mover profits
    // from the one before it.
    for (const auto& move : movers) {
        TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, sprite());
        addBox(ball, 0.5f, 0.5f);
        ball->getBody()->SetAwake(false);
        move(ball);
        EXPECT_TRUE(ball->isAwake());
        EXPECT_EQ(ball->physicsPosition(), b2Vec2(1.0f, 2.0f));
    }
}

TEST_F(GB2NodeTest, BodyStatePassesThrough) {
    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody);
    // The half-widths of 0.5 give a box of 1 x 1 m, so a density of 2 makes a mass of 2.
    addBox(ball, 0.5f, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(ball->mass(), 2.0f);
    ball->setFixedRotation(true);
    EXPECT_EQ(ball->getBody()->GetInertia(), 0.0f);  // mass data recomputed
    ball->setActive(false);
    EXPECT_FALSE(ball->active());
    EXPECT_FALSE(ball->getBody()->IsEnabled());
    ball->setActive(true);
    ball->setBullet(true);
    EXPECT_TRUE(ball->getBody()->IsBullet());
    ball->setLinearDamping(0.25f);
    ball->setAngularDamping(0.5f);
    EXPECT_EQ(ball->getBody()->GetLinearDamping(), 0.25f);
    EXPECT_EQ(ball->getBody()->GetAngularDamping(), 0.5f);
    ball->getBody()->SetAwake(false);
    ball->awake();
    EXPECT_TRUE(ball->isAwake());
    ball->setBodyType(b2_staticBody);
    EXPECT_EQ(ball->getBody()->GetType(), b2_staticBody);

    // An impulse at the centre changes only the linear velocity, by impulse / mass.
    ball->setBodyType(b2_dynamicBody);
    // With the rotation still fixed, the angular velocity would stay zero wherever the impulse
    // struck. Freeing it makes the last check meaningful. The speed is 4 / 2 = 2 m/s along x.
    ball->setFixedRotation(false);
    ball->applyLinearImpulse(b2Vec2(4.0f, 0.0f), ball->worldCenter());
    EXPECT_FLOAT_EQ(ball->linearVelocity().x, 2.0f);
    EXPECT_EQ(ball->getBody()->GetAngularVelocity(), 0.0f);
}

TEST_F(GB2NodeTest, AddBoxFromMakesABoxCentredOnFromWithHalfWidthsToMinusFrom) {
    TestWall* wall = TestWall::create(nullptr, b2_staticBody);
    // The first point is the centre and the second a corner: the half-widths are 4 - 1 = 3 and 3 -
    // 2 = 1, so the box spans x from -2 to 4 and y from 1 to 3.
    b2Fixture* fixture = wall->addBoxFrom(b2Vec2(1.0f, 2.0f), b2Vec2(4.0f, 3.0f));
    ASSERT_NE(fixture, nullptr);
    EXPECT_EQ(fixture->GetDensity(), 0.0f);
    // 0.2 is Box2D's own default friction.
    EXPECT_FLOAT_EQ(fixture->GetFriction(), 0.2f);
    EXPECT_EQ(fixture->GetRestitution(), 0.0f);
    // A polygon's bounding box includes the thin skin Box2D keeps around it, so each side lies
    // b2_polygonRadius further out than the vertices.
    b2AABB box = fixture->GetAABB(0);
    const float skin = b2_polygonRadius;
    EXPECT_NEAR(box.lowerBound.x, -2.0f - skin, 1e-5f);
    EXPECT_NEAR(box.upperBound.x, 4.0f + skin, 1e-5f);
    EXPECT_NEAR(box.lowerBound.y, 1.0f - skin, 1e-5f);
    EXPECT_NEAR(box.upperBound.y, 3.0f + skin, 1e-5f);
}

// Box2D would keep the normals of a box with negative half-widths pointing inwards, and
// nothing would ever collide with it.
TEST_F(GB2NodeTest, AddBoxFromTakesACornerOnEitherSideAndRefusesAFlatBox) {
    TestWall* wall = TestWall::create(nullptr, b2_staticBody);
    // The corner now lies left of and below the centre. The differences are -3 and -1, and their
    // absolute values give the same box as in the test above.
    b2Fixture* fixture = wall->addBoxFrom(b2Vec2(1.0f, 2.0f), b2Vec2(-2.0f, 1.0f));
    ASSERT_NE(fixture, nullptr);
    b2AABB box = fixture->GetAABB(0);
    const float skin = b2_polygonRadius;
    EXPECT_NEAR(box.lowerBound.x, -2.0f - skin, 1e-5f);
    EXPECT_NEAR(box.upperBound.y, 3.0f + skin, 1e-5f);
    // TestPoint compares the point with the outward normals of the edges, so it would fail for
    // this inner point if they pointed inwards. The bounding box alone could not show that.
    EXPECT_TRUE(fixture->TestPoint(b2Vec2(3.5f, 2.5f)));
    EXPECT_FALSE(fixture->TestPoint(b2Vec2(4.5f, 2.5f)));

    // Both points have x = 1, so the half-width would be 0.
    EXPECT_EQ(wall->addBoxFrom(b2Vec2(1.0f, 2.0f), b2Vec2(1.0f, 5.0f)), nullptr);
    EXPECT_TRUE(logged("addBoxFrom refused"));
    // Box2D puts a new fixture at the head of the list, so an unchanged head shows that the
    // refused call added nothing.
    EXPECT_EQ(wall->getBody()->GetFixtureList(), fixture);
}

TEST_F(GB2NodeTest, NamedFilterOperationsTouchOnlyFixturesOfThatName) {
    loadShapes();
    // "filtered": fixture "a" (category 1, mask 0xFFFF), fixture "b" (category 2, mask 0xFFFF), one unnamed.
    TestBall* ball = TestBall::create("filtered");
    ASSERT_EQ(filters(ball).size(), 3u);
    // Finds the first fixture with the given name; a null name finds the unnamed one. 0xDEAD
    // stands for no match and differs from every value expected below.
    auto categoryOf = [&](const char* name) {
        for (b2Fixture* f = ball->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            const engine::String* id = GB2Node::fixtureName(f);
            if ((id && name && id->getString() == name) || (!id && !name))
                return f->GetFilterData().categoryBits;
        }
        return uint16_t(0xDEAD);
    };
    // Same search as categoryOf, but for the mask.
    auto maskOf = [&](const char* name) {
        for (b2Fixture* f = ball->getBody()->GetFixtureList(); f; f = f->GetNext()) {
            const engine::String* id = GB2Node::fixtureName(f);
            if ((id && name && id->getString() == name) || (!id && !name)) return f->GetFilterData().maskBits;
        }
        return uint16_t(0xDEAD);
    };

    // Setting replaces the bits, adding ORs them in and clearing removes them. Category "a" goes
    // from 1 to 0x10, category "b" becomes 0x02 | 0x20 = 0x22, and mask "a" becomes 0xFFFF & ~0x0F
    // = 0xFFF0. The unnamed fixture stays as loaded.
    ball->setCollisionCategoryBits(0x10, "a");
    ball->addCollisionCategoryBits(0x20, "b");
    ball->clrCollisionMaskBits(0x0F, "a");
    EXPECT_EQ(categoryOf("a"), 0x10);
    EXPECT_EQ(categoryOf("b"), 0x22);
    EXPECT_EQ(categoryOf(nullptr), 0x04);
    EXPECT_EQ(maskOf("a"), 0xFFF0);
    EXPECT_EQ(maskOf("b"), 0xFFFF);
    EXPECT_EQ(maskOf(nullptr), 0xFFFF);

    const std::vector<b2Filter> before = filters(ball);
    // A name that no fixture carries must change nothing, and must not fall back to all fixtures
    // as a call without a name does further down.
    ball->setCollisionMaskBits(0x0001, "nobody");
    ball->clrCollisionCategoryBits(0xFFFF, "");
    const std::vector<b2Filter> after = filters(ball);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].categoryBits, before[i].categoryBits);
        EXPECT_EQ(after[i].maskBits, before[i].maskBits);
    }

    // Without a name the call reaches all three fixtures, the unnamed one included. Adding 0x0100
    // to "b" alone then gives 0x00FF | 0x0100 = 0x01FF.
    ball->setCollisionMaskBits(0x00FF);
    ball->addCollisionMaskBits(0x0100, "b");
    ball->setCollisionGroupIndex(-3);
    EXPECT_EQ(maskOf("a"), 0x00FF);
    EXPECT_EQ(maskOf("b"), 0x01FF);
    EXPECT_EQ(maskOf(nullptr), 0x00FF);
    for (const b2Filter& f : filters(ball)) EXPECT_EQ(f.groupIndex, -3);
    // Clears the bit on every fixture, but only "b" has it: 0x22 & ~0x02 = 0x20.
    ball->clrCollisionCategoryBits(0x02);
    EXPECT_EQ(categoryOf("b"), 0x20);
}

TEST_F(GB2NodeTest, ChangingAFilterRefiltersExistingContacts) {
    // Static because the member functions of a local struct cannot use the test's ordinary local
    // variables. It keeps its value between runs in one process, so it is set to zero again on the
    // next line.
    static int touching = 0;
    touching = 0;
    // Counter does not override nameForObject(), so its contacts are still looked up under the
    // name TestBall used in the registrations below.
    struct Counter : TestBall {
        void begin(GB2Node*, GB2Collision*) { ++touching; }
        void end(GB2Node*, GB2Collision*) { --touching; }
    };
    auto* registry = GB2CollisionRegistry::sharedInstance();
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<Counter>(&Counter::begin));
    registry->registerCollision("TestBall::endContactWithTestWall",
                                new GB2ContactCallback<Counter>(&Counter::end));
    auto* ball = physics_test::makeNode<Counter>(nullptr, b2_dynamicBody);
    addBox(ball, 0.5f, 0.5f);
    TestWall* floor = TestWall::create(nullptr, b2_staticBody);
    addBox(floor, 3.0f, 0.5f);
    // The floor's top is at -0.9 + 0.5 = -0.4 and the ball's bottom at -0.5. They overlap by 0.1 m
    // from the start, so the first step already begins a contact.
    floor->setPhysicsPosition(b2Vec2(0.0f, -0.9f));

    m_harness->step(1);
    EXPECT_EQ(touching, 1);
    // Box2D does not look at the filters of an existing contact again unless told to. The setter
    // must request that; the next step then drops the contact and reports its end, which brings
    // the count back to 0.
    ball->setCollisionMaskBits(0);
    m_harness->step(1);
    EXPECT_EQ(touching, 0);
    // The registry is shared, so the entries made here are taken out again.
    registry->unregisterCollision("TestBall::beginContactWithTestWall");
    registry->unregisterCollision("TestBall::endContactWithTestWall");
}

TEST_F(GB2NodeTest, SetBodyShapeReplacesFixturesAndPutsTheAnchorOnTheOrigin) {
    loadShapes();
    engine::Sprite* visual = sprite();
    TestBall* ball = TestBall::create("triple", b2_dynamicBody, visual);
    EXPECT_EQ(visual->getAnchorPoint(), engine::Vec2(0.25f, 0.75f));
    // Both shapes have three fixtures. After the change below, 3 rather than 6 shows that the old
    // ones were removed, and the new anchor shows that the other shape was applied.
    EXPECT_EQ(filters(ball).size(), 3u);

    ball->setBodyShape("filtered");
    EXPECT_EQ(filters(ball).size(), 3u);
    EXPECT_EQ(visual->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));

    ball->setBodyShape(nullptr);  // no fixtures, the anchor stays
    EXPECT_EQ(ball->getBody()->GetFixtureList(), nullptr);
    EXPECT_EQ(visual->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));

    ball->setBodyShape("never-loaded");  // reported; no fixtures, the anchor stays
    EXPECT_TRUE(logged("Assert failed: Shape \"never-loaded\" was never loaded"));
    EXPECT_EQ(ball->getBody()->GetFixtureList(), nullptr);
    EXPECT_EQ(visual->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
}

TEST_F(GB2NodeTest, AddingToAParentAddsTheVisualThereWithItsOwnOrderAndTag) {
    auto* parent = engine::Node::create();
    engine::Sprite* visual = sprite();
    // The order and tag are set before the node is added; the visual's own 7 must win over the 3
    // given to addChild.
    visual->setZOrder(7);
    visual->setTag(42);
    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, visual);
    parent->addChild(ball, 3);

    // The visual becomes a sibling of the physics node under the same parent, not its child.
    EXPECT_EQ(visual->getParent(), parent);
    EXPECT_EQ(visual->getZOrder(), 7);
    EXPECT_EQ(parent->getChildByTag(42), visual);
    EXPECT_TRUE(parent->hasChild(ball));
    EXPECT_EQ(ball->getParent(), nullptr);  // the physics node records no parent

    // Removing the physics node from its parent changes nothing.
    ball->removeFromParentAndCleanup(true);
    EXPECT_TRUE(parent->hasChild(ball));
    EXPECT_EQ(visual->getParent(), parent);
    EXPECT_NE(ball->getBody(), nullptr);
}

TEST_F(GB2NodeTest, AVisualWithoutAnOrderOfItsOwnTakesTheNodesOrder) {
    auto* parent = engine::Node::create();
    auto* below = engine::Node::create();
    parent->addChild(below, 1000);
    engine::Sprite* visual = sprite();
    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, visual);
    parent->addChild(ball, 2000);
    // If the visual stayed at an order below 1000, it would be drawn under the other node although
    // its ball was added at 2000.
    EXPECT_EQ(visual->getZOrder(), 2000);
    EXPECT_EQ(parent->sortedChildren().back(), visual);  // drawn last, above the order 1000
}

TEST_F(GB2NodeTest, ScaleVisibilityActionsAndFramesGoToTheVisual) {
    engine::Sprite* visual = sprite();
    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, visual);
    ball->setScale(0.5f);
    ball->setVisible(false);
    EXPECT_EQ(visual->getScale(), 0.5f);
    EXPECT_FALSE(visual->isVisible());
    // The setter only forwards to the visual and leaves the node's own flag alone, so isVisible()
    // on the node does not tell whether the picture is shown.
    EXPECT_TRUE(ball->isVisible());
    ball->setDisplayFrameNamed("no-such-frame.png");  // unknown frames leave the picture alone
    EXPECT_EQ(ball->getVisualNode(), visual);
}

TEST_F(GB2NodeTest, DeleteNowRemovesVisualAndBodyOnceAndForAll) {
    // Declared before the sprite because the sprite keeps a pointer to it and writes to it when it
    // is deleted.
    std::vector<std::string> journal;
    auto* parent = engine::Node::create();
    TestBall* ball = TestBall::create(nullptr, b2_dynamicBody, RecordingSprite::create(&journal, "ball"));
    parent->addChild(ball);
    ASSERT_EQ(m_world->GetBodyCount(), 1);

    ball->deleteNow();
    EXPECT_EQ(ball->getVisualNode(), nullptr);
    EXPECT_EQ(ball->getBody(), nullptr);
    EXPECT_EQ(m_world->GetBodyCount(), 0);
    // The node stays in its parent, so the ball pointer can still be used for the calls below.
    EXPECT_EQ(parent->getChildrenCount(), 1u);  // only the physics node itself
    // The sprite is destroyed within the call, not just detached. A plain pointer to the visual
    // obtained earlier must not be used afterwards unless it was retained.
    EXPECT_EQ(journal, std::vector<std::string>{"delete ball"});

    // Visual and body are already null, so further calls must do nothing and the journal must not
    // grow.
    ball->deleteNow();
    ball->destroyBody();
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(GB2NodeTest, DeletingInsideAContactIsDeferredToAfterTheStep) {
    // Box2D locks its world during a step, and no body may be destroyed while a contact callback
    // runs. The callback stores the body after calling deleteNow() to show that it still exists at
    // that point.
    struct SelfDeleting : TestBall {
        void begin(GB2Node*, GB2Collision*) {
            deleteNow();  // refused inside the step: the engine does it afterwards
            bodyDuringCallback = getBody();
        }
        // Only compared with null after the step, because the body it points to has been destroyed
        // by then.
        b2Body* bodyDuringCallback = nullptr;
    };
    auto* registry = GB2CollisionRegistry::sharedInstance();
    registry->registerCollision("TestBall::beginContactWithTestWall",
                                new GB2ContactCallback<SelfDeleting>(&SelfDeleting::begin));
    auto* ball = physics_test::makeNode<SelfDeleting>(nullptr, b2_dynamicBody);
    // Keeps the object alive through the deferred deletion, since its fields are read after the
    // step; the release at the end balances it.
    ball->retain();
    addBox(ball, 0.5f, 0.5f);
    TestWall* floor = TestWall::create(nullptr, b2_staticBody);
    addBox(floor, 3.0f, 0.5f);
    floor->setPhysicsPosition(b2Vec2(0.0f, -0.9f));

    // This one step covers the whole path: the contact begins, deleteNow() only leaves its mark,
    // and the body is destroyed once Box2D has finished.
    m_harness->step(1);
    EXPECT_NE(ball->bodyDuringCallback, nullptr);
    EXPECT_TRUE(ball->getDeleteLater());
    EXPECT_EQ(ball->getBody(), nullptr);
    // The body that remains is the floor's.
    EXPECT_EQ(m_world->GetBodyCount(), 1);
    registry->unregisterCollision("TestBall::beginContactWithTestWall");
    ball->release();
}

}  // namespace
