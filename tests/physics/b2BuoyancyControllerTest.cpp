#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "b2BuoyancyController.h"
#include "b2SubmergedArea.h"
#include "b2WorldControllers.h"
#include "match/FyCourt.h"

using physics_test::PhysicsTest;
using physics_test::TestBall;

namespace {

// One frame of simulated time, the same length the harness uses. Expected velocities are
// acceleration times this, so -20 m/s^2 gives -0.3333 m/s after one update.
constexpr float kFrame = 1.0f / 60.0f;

// The air the match flies the shuttlecock through.
b2BuoyancyControllerDef matchAir() {
    return FyCourt::airDef();
}

// Counts its steps and notes where its body was at the time.
class ProbeController : public b2Controller {
public:
    void Step(const b2TimeStep& step) override {
        ++steps;
        lastDt = step.dt;
        worldLocked = GetWorld()->IsLocked();
        // Only the head of the list, the body added last, is noted, and an empty controller leaves
        // the old value.
        if (GetBodyList()) positionSeen = GetBodyList()->body->GetPosition();
    }
    void Destroy(b2BlockAllocator* allocator) override {
        // The object was built by placement new in allocator memory, so it must be destroyed by
        // hand and its block returned with the same size that Create asked for; delete would hand
        // the block to the wrong heap.
        this->~ProbeController();
        allocator->Free(this, sizeof(ProbeController));
    }
    int steps = 0;
    float lastDt = 0.0f;
    // Starts true so that a false seen by a test can only have come from a Step that ran.
    bool worldLocked = true;
    b2Vec2 positionSeen{0.0f, 0.0f};
};
class ProbeControllerDef : public b2ControllerDef {
public:
    b2Controller* Create(b2BlockAllocator* allocator) const override {
        return new (allocator->Allocate(sizeof(ProbeController))) ProbeController();
    }
};

class BuoyancyTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        m_world->SetGravity(FyCourt::gravity());
        b2BuoyancyControllerDef def = matchAir();
        m_air = static_cast<b2BuoyancyController*>(m_engine->createController(&def));
    }
    // A 1 x 1 m box of the given density, its centre `offset` from its origin, at `position`.
    TestBall* box(const b2Vec2& position, float density, const b2Vec2& offset = b2Vec2(0.0f, 0.0f)) {
        TestBall* ball = TestBall::create(nullptr, b2_dynamicBody);
        addBox(ball, 0.5f, 0.5f, density, offset);
        ball->setTransform(position, 0.0f);
        m_air->AddBody(ball->getBody());
        return ball;
    }
    b2BuoyancyController* m_air = nullptr;
};

TEST_F(BuoyancyTest, FullySubmergedBodyGetsLiftOf15TimesItsAreaAndDrags) {
    // Area 1, density 0.5: lift 15 N on 0.5 kg is +30 m/s^2 against gravity's -50.
    TestBall* ball = box(b2Vec2(0.0f, 2.0f), 0.5f);
    // First frame, from rest: drag is zero, leaving lift and gravity, -50 + 30 = -20 m/s^2.
    m_engine->update(kFrame);
    EXPECT_NEAR(ball->linearVelocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(ball->linearVelocity().y, -20.0f * kFrame, 1e-5f);

    // Linear drag -2 A v and angular drag -6 A (I/m) w: per unit mass -4 v and -12 w.
    ball->setTransform(b2Vec2(0.0f, 2.0f), 0.0f);
    // Also clears the fall gained in the first frame, so y again ends at -0.3333. Drag on x is -2
    // * 1 * 4 = -8 N on 0.5 kg, or -16 m/s^2: 4 becomes 3.7333.
    ball->setLinearVelocity(b2Vec2(4.0f, 0.0f));
    // For a unit box I/m is 1/6, so the torque is -1 on an inertia of 1/12, or -12 rad/s^2: 1
    // becomes 0.8.
    ball->setAngularVelocity(1.0f);
    m_engine->update(kFrame);
    EXPECT_NEAR(ball->linearVelocity().x, 4.0f - 16.0f * kFrame, 1e-4f);
    EXPECT_NEAR(ball->linearVelocity().y, -20.0f * kFrame, 1e-4f);
    EXPECT_NEAR(ball->getBody()->GetAngularVelocity(), 1.0f - 12.0f * kFrame, 1e-4f);
}

TEST_F(BuoyancyTest, LiftActsAtTheSubmergedCentroidSoAnOffsetBodyDoesNotSpin) {
    // The box's centre is 1.5 m from the body's origin. Lift applied at the origin would have a
    // 1.5 m arm about the centre of mass, 15 * 1.5 = 22.5 N m, and would spin the body.
    TestBall* ball = box(b2Vec2(0.0f, 2.0f), 0.5f, b2Vec2(1.5f, 0.0f));
    m_engine->update(kFrame);
    EXPECT_NEAR(ball->getBody()->GetAngularVelocity(), 0.0f, 1e-6f);
    EXPECT_NEAR(ball->linearVelocity().y, -20.0f * kFrame, 1e-5f);
}

TEST_F(BuoyancyTest, ABodyAboveTheSurfaceFallsFreely) {
    TestBall* ball = box(b2Vec2(0.0f, 30.0f), 0.5f);  // the surface is at 21.875 m
    ball->setLinearVelocity(b2Vec2(4.0f, 0.0f));
    m_engine->update(kFrame);
    EXPECT_FLOAT_EQ(ball->linearVelocity().x, 4.0f);
    EXPECT_NEAR(ball->linearVelocity().y, -FyCourt::kGravity * kFrame, 1e-5f);
}

TEST_F(BuoyancyTest, ASleepingBodyGetsNothingAndStaysAsleep) {
    TestBall* ball = box(b2Vec2(0.0f, 2.0f), 0.5f);
    ball->getBody()->SetAwake(false);
    // Stepping the controller directly shows that it does not wake the body by itself; the update
    // below repeats the check through a whole frame.
    b2TimeStep step{kFrame, 1.0f / kFrame, 1.0f, 8, 3, true};
    m_air->Step(step);
    EXPECT_FALSE(ball->isAwake());
    m_engine->update(kFrame);
    EXPECT_FALSE(ball->isAwake());
    EXPECT_EQ(ball->linearVelocity(), b2Vec2(0.0f, 0.0f));
}

TEST_F(BuoyancyTest, ADestroyedBodyLeavesTheController) {
    TestBall* kept = box(b2Vec2(0.0f, 2.0f), 0.5f);
    TestBall* doomed = box(b2Vec2(3.0f, 2.0f), 0.5f);
    ASSERT_EQ(m_air->GetBodyCount(), 2);
    doomed->destroyBody();
    EXPECT_EQ(m_air->GetBodyCount(), 1);
    // Bodies are listed newest first, so the doomed one was at the head and its removal must move
    // the head on to the older link. A link left behind would make the next step read a destroyed
    // body.
    EXPECT_EQ(m_air->GetBodyList()->body, kept->getBody());
    EXPECT_EQ(m_engine->getControllers()->GetControllerLinks(kept->getBody())->owner, m_air);
    m_engine->update(kFrame);
    EXPECT_NEAR(kept->linearVelocity().y, -20.0f * kFrame, 1e-5f);

    // Deferred deletion goes the same way.
    kept->setDeleteLater(true);
    m_engine->update(kFrame);
    EXPECT_EQ(m_air->GetBodyCount(), 0);
}

TEST_F(BuoyancyTest, FixedGravityAndPerFixtureDensityWeighting) {
    b2BuoyancyControllerDef def = matchAir();
    def.useWorldGravity = false;
    def.gravity.Set(0.0f, -10.0f);
    def.useDensity = true;
    m_engine->destroyController(m_air);
    m_air = static_cast<b2BuoyancyController*>(m_engine->createController(&def));
    // Lift 0.3 * 1 * 10 = 3 N on 0.5 kg: +6 m/s^2, whatever the world's gravity.
    TestBall* ball = box(b2Vec2(0.0f, 2.0f), 0.5f);
    m_engine->update(kFrame);
    EXPECT_NEAR(ball->linearVelocity().y, (-FyCourt::kGravity + 6.0f) * kFrame, 1e-5f);
}

TEST_F(BuoyancyTest, PerFixtureDensityMovesTheLiftFromTheAreaCentroidToTheMassCentroid) {
    // Two unit boxes of densities 1 and 3 either side of the origin: the centre of mass is at
    // x = 0.5, the centre of area at x = 0.
    auto twoBoxes = [&](bool useDensity) {
        b2BuoyancyControllerDef def = matchAir();
        def.useDensity = useDensity;
        b2Controller* air = m_engine->createController(&def);
        TestBall* ball = TestBall::create(nullptr, b2_dynamicBody);
        addBox(ball, 0.5f, 0.5f, 1.0f, b2Vec2(-1.0f, 0.0f));
        addBox(ball, 0.5f, 0.5f, 3.0f, b2Vec2(1.0f, 0.0f));
        // The flag becomes 0 or 1, which places the bodies at x = 0 and x = 10. Each spans 3 m, so
        // they do not touch and disturb each other's spin.
        ball->setTransform(b2Vec2(10.0f * useDensity, 2.0f), 0.0f);
        air->AddBody(ball->getBody());
        return ball;
    };
    // After this m_air points to nothing usable, which is why the lambda makes a controller per
    // body and does not call box().
    m_engine->destroyController(m_air);
    TestBall* byArea = twoBoxes(false);
    TestBall* byMass = twoBoxes(true);
    m_engine->update(kFrame);
    // Lift 0.3 * 2 * 50 = 30 N acting 0.5 m left of the centre of mass turns the body clockwise.
    const float inertia = byArea->getBody()->GetInertia() - byArea->mass() * 0.25f;  // about the centre
    // GetInertia is about the body's origin, hence the m * d^2 = 4 * 0.25 = 1 taken off above.
    // That leaves 14/3 - 1 = 3.667, and -15 / 3.667 / 60 is about -0.068 rad/s.
    EXPECT_NEAR(byArea->getBody()->GetAngularVelocity(), -15.0f / inertia * kFrame, 1e-4f);
    EXPECT_NEAR(byMass->getBody()->GetAngularVelocity(), 0.0f, 1e-6f);
}

TEST_F(BuoyancyTest, ControllersStepRightBeforeTheWorldAndOnlyForPositiveTimeSteps) {
    ProbeControllerDef def;
    auto* probe = static_cast<ProbeController*>(m_engine->createController(&def));
    EXPECT_EQ(m_engine->getControllers()->GetControllerList(), probe);  // newest first
    EXPECT_EQ(probe->GetNext(), m_air);
    EXPECT_EQ(m_engine->getControllers()->GetControllerCount(), 2);
    TestBall* ball = box(b2Vec2(0.0f, 2.0f), 0.5f);
    probe->AddBody(ball->getBody());

    m_engine->update(0.0f);
    EXPECT_EQ(probe->steps, 0);
    m_engine->pause();
    m_engine->update(kFrame);
    EXPECT_EQ(probe->steps, 0);
    m_engine->resume();
    m_harness->step(1);
    EXPECT_EQ(probe->steps, 1);
    EXPECT_FLOAT_EQ(probe->lastDt, kFrame);
    EXPECT_FALSE(probe->worldLocked);
    EXPECT_EQ(probe->positionSeen, b2Vec2(0.0f, 2.0f));  // before the body moved
}

TEST_F(BuoyancyTest, LinksJoinABodyToSeveralControllersAndUnlinkCleanly) {
    ProbeControllerDef def;
    b2Controller* probe = m_engine->createController(&def);
    TestBall* a = box(b2Vec2(0.0f, 2.0f), 0.5f);
    TestBall* b = box(b2Vec2(3.0f, 2.0f), 0.5f);
    probe->AddBody(a->getBody());
    EXPECT_EQ(m_air->GetBodyCount(), 2);
    // box() added a first and b second.
    EXPECT_EQ(m_air->GetBodyList()->body, b->getBody());  // most recent first

    probe->RemoveBody(b->getBody());  // not held: nothing changes
    EXPECT_EQ(probe->GetBodyCount(), 1);

    // Each link sits in two lists, the controller's bodies and the body's controllers. Clearing
    // must take it out of both and leave the probe's link to a as the only one.
    m_air->Clear();
    EXPECT_EQ(m_air->GetBodyCount(), 0);
    EXPECT_EQ(m_air->GetBodyList(), nullptr);
    const ControlledBodyLink* link = m_engine->getControllers()->GetControllerLinks(a->getBody());
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->owner, probe);
    EXPECT_EQ(link->nextController, nullptr);

    m_engine->destroyController(probe);
    EXPECT_EQ(m_engine->getControllers()->GetControllerLinks(a->getBody()), nullptr);
    EXPECT_EQ(m_engine->getControllers()->GetControllerCount(), 1);
}

// --- submerged areas --------------------------------------------------------------------------

struct CircleCase {
    const char* what;
    float centreY;  // circle of radius 1 at (2, centreY); surface y = 0, fluid below
    float area;
    float centroidY;
};

TEST(SubmergedArea, CircleDryWetAndAtTheSurface) {
    const float r = 1.0f;
    const CircleCase cases[] = {
        {"dry", 1.5f, 0.0f, 0.0f},
        {"touching from above", 1.0f, 0.0f, 0.0f},
        {"fully wet", -1.5f, b2_pi, -1.5f},
        {"centre on the surface", 0.0f, 0.5f * b2_pi, -4.0f * r / (3.0f * b2_pi)},
    };
    b2CircleShape circle;
    circle.m_radius = r;
    for (const CircleCase& c : cases) {
        // The rotation must not matter, since the circle's centre is at its local origin.
        b2Transform xf(b2Vec2(2.0f, c.centreY), b2Rot(0.7f));
        // An impossible value, so a centroid that is never written fails the check. It is compared
        // only for wet shapes, as a dry one has no centroid.
        b2Vec2 centroid(99.0f, 99.0f);
        const float area = b2ComputeSubmergedArea(circle, b2Vec2(0.0f, 1.0f), 0.0f, xf, &centroid);
        EXPECT_NEAR(area, c.area, 1e-5f) << c.what;
        if (c.area > 0.0f) {
            EXPECT_NEAR(centroid.x, 2.0f, 1e-5f) << c.what;
            EXPECT_NEAR(centroid.y, c.centroidY, 1e-5f) << c.what;
        }
    }
}

struct PolygonCase {
    const char* what;
    b2Vec2 normal;
    // Fluid is where dot(normal, p) is below this, so the surface moves if the normal is scaled
    // alone: (0, 0.2) with 1.0 is the same line as (0, 1) with 5.0.
    float offset;
    b2Transform xf;
    float area;
    b2Vec2 centroid;
};

// A 2 x 2 m box (Box2D's vertex order: (-1,-1), (1,-1), (1,1), (-1,1)).
TEST(SubmergedArea, PolygonAgainstHandComputedValues) {
    const float s2 = std::sqrt(2.0f);
    const b2Transform upright(b2Vec2(0.0f, 0.0f), b2Rot(0.0f));
    const b2Transform tilted(b2Vec2(3.0f, 5.0f), b2Rot(b2_pi / 4.0f));  // a diamond of half-diagonal sqrt 2
    // Tilted and cut 0.5 above its centre: all but the top corner, a triangle of height and half-width sqrt2
    // - 0.5.
    const float topArea = (s2 - 0.5f) * (s2 - 0.5f);
    // A triangle's centroid is a third of its height above its base. Here the height is 0.914, so
    // the area is 0.836 and the centroid 0.805 above the box's centre.
    const float topCentroidY = 0.5f + (s2 - 0.5f) / 3.0f;
    const float cutArea = 4.0f - topArea;
    // The half cases move the crossings round the vertex loop. With the normal up, corners 0 and 1
    // are wet and the edges crossed are 1-2 and 3-0; with it along x they are 0-1 and 2-3, and the
    // closing edge is wholly wet. In the last case both parts must balance about the box's centre,
    // so the wet part's centroid lies 0.836 * 0.805 / 3.164 = 0.213 below it.
    const PolygonCase cases[] = {
        {"dry", b2Vec2(0, 1), -2.0f, upright, 0.0f, b2Vec2(0, 0)},
        {"fully wet", b2Vec2(0, 1), 2.0f, upright, 4.0f, b2Vec2(0, 0)},
        {"lower half, going under on the closing edge", b2Vec2(0, 1), 0.0f, upright, 2.0f, b2Vec2(0, -0.5f)},
        {"upper half, coming up on the closing edge", b2Vec2(0, -1), 0.0f, upright, 2.0f, b2Vec2(0, 0.5f)},
        {"left half, two crossings", b2Vec2(1, 0), 0.0f, upright, 2.0f, b2Vec2(-0.5f, 0)},
        {"left quarter", b2Vec2(1, 0), -0.5f, upright, 1.0f, b2Vec2(-0.75f, 0)},
        {"tilted, lower triangle", b2Vec2(0, 1), 5.0f, tilted, 2.0f, b2Vec2(3.0f, 5.0f - s2 / 3.0f)},
        {"tilted, unnormalised normal", b2Vec2(0, 0.2f), 1.0f, tilted, 2.0f, b2Vec2(3.0f, 5.0f - s2 / 3.0f)},
        {"tilted, cut above the centre", b2Vec2(0, 1), 5.5f, tilted, cutArea,
         b2Vec2(3.0f, 5.0f - topArea * topCentroidY / cutArea)},
    };
    b2PolygonShape box;
    box.SetAsBox(1.0f, 1.0f);
    for (const PolygonCase& c : cases) {
        b2Vec2 centroid(99.0f, 99.0f);
        const float area = b2ComputeSubmergedArea(box, c.normal, c.offset, c.xf, &centroid);
        EXPECT_NEAR(area, c.area, 1e-4f) << c.what;
        if (c.area > 0.0f) {
            EXPECT_NEAR(centroid.x, c.centroid.x, 1e-4f) << c.what;
            EXPECT_NEAR(centroid.y, c.centroid.y, 1e-4f) << c.what;
        }
    }
}

TEST(SubmergedArea, ShapesOtherThanCirclesAndPolygonsHaveNone) {
    b2EdgeShape edge;
    // The edge lies a metre below the surface, so the zero comes from the shape's kind and not
    // from its being dry.
    edge.SetTwoSided(b2Vec2(-1.0f, -1.0f), b2Vec2(1.0f, -1.0f));
    b2Vec2 centroid;
    EXPECT_EQ(
        b2ComputeSubmergedArea(edge, b2Vec2(0, 1), 0.0f, b2Transform(b2Vec2(0, 0), b2Rot(0)), &centroid),
        0.0f);
}

}  // namespace
