/*
 * Loads shape files into the shared GB2ShapeCache and checks what it makes of them: geometry,
 * material, filters, names and anchors, and how it treats broken files and fixtures. The usual
 * path is load(), then bodyWith(), which creates a bare dynamic body and lets the cache add the
 * fixtures, then fixturesInFileOrder() to inspect them. Loading has to come first, because an
 * unknown shape adds nothing. Problems are observed through the captured log. The two
 * parameterised suites run once per body name, each body pairing one bad fixture with a good one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/base/Value.h"

using gbox2d::GB2Node;
using gbox2d::GB2ShapeCache;
using physics_test::dataPath;
using physics_test::PhysicsTest;
using physics_test::TestBall;

namespace {

class GB2ShapeCacheTest : public PhysicsTest {
protected:
    GB2ShapeCache* cache() { return GB2ShapeCache::sharedGB2ShapeCache(); }
    void load(const std::string& file) { cache()->addShapesWithFile(dataPath(file)); }
    // Fixtures in file order (Box2D lists the newest first).
    static std::vector<b2Fixture*> fixturesInFileOrder(b2Body* body) {
        std::vector<b2Fixture*> fixtures;
        // Inserting at the front turns the list round, so index 0 is the first polygon in the
        // file.
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) fixtures.insert(fixtures.begin(), f);
        return fixtures;
    }
    // Works on a plain body at the origin with no GB2Node attached, so the cache is tested on its
    // own. A shape that was never loaded still gives a body, but one without fixtures.
    b2Body* bodyWith(const std::string& shape) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* body = m_world->CreateBody(&def);
        cache()->addFixturesToBody(body, shape);
        return body;
    }
    // With a density of 1 the computed mass equals the area in square metres, whatever density the
    // fixture itself has.
    static float area(const b2Fixture* f) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        return md.mass;
    }
};

TEST_F(GB2ShapeCacheTest, APolygonFixtureWithThreePolygonsBecomesThreeIdenticalFixtures) {
    load("shapes.plist");
    EXPECT_FALSE(assertionLogged());
    std::vector<b2Fixture*> fixtures = fixturesInFileOrder(bodyWith("triple"));
    ASSERT_EQ(fixtures.size(), 3u);
    // Box2D allows one convex shape per fixture, so a file entry with several polygons has to be
    // split. Each part must carry the entry's full material, filter and name.
    for (b2Fixture* f : fixtures) {
        EXPECT_EQ(f->GetType(), b2Shape::e_polygon);
        EXPECT_FLOAT_EQ(f->GetFriction(), 0.4f);
        EXPECT_FLOAT_EQ(f->GetDensity(), 2.0f);
        EXPECT_FLOAT_EQ(f->GetRestitution(), 0.3f);
        EXPECT_FALSE(f->IsSensor());
        EXPECT_EQ(f->GetFilterData().categoryBits, 8);
        EXPECT_EQ(f->GetFilterData().maskBits, 240);
        EXPECT_EQ(f->GetFilterData().groupIndex, -2);
        ASSERT_NE(GB2Node::fixtureName(f), nullptr);
        EXPECT_EQ(GB2Node::fixtureName(f)->getString(), "tri");
    }
    // Vertices in pixels divided by the file's ptm_ratio (16), not by 32: the square is 1 x 1 m.
    EXPECT_FLOAT_EQ(area(fixtures[0]), 1.0f);
    // The ratio enters the area twice: at 32 pixels per metre the square above would measure 0.25
    // instead of 1, and these triangles 0.125 instead of 0.5.
    EXPECT_FLOAT_EQ(area(fixtures[1]), 0.5f);
    EXPECT_FLOAT_EQ(area(fixtures[2]), 0.5f);
    EXPECT_EQ(cache()->getPtmRatio(), 16.0f);
    EXPECT_EQ(cache()->anchorPointForShape("triple"), engine::Vec2(0.25f, 0.75f));
}

TEST_F(GB2ShapeCacheTest, CirclesAndNumbersWrittenAsText) {
    load("shapes.plist");
    std::vector<b2Fixture*> fixtures = fixturesInFileOrder(bodyWith("round"));
    ASSERT_EQ(fixtures.size(), 1u);
    b2Fixture* f = fixtures[0];
    ASSERT_EQ(f->GetType(), b2Shape::e_circle);
    // The cast relies on the type assertion above, which ends the test if the shape is not a
    // circle.
    auto* circle = static_cast<b2CircleShape*>(f->GetShape());
    EXPECT_FLOAT_EQ(circle->m_radius, 0.5f);
    EXPECT_EQ(circle->m_p, b2Vec2(1.0f, 2.0f));
    EXPECT_FLOAT_EQ(f->GetDensity(), 1.5f);
    EXPECT_FLOAT_EQ(f->GetFriction(), 0.5f);
    EXPECT_FLOAT_EQ(f->GetRestitution(), 0.25f);
    EXPECT_TRUE(f->IsSensor());
    EXPECT_EQ(f->GetFilterData().categoryBits, 3);
    EXPECT_EQ(f->GetFilterData().maskBits, 7);
    EXPECT_EQ(f->GetFilterData().groupIndex, -1);
    // A name made of digits is still kept as text, so it is compared as a string.
    EXPECT_EQ(GB2Node::fixtureName(f)->getString(), "42");
}

TEST_F(GB2ShapeCacheTest, AFixtureWithoutIdHasNoNameAndIsNeverSelectedByName) {
    load("shapes.plist");
    b2Body* body = bodyWith("replaced");
    ASSERT_NE(body->GetFixtureList(), nullptr);
    // The user data holds the pointer to the name, so 0 means the fixture has none.
    EXPECT_EQ(body->GetFixtureList()->GetUserData().pointer, 0u);
    TestBall* ball = TestBall::create("replaced");
    ball->setCollisionCategoryBits(0x40, "");
    // The category stays 1 instead of becoming 0x40: a fixture without a name is out of reach for
    // calls that pass one.
    EXPECT_EQ(ball->getBody()->GetFixtureList()->GetFilterData().categoryBits, 1);
}

TEST_F(GB2ShapeCacheTest, AClockwisePolygonIsAcceptedAsTheSameOutline) {
    load("shapes.plist");
    std::vector<b2Fixture*> fixtures = fixturesInFileOrder(bodyWith("clockwise"));
    ASSERT_EQ(fixtures.size(), 1u);
    // Box2D adds up signed triangle areas, so vertices left in clockwise order would not give a
    // positive area. The value 1 shows that the outline was kept and its order turned round.
    EXPECT_FLOAT_EQ(area(fixtures[0]), 1.0f);
}

TEST_F(GB2ShapeCacheTest, ASecondFileReplacesShapesOfTheSameNameAndKeepsTheOthers) {
    load("shapes.plist");
    load("shapes_second.plist");
    EXPECT_FALSE(assertionLogged());
    // The replacement is complete: the body gets just the two fixtures of the second file, and the
    // anchor is also the second file's.
    EXPECT_EQ(fixturesInFileOrder(bodyWith("replaced")).size(), 2u);
    EXPECT_EQ(cache()->anchorPointForShape("replaced"), engine::Vec2(1.0f, 1.0f));
    EXPECT_TRUE(cache()->hasShape("added"));
    EXPECT_TRUE(cache()->hasShape("triple"));
    // The earlier file's fixtures keep their own ratio.
    EXPECT_FLOAT_EQ(area(fixturesInFileOrder(bodyWith("triple"))[0]), 1.0f);
    EXPECT_FLOAT_EQ(area(fixturesInFileOrder(bodyWith("added"))[0]), 0.25f);

    cache()->reset();
    EXPECT_EQ(cache()->shapeCount(), 0u);
}

// Every match loads its shape file again; the names its fixtures carry must not pile up.
TEST_F(GB2ShapeCacheTest, LoadingAFileAgainReusesTheNamesItKept) {
    load("shapes.plist");
    // This body stays in the world during the reloads below and keeps pointing at the name from
    // the first load.
    b2Fixture* first = fixturesInFileOrder(bodyWith("triple"))[0];
    const engine::String* kept = GB2Node::fixtureName(first);
    ASSERT_NE(kept, nullptr);
    // A count that grew with each load would mean that every reload leaves behind a reference
    // nobody gives back.
    const unsigned references = kept->getReferenceCount();
    for (int i = 0; i < 3; ++i) load("shapes.plist");
    b2Fixture* later = fixturesInFileOrder(bodyWith("triple"))[0];
    // Compares the pointers, not the text. Fixtures store the name as a bare pointer, so a reload
    // that replaced the string could leave the older fixture pointing at a deleted one.
    EXPECT_EQ(GB2Node::fixtureName(later), kept);
    EXPECT_EQ(kept->getReferenceCount(), references);
    EXPECT_EQ(GB2Node::fixtureName(first)->getString(), "tri") << "the earlier fixture's name is still alive";
}

TEST_F(GB2ShapeCacheTest, FileLevelFailuresAreReportedAsDocumented) {
    // A report and a failed load are separate things: the file of format 2 is reported yet still
    // loads, while the one without bodies loads nothing and is not reported.
    struct Case {
        const char* file;
        const char* report;  // null: no report
        bool loads;
    } cases[] = {
        {"missing.plist", "Assert failed: Shape-file not found", false},
        {"shapes_garbage.plist", "Assert failed: Shape-file not found", false},
        {"shapes_empty.plist", "Assert failed: plist file empty or not existing", false},
        {"shapes_format2.plist", "Assert failed: Format not supported", true},
        {"shapes_nobodies.plist", nullptr, false},
        {"shapes_noptm.plist", "ptm_ratio", false},
    };
    for (const Case& c : cases) {
        // The cache and the log are both emptied, so that shapes or messages from the previous
        // case cannot satisfy this one.
        cache()->reset();
        m_log.clear();
        load(c.file);
        if (c.report) {
            EXPECT_TRUE(logged(c.report)) << c.file;
        } else {
            EXPECT_FALSE(assertionLogged()) << c.file;
        }
        EXPECT_EQ(cache()->shapeCount() > 0, c.loads) << c.file;
    }
}

TEST_F(GB2ShapeCacheTest, UnknownShapesAreReportedAndAddNothing) {
    b2Body* body = bodyWith("nothing-here");
    EXPECT_TRUE(logged("Assert failed: Shape \"nothing-here\" was never loaded"));
    EXPECT_EQ(body->GetFixtureList(), nullptr);
    // An unknown shape yields the centre as its anchor.
    EXPECT_EQ(cache()->anchorPointForShape("nothing-here"), engine::Vec2(0.5f, 0.5f));
}

// Each body of the malformed file holds one bad fixture and one good one.
class MalformedFixture : public GB2ShapeCacheTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MalformedFixture, IsReportedWithItsBodyAndSkippedWhileTheRestLoads) {
    load("shapes_malformed.plist");
    const std::string body = GetParam();
    // The report for an unknown type is recognised by its wording; the others by the body's name
    // in quotes.
    const std::string expected = body == "unknown_type" ? "Unknown fixtureType" : "\"" + body + "\"";
    // Has to be checked before bodyWith(): the message for a shape that was never loaded also
    // quotes the name and would match here.
    EXPECT_TRUE(logged(expected)) << body;
    std::vector<b2Fixture*> fixtures = fixturesInFileOrder(bodyWith(body));
    ASSERT_EQ(fixtures.size(), 1u) << body;
    EXPECT_EQ(GB2Node::fixtureName(fixtures[0])->getString(), "good");
    // The bad fixture is dropped and not repaired: what is left is the good square of 1 x 1 m.
    EXPECT_FLOAT_EQ(area(fixtures[0]), 1.0f);
}

// Each value is the name of a body in shapes_malformed.plist. A new case needs a body there that
// also holds a fixture named "good" with an area of 1.
INSTANTIATE_TEST_SUITE_P(ShapeFile, MalformedFixture,
                         ::testing::Values("lacks_density", "lacks_type", "lacks_polygons", "nine_vertices",
                                           "concave", "star", "tiny", "collinear", "two_vertices",
                                           "bad_point", "wrong_kind", "circle_no_radius", "circle_zero",
                                           "unknown_type"));

// Each body of this file holds one fixture Box2D would assert on (or that would make its
// simulation meaningless) and one good fixture.
class OutOfRangeFixture : public GB2ShapeCacheTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(OutOfRangeFixture, IsRefusedWithItsBodyNamedAndTheBodySimulates) {
    load("shapes_out_of_range.plist");
    const std::string body = GetParam();
    EXPECT_TRUE(logged("body \"" + body + "\"")) << body;
    b2Body* simulated = bodyWith(body);
    std::vector<b2Fixture*> fixtures = fixturesInFileOrder(simulated);
    ASSERT_EQ(fixtures.size(), 1u) << body;
    EXPECT_EQ(GB2Node::fixtureName(fixtures[0])->getString(), "good");
    // The ground's top is at -3 + 0.5 = -2.5. The good square's lower edge lies at its body's
    // origin, so the body should come to rest with y near -2.5.
    bareBox(b2Vec2(0.0f, -3.0f), 10.0f, 0.5f);
    // 120 steps of 1/60 s are two seconds, time for the square to fall 2.5 m and settle.
    for (int step = 0; step < 120; ++step) m_world->Step(1.0f / 60.0f, 8, 3);
    // Extreme sizes or masses can turn positions into NaN or infinity during the solve; x is
    // checked only here.
    EXPECT_TRUE(std::isfinite(simulated->GetPosition().x) && std::isfinite(simulated->GetPosition().y));
    EXPECT_NEAR(simulated->GetPosition().y, -2.5f, 0.1f) << "the good square rests on the ground";
}

// These are body names in shapes_out_of_range.plist, each again with a second fixture named
// "good".
INSTANTIATE_TEST_SUITE_P(ShapeFile, OutOfRangeFixture,
                         ::testing::Values("faint_density", "far_square", "far_small_square", "huge_triangle",
                                           "huge_heptagon", "negative_huge_triangle", "negative_density",
                                           "nan_friction", "negative_friction", "infinite_restitution",
                                           "huge_radius", "far_circle", "huge_category", "huge_group"));

}  // namespace
