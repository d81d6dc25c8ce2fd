#pragma once

#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {
class Array;
class Dictionary;
class String;
}  // namespace engine

namespace gbox2d {

// Collision outlines by sprite name, read from shape files (property lists written by an
// outline editor): per shape a list of ready fixture definitions and the sprite's anchor
// point. Lengths in a file are pixels, divided by the file's ptm_ratio.
//
// Bad input never reaches Box2D: a fixture without its keys, a polygon Box2D would refuse
// (fewer than 3 or more than 8 vertices, not convex, too small), or a value out of range
// (coordinates and radius beyond 16384 px or 1000 m, density other than 0 or 1e-6..1e6,
// friction outside 0..100, restitution outside 0..10, filter fields beyond 16 bits, a fixture
// tiny for its distance from the body's origin) is reported with its body's name and skipped.
class GB2ShapeCache {
public:
    static GB2ShapeCache* sharedGB2ShapeCache();
    bool init() { return true; }

    // Adds every shape of the file; a shape of a name already present is replaced.
    void addShapesWithFile(const std::string& plist);
    // One fixture per fixture record of the shape, in file order; a name never loaded is
    // reported and adds nothing.
    void addFixturesToBody(b2Body* body, const std::string& shape);
    // The sprite's anchor point, relative to its size; (0.5, 0.5) for an unknown shape.
    engine::Vec2 anchorPointForShape(const std::string& shape);
    bool hasShape(const std::string& shape) const { return m_shapes.count(shape) != 0; }
    // Forgets every shape.
    void reset();

    float getPtmRatio() const { return m_ptmRatio; }
    unsigned shapeCount() const { return static_cast<unsigned>(m_shapes.size()); }

private:
    struct FixtureRecord {
        b2FixtureDef def;
        std::unique_ptr<b2Shape> shape;  // def.shape points here
        int callbackData = 0;            // the numeric value of the fixture's "id"
    };
    struct ShapeRecord {
        std::vector<FixtureRecord> fixtures;
        engine::Vec2 anchorPoint;
    };
    struct Material;

    GB2ShapeCache() = default;
    bool readShape(const std::string& name, const engine::Dictionary& body, ShapeRecord* shape);
    void readFixture(const std::string& bodyName, unsigned index, const engine::Dictionary& fixture,
                     ShapeRecord* shape);
    void readPolygons(const std::string& bodyName, const Material& material, const engine::Array& polygons,
                      ShapeRecord* shape);
    void readCircle(const std::string& bodyName, const Material& material, const engine::Dictionary& circle,
                    ShapeRecord* shape);
    engine::String* keptFixtureName(engine::String* id);
    void appendFixture(const Material& material, std::unique_ptr<b2Shape> shapeOfFixture, ShapeRecord* shape);

    float m_ptmRatio = 32.0f;
    std::map<std::string, ShapeRecord> m_shapes;
    // Fixture names are fixture user data, so they are kept for the life of the program,
    // beyond reset() and replacement, as long as any fixture may point at them.
    std::map<std::string, engine::String*> m_fixtureNames;
};

}  // namespace gbox2d
