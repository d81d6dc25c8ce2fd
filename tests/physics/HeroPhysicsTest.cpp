/*
 * Checks the body shapes in HeroPhysics.plist against the court's measures. The fixture points the
 * file search at the resource directory, loads the shapes into the shared cache and puts the
 * search paths back afterwards. Some tests measure a body's polygons through extentOf, others let
 * a body fall and read where it comes to rest. Expectations are in pixels while Box2D works in
 * metres, so lengths are divided by PTM_RATIO on the way in and multiplied by it on the way out.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "match/FyCourt.h"

using gbox2d::GB2Node;
using gbox2d::GB2ShapeCache;
using gbox2d::PTM_RATIO;
using physics_test::PhysicsTest;
using physics_test::TestBall;
using physics_test::TestWall;

namespace {

const char* const kShapes[] = {"shuttlecock2", "BallNet", "racket", "player1", "props_bananas1"};

// The packaged shape file, loaded by its resource name as the match loads it.
class HeroPhysicsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        m_savedPaths = engine::FileUtils::getInstance()->getSearchPaths();
        // Replaces the whole list, so the file can come from this directory only; the old list has
        // to be saved first.
        engine::FileUtils::getInstance()->setSearchPaths({BADMINTON_RES_DIR});
        GB2ShapeCache::sharedGB2ShapeCache()->addShapesWithFile("HeroPhysics.plist");
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(m_savedPaths);
        PhysicsTest::TearDown();
    }
    // Lowest and highest y, and widest |x|, of a body's fixtures in its own frame, in pixels.
    struct Extent {
        // The starting values are inverted so that the first vertex replaces both limits. A body
        // without fixtures would keep them.
        float bottom = 1e9f, top = -1e9f, halfWidth = 0.0f;
    };
    static Extent extentOf(b2Body* body) {
        Extent e;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            // The cast is unchecked, so this is only for bodies whose fixtures are all polygons,
            // not for one with a circle.
            auto* polygon = static_cast<b2PolygonShape*>(f->GetShape());
            for (int i = 0; i < polygon->m_count; ++i) {
                const b2Vec2 v = PTM_RATIO * polygon->m_vertices[i];
                e.bottom = std::min(e.bottom, v.y);
                e.top = std::max(e.top, v.y);
                e.halfWidth = std::max(e.halfWidth, std::fabs(v.x));
            }
        }
        return e;
    }
    // The court's floor as the game builds it: top surface at 175 pixels.
    void buildFloor() {
        TestWall* floor = TestWall::create(nullptr, b2_staticBody);
        floor->addBoxFrom(b2Vec2(0.0f, 0.0f), b2Vec2(1136.0f / PTM_RATIO, 40.0f / PTM_RATIO));
        // The box is 40 pixels high and rises from its origin, so placing it at y = 135 puts its
        // top at 135 + 40 = 175.
        floor->setVisualPosition(engine::Vec2(100.0f, 135.0f));
    }

    std::vector<std::string> m_savedPaths;
};

TEST_F(HeroPhysicsTest, TheFiveShapesLoadWithoutAReport) {
    EXPECT_FALSE(assertionLogged());
    for (const char* shape : kShapes)
        EXPECT_TRUE(GB2ShapeCache::sharedGB2ShapeCache()->hasShape(shape)) << shape;
    EXPECT_EQ(GB2ShapeCache::sharedGB2ShapeCache()->getPtmRatio(), 32.0f);
}

TEST_F(HeroPhysicsTest, EveryPolygonIsConvexCounterClockwiseAndAtMostEightVertices) {
    engine::Dictionary* root =
        engine::FileUtils::getInstance()->createDictionaryFromFile("HeroPhysics.plist");
    ASSERT_NE(root, nullptr);
    // The points are read from the file itself, not from finished bodies, because Box2D can
    // rebuild a polygon's hull and so hide a wrong order.
    for (const auto& [name, value] : root->dictionaryForKey("bodies")->data()) {
        auto* fixtures = static_cast<engine::Dictionary*>(value)->arrayForKey("fixtures");
        for (engine::Ref* fixture : *fixtures) {
            auto* polygons = static_cast<engine::Dictionary*>(fixture)->arrayForKey("polygons");
            ASSERT_NE(polygons, nullptr) << name;
            for (engine::Ref* polygon : *polygons) {
                std::vector<b2Vec2> v;
                for (engine::Ref* point : *static_cast<engine::Array*>(polygon)) {
                    float x = 0, y = 0;
                    ASSERT_EQ(
                        std::sscanf(static_cast<engine::String*>(point)->getCString(), "{%f,%f}", &x, &y), 2);
                    v.emplace_back(x, y);
                }
                ASSERT_GE(v.size(), 3u) << name;
                EXPECT_LE(v.size(), 8u) << name;
                for (size_t i = 0; i < v.size(); ++i) {
                    // Two edges in a row, with the indices wrapping round to close the polygon. A
                    // positive cross product is a left turn: (0,0), (1,0), (1,1) gives edges (1,0)
                    // and (0,1) and a product of 1, while the reverse order gives -1. Corners in a
                    // straight line give 0 and fail too.
                    const b2Vec2 e1 = v[(i + 1) % v.size()] - v[i];
                    const b2Vec2 e2 = v[(i + 2) % v.size()] - v[(i + 1) % v.size()];
                    EXPECT_GT(b2Cross(e1, e2), 0.0f) << name << " corner " << i + 1;
                }
            }
        }
    }
}

TEST_F(HeroPhysicsTest, APlayerStandingOnTheFloorHasItsOriginAt200Pixels) {
    buildFloor();
    TestBall* player = TestBall::create("player1", b2_dynamicBody);
    // With the feet 25 below the origin and the floor's top at 175, the origin comes to rest at
    // 200.
    EXPECT_NEAR(extentOf(player->getBody()).bottom, -25.0f, 1e-3f);
    // Keeps the player upright; if it tipped over, its origin would settle at another height.
    player->setFixedRotation(true);
    player->setPhysicsPosition(b2Vec2(300.0f / PTM_RATIO, FyCourt::kCreateY / PTM_RATIO));
    m_world->SetGravity(FyCourt::gravity());
    m_harness->step(120);
    // Box2D keeps polygons a skin apart, well under a pixel.
    EXPECT_NEAR(player->physicsPosition().y * PTM_RATIO, FyCourt::kStandingY, 1.0f);
    // Shows that the player is at rest and not just passing that height.
    EXPECT_NEAR(player->linearVelocity().y, 0.0f, 0.05f);
}

TEST_F(HeroPhysicsTest, TheNetStandsOnTheFloorUpToAboutAShoulder) {
    TestWall* net = TestWall::create("BallNet", b2_staticBody);
    net->setPhysicsPosition(b2Vec2(568.0f / PTM_RATIO, FyCourt::kNetY / PTM_RATIO));
    const auto e = extentOf(net->getBody());
    // The net is placed by its origin, so its lowest point must meet the floor's top exactly; no
    // floor or step is needed to check that.
    EXPECT_NEAR(FyCourt::kNetY + e.bottom, 175.0f, 1e-3f);
    // A standing player's origin is at 200; its shoulders are about 50 pixels higher.
    EXPECT_GT(FyCourt::kNetY + e.top, 235.0f);
    EXPECT_LT(FyCourt::kNetY + e.top, 275.0f);
}

TEST_F(HeroPhysicsTest, TheSkirtReaches40PixelsUpItsAxisAndIsLightBesideTheHead) {
    TestBall* ball = TestBall::create("shuttlecock2", b2_dynamicBody);
    const auto e = extentOf(ball->getBody());
    EXPECT_NEAR(e.top, 40.0f, 1e-3f);
    EXPECT_GT(e.bottom, 0.0f);  // the skirt starts at the head and points up
    // Density 2 times the area of a disc of radius 0.3125 m, about 0.61.
    const float headMass = 2.0f * b2_pi * 0.3125f * 0.3125f;
    EXPECT_GT(ball->mass(), 0.0f);
    // Lighter than the head, so the head leads; the flight tests fix how much lighter.
    EXPECT_LT(ball->mass(), headMass);
    for (b2Fixture* f = ball->getBody()->GetFixtureList(); f; f = f->GetNext()) EXPECT_FALSE(f->IsSensor());
}

TEST_F(HeroPhysicsTest, TheRacketIsASensorThatTheShuttlecockCanTouch) {
    TestBall* racket = TestBall::create("racket", b2_dynamicBody);
    TestBall* skirt = TestBall::create("shuttlecock2", b2_dynamicBody);
    for (b2Fixture* f = racket->getBody()->GetFixtureList(); f; f = f->GetNext()) {
        EXPECT_TRUE(f->IsSensor());
        const b2Filter r = f->GetFilterData();
        const b2Filter s = skirt->getBody()->GetFixtureList()->GetFilterData();
        // Box2D's filter rule works both ways: each fixture's category must be in the other's
        // mask, or no contact is made, not even for a sensor.
        EXPECT_TRUE((r.categoryBits & s.maskBits) && (s.categoryBits & r.maskBits));
        EXPECT_TRUE(r.maskBits & 0x0001);  // the shuttlecock's head is category 1
    }
}

TEST_F(HeroPhysicsTest, ABananaPeelIsSmallAndLandsOnTheFloor) {
    buildFloor();
    TestBall* peel = TestBall::create("props_bananas1", b2_dynamicBody);
    const auto e = extentOf(peel->getBody());
    EXPECT_LT(e.halfWidth, 24.0f);
    EXPECT_LT(e.top - e.bottom, 24.0f);
    // Thrown in at 180 pixels, 5 above the floor's top, it must start in the air.
    EXPECT_GT(180.0f + e.bottom, 175.0f);
    peel->setPhysicsPosition(b2Vec2(300.0f / PTM_RATIO, 220.0f / PTM_RATIO));
    m_harness->step(120);
    // The height follows from the unturned outline, so the peel has to come to rest the way up it
    // was dropped. With a bottom of -4, for example, the origin would rest at 179.
    EXPECT_NEAR(peel->physicsPosition().y * PTM_RATIO, 175.0f - e.bottom, 1.0f);
}

}  // namespace
