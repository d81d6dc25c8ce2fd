/*
 * Turns a property list of collision outlines into Box2D fixture definitions, kept by body name,
 * and creates fixtures from them on request. Loading runs from the file through each body and its
 * fixtures down to single polygons or circles, each of which ends as one stored record. Numbers
 * are parsed and checked in double, and only values that pass are narrowed to Box2D's types. A bad
 * entry is reported and skipped while its neighbours still load. The file's pixels-per-metre ratio
 * is stored before the bodies are read, because the geometry readers divide by it. A shape has to
 * be loaded before its fixtures or anchor point are asked for.
 */
#include "GB2ShapeCache.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"

namespace gbox2d {

namespace {

// The attribute lets the compiler check the arguments against the format string, counting the
// format as parameter 1 and the values from 2. It sits on a separate declaration because GCC does
// not accept it there on a definition.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    // Cuts a longer message to 511 characters plus the terminator, so a long body name cannot
    // overrun the buffer.
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    engine::assertFailed(message);
}

// What a shape file may hold. An outline belongs to a sprite, and Box2D is tuned for bodies
// of centimetres to tens of metres; far beyond that its float sums lose the shape (and it
// asserts), so such a fixture is refused rather than handed over.
constexpr double kMaxPixels = 16384.0;  // a coordinate or radius, in pixels
// Which limit bites first depends on the ratio: at 32 pixels per metre, 16384 pixels are 512 m and
// the pixel limit decides; at 8 they would be 2048 m and this one does.
constexpr double kMaxMetres = 1000.0;   // the same after ptm_ratio
constexpr double kMinDensity = 1e-6;    // besides 0: a lighter fixture's inverse mass overflows
constexpr double kMaxDensity = 1e6;
constexpr double kMaxFriction = 100.0;
constexpr double kMaxRestitution = 10.0;
constexpr double kMaxAnchor = 1e4;  // relative to the sprite's size
// Box2D moves a fixture's inertia to the body's centre by a float subtraction; a fixture this
// much smaller than its distance from the origin leaves nothing but rounding.
constexpr double kMinInertiaRatio = 1e-5;

// Numbers may be stored as numbers or as text.
std::optional<double> numberFrom(const engine::Ref* value) {
    if (auto* text = dynamic_cast<const engine::String*>(value)) return text->doubleValue();
    if (auto* integer = dynamic_cast<const engine::Integer*>(value))
        return static_cast<double>(integer->getValue());
    if (auto* real = dynamic_cast<const engine::Float*>(value)) return static_cast<double>(real->getValue());
    if (auto* flag = dynamic_cast<const engine::Bool*>(value)) return flag->getValue() ? 1.0 : 0.0;
    // A null value ends here too, since dynamic_cast of null gives null; callers can therefore
    // pass the result of a failed lookup straight in.
    return std::nullopt;
}

// A whole number within [low, high]; a fraction is cut towards zero, anything else is null.
std::optional<int> integerFrom(const engine::Ref* value, int low, int high) {
    std::optional<double> number;
    if (auto* text = dynamic_cast<const engine::String*>(value)) {
        number = std::strtod(text->getCString(), nullptr);
    } else {
        number = numberFrom(value);
    }
    // strtod accepts "inf" and "nan" as numbers, so they have to be turned away before the range
    // test.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    const double whole = std::trunc(*number);
    // Compared while still a double, because converting a double that does not fit into int is
    // undefined. The cut comes first: 65535.7 becomes 65535 and still fits a 16-bit limit.
    if (whole < low || whole > high) return std::nullopt;
    return static_cast<int>(whole);
}

// Unlike numberFrom, this takes no Float: a flag stored as a real number gives null, and
// readFixture then skips the fixture.
std::optional<bool> boolFrom(const engine::Ref* value) {
    if (auto* flag = dynamic_cast<const engine::Bool*>(value)) return flag->getValue();
    if (auto* text = dynamic_cast<const engine::String*>(value)) return text->boolValue();
    if (auto* integer = dynamic_cast<const engine::Integer*>(value)) return integer->getValue() != 0;
    return std::nullopt;
}

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// A point written as "{x,y}", both finite.
std::optional<Point> pointFrom(const engine::Ref* value) {
    auto* text = dynamic_cast<const engine::String*>(value);
    if (!text) return std::nullopt;
    // For "{12.5, -3}" the brace is consumed, strtod stops at the comma, and the second call skips
    // the blank before -3 by itself. Only blanks in front of punctuation need the loops here. Text
    // after the closing brace is not looked at.
    const char* s = text->getCString();
    while (*s == ' ') ++s;
    if (*s++ != '{') return std::nullopt;
    char* end = nullptr;
    const double x = std::strtod(s, &end);
    // strtod leaves end at the start when it found no number, which is how "{,3}" is told apart
    // from a real 0.
    if (end == s) return std::nullopt;
    s = end;
    while (*s == ' ') ++s;
    if (*s++ != ',') return std::nullopt;
    const double y = std::strtod(s, &end);
    if (end == s) return std::nullopt;
    s = end;
    while (*s == ' ') ++s;
    if (*s != '}') return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return Point{x, y};
}

bool withinPixels(double pixels) {
    return std::fabs(pixels) <= kMaxPixels;
}

// Pixels to metres; null when either is out of range.
std::optional<Point> metresFrom(const Point& pixels, double ptm) {
    const Point metres{pixels.x / ptm, pixels.y / ptm};
    if (!withinPixels(pixels.x) || !withinPixels(pixels.y)) return std::nullopt;
    // Written as a negated <= so that a NaN or infinite quotient is refused as well; a plain >
    // would let NaN through.
    if (!(std::fabs(metres.x) <= kMaxMetres) || !(std::fabs(metres.y) <= kMaxMetres)) return std::nullopt;
    return metres;
}

// Positive when b points counter-clockwise from a, and twice the signed area of the triangle they
// span: (1,0) and (0,1) give 1.
double cross(const Point& a, const Point& b) {
    return a.x * b.y - a.y * b.x;
}

Point minus(const Point& a, const Point& b) {
    return Point{a.x - b.x, a.y - b.y};
}

double lengthOf(const Point& p) {
    return std::hypot(p.x, p.y);
}

// True when the fixture's own inertia survives Box2D moving it to the body's centre.
bool inertiaResolvable(double radiusOfGyrationSquared, const Point& centroid) {
    // Inertia about the origin is mass times (gyration squared + offset squared), and Box2D
    // subtracts the offset part again. Mass cancels out, so comparing the two squared lengths is
    // enough.
    const double offsetSquared = centroid.x * centroid.x + centroid.y * centroid.y;
    return radiusOfGyrationSquared >= kMinInertiaRatio * offsetSquared;
}

// Why Box2D would refuse the polygon (metres), or null when it is fine. Box2D would quietly
// replace a concave outline by its hull, and a degenerate one by a 2 m box. Worked in double,
// where no product of in-range coordinates overflows.
const char* polygonFault(const std::vector<Point>& v) {
    // The order of the checks matters: the area test must come before the divisions by the area
    // further down, and the vertex count before the corner loop.
    const size_t n = v.size();
    if (n < 3) return "has fewer than 3 vertices";
    if (n > static_cast<size_t>(b2_maxPolygonVertices)) return "has more than 8 vertices";
    // b2PolygonShape::Set merges points closer than this, which could leave fewer corners than
    // were checked. Every pair is compared, not only neighbours, so an outline that repeats its
    // first point at the end is refused too.
    const double weld = 0.5 * b2_linearSlop;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (lengthOf(minus(v[i], v[j])) < weld) return "is too small";
        }
    }
    // Area, centroid and polar moment about the first vertex, as Box2D sums them.
    double twiceArea = 0.0;
    Point moment;
    double inertia = 0.0;
    for (size_t i = 1; i + 1 < n; ++i) {
        const Point e1 = minus(v[i], v[0]);
        const Point e2 = minus(v[i + 1], v[0]);
        const double d = cross(e1, e2);
        // The outline is cut into a fan of triangles that share v[0]; d is twice the signed area
        // of one of them, negative for clockwise order.
        twiceArea += d;
        // A triangle's centroid lies at (e1 + e2) / 3 from v[0] and its area is d / 2, hence the
        // 6. The unit square sums to 2/6 + 1/6 = 0.5 here.
        moment.x += d * (e1.x + e2.x) / 6.0;
        moment.y += d * (e1.y + e2.y) / 6.0;
        inertia +=
            d / 12.0 * (e1.x * e1.x + e2.x * e1.x + e2.x * e2.x + e1.y * e1.y + e2.y * e1.y + e2.y * e2.y);
    }
    const double area = std::fabs(twiceArea) * 0.5;
    // Catches outlines whose points are distinct but lie on one line, and keeps the divisions
    // below away from zero.
    if (area < b2_linearSlop * b2_linearSlop) return "is too small";
    // Flips the sign for clockwise outlines, so both vertex orders pass the same corner test.
    const double winding = twiceArea > 0.0 ? 1.0 : -1.0;
    double turning = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Point e1 = minus(v[(i + 1) % n], v[i]);
        const Point e2 = minus(v[(i + 2) % n], v[(i + 1) % n]);
        const double c = cross(e1, e2) * winding;
        // Divided by both lengths, c is the sine of the turn, so the tolerance does not depend on
        // the outline's size. Corners on a straight edge pass even when rounding makes them
        // slightly negative.
        if (c < -b2_epsilon * lengthOf(e1) * lengthOf(e2)) return "is not convex";
        // Adds the signed turn at this corner. A simple convex outline totals 2 pi; a pentagram
        // turns 144 degrees five times, 4 pi in all, so a limit of 3 pi separates them.
        turning += std::atan2(c, e1.x * e2.x + e1.y * e2.y);
    }
    // A star turns twice (or more) around while every corner turns the same way.
    if (turning > 3.0 * b2_pi) return "is not convex";
    // Both sums carry the sign of the winding, so it cancels and either vertex order gives the
    // same centre.
    const Point local{moment.x / (twiceArea * 0.5), moment.y / (twiceArea * 0.5)};
    // Parallel axis theorem: takes the squared radius of gyration about v[0] back to the centroid.
    // For the unit square this is 2/3 - 1/2 = 1/6.
    const double gyrationSquared =
        std::fabs(inertia / (twiceArea * 0.5)) - (local.x * local.x + local.y * local.y);
    const Point centroid{v[0].x + local.x, v[0].y + local.y};
    if (!inertiaResolvable(gyrationSquared, centroid)) return "is too small for its distance from the origin";
    return nullptr;
}

// Why Box2D could not simulate a fixture of this material, or null when it can.
const char* materialFault(double density, double friction, double restitution) {
    // The negated form also refuses NaN, here and in the two tests below. Density 0 is allowed and
    // gives a fixture without mass, while 1e-7 is refused.
    if (!(density == 0.0 || (density >= kMinDensity && density <= kMaxDensity)))
        return "a density out of range";
    if (!(friction >= 0.0 && friction <= kMaxFriction)) return "a friction out of range";
    if (!(restitution >= 0.0 && restitution <= kMaxRestitution)) return "a restitution out of range";
    return nullptr;
}

}  // namespace

// The checked properties of one fixture entry. An entry with several polygons becomes several
// Box2D fixtures, and each gets a copy of these values.
struct GB2ShapeCache::Material {
    b2Filter filter;
    float friction = 0.0f;
    float density = 0.0f;
    float restitution = 0.0f;
    bool isSensor = false;
    // Null when the entry has no text id. The reference is held by m_fixtureNames, not by this
    // struct.
    engine::String* name = nullptr;
    int callbackData = 0;
};

GB2ShapeCache* GB2ShapeCache::sharedGB2ShapeCache() {
    // Lives for the whole program, like the fixture names it hands to Box2D.
    static GB2ShapeCache* instance = [] {
        auto* cache = new GB2ShapeCache();
        cache->init();
        return cache;
    }();
    return instance;
}

// May be called for several files: shapes add up, and a body name that is already known is
// replaced. A file refused before its ratio is accepted leaves the stored shapes and the previous
// ratio as they were.
void GB2ShapeCache::addShapesWithFile(const std::string& plist) {
    engine::Dictionary* root = engine::FileUtils::getInstance()->createDictionaryFromFile(plist);
    if (!root) {
        report("Shape-file not found");
        return;
    }
    if (root->count() == 0) {
        report("plist file empty or not existing");
        return;
    }
    engine::Dictionary* metadata = root->dictionaryForKey("metadata");
    const engine::Ref* formatValue = metadata ? metadata->objectForKey("format") : nullptr;
    const engine::Ref* ptmValue = metadata ? metadata->objectForKey("ptm_ratio") : nullptr;
    if (integerFrom(formatValue, INT_MIN, INT_MAX).value_or(0) != 1) report("Format not supported");
    const double ptm = numberFrom(ptmValue).value_or(0.0);
    // A missing ratio arrives as 0 and fails, as does NaN. The upper bound excludes infinity and
    // keeps the cast to float within range.
    if (!(ptm > 0.0) || !(ptm <= FLT_MAX)) {
        report("Shape-file has no usable ptm_ratio: nothing loaded");
        return;
    }
    // Replaces the ratio of the file loaded before. Shapes already stored are not affected, since
    // they were converted to metres when they were read.
    m_ptmRatio = static_cast<float>(ptm);

    engine::Dictionary* bodies = root->dictionaryForKey("bodies");
    if (!bodies) return;
    for (const auto& [name, value] : bodies->data()) {
        auto* body = dynamic_cast<engine::Dictionary*>(value);
        if (!body) {
            report("Shape-file: body \"%s\" is not a dictionary; skipped", name.c_str());
            continue;
        }
        ShapeRecord shape;
        // The finished record replaces an older one as a whole, so loading a file again does not
        // double its fixtures. Bodies built earlier keep theirs, because Box2D clones the shape
        // when it creates a fixture.
        if (readShape(name, *body, &shape)) m_shapes[name] = std::move(shape);
    }
}

engine::String* GB2ShapeCache::keptFixtureName(engine::String* id) {
    // One kept name per text: a file loaded again (every match loads its shapes) reuses the
    // names it kept the first time instead of keeping more.
    auto [it, added] = m_fixtureNames.emplace(id->getString(), id);
    // emplace leaves an existing entry alone, so only the first String of a given text is
    // retained. The one returned may be a different object from id, and callers must store the
    // returned one.
    if (added) id->retain();
    return it->second;
}

bool GB2ShapeCache::readShape(const std::string& name, const engine::Dictionary& body, ShapeRecord* shape) {
    auto anchor = pointFrom(body.objectForKey("anchorpoint"));
    if (anchor && std::fabs(anchor->x) <= kMaxAnchor && std::fabs(anchor->y) <= kMaxAnchor) {
        shape->anchorPoint = engine::Vec2(static_cast<float>(anchor->x), static_cast<float>(anchor->y));
    } else {
        report("Shape-file: body \"%s\" has no usable anchorpoint; (0, 0) used", name.c_str());
    }
    engine::Array* fixtures = body.arrayForKey("fixtures");
    if (!fixtures) {
        report("Shape-file: body \"%s\" has no fixtures", name.c_str());
        // The body still counts as loaded: its anchor point can be asked for, and adding its
        // fixtures adds none without a report.
        return true;
    }
    unsigned index = 0;
    for (engine::Ref* value : *fixtures) {
        if (auto* fixture = dynamic_cast<engine::Dictionary*>(value)) {
            readFixture(name, index, *fixture, shape);
        } else {
            report("Shape-file: fixture %u of body \"%s\" is not a dictionary; skipped", index, name.c_str());
        }
        // Skipped entries are counted too, so the number in a message is the entry's position in
        // the file, from 0.
        ++index;
    }
    return true;
}

void GB2ShapeCache::readFixture(const std::string& bodyName, unsigned index,
                                const engine::Dictionary& fixture, ShapeRecord* shape) {
    // Presence is tested on its own so that the message can name the absent key; the combined test
    // further down then only stands for values of the wrong kind or out of range.
    static const char* const kRequired[] = {
        "filter_categoryBits", "filter_maskBits", "filter_groupIndex", "friction", "density",
        "restitution",         "isSensor",        "fixture_type"};
    for (const char* key : kRequired) {
        if (!fixture.objectForKey(key)) {
            report("Shape-file: fixture %u of body \"%s\" lacks \"%s\"; skipped", index, bodyName.c_str(),
                   key);
            return;
        }
    }
    // 16-bit fields, written signed or unsigned (-1 and 65535 are the same mask).
    auto category = integerFrom(fixture.objectForKey("filter_categoryBits"), INT16_MIN, UINT16_MAX);
    auto mask = integerFrom(fixture.objectForKey("filter_maskBits"), INT16_MIN, UINT16_MAX);
    auto group = integerFrom(fixture.objectForKey("filter_groupIndex"), INT16_MIN, UINT16_MAX);
    auto friction = numberFrom(fixture.objectForKey("friction"));
    auto density = numberFrom(fixture.objectForKey("density"));
    auto restitution = numberFrom(fixture.objectForKey("restitution"));
    auto isSensor = boolFrom(fixture.objectForKey("isSensor"));
    if (!category || !mask || !group || !friction || !density || !restitution || !isSensor) {
        report("Shape-file: fixture %u of body \"%s\" has a value of the wrong kind or out of range; skipped",
               index, bodyName.c_str());
        return;
    }
    if (const char* fault = materialFault(*density, *friction, *restitution)) {
        report("Shape-file: fixture %u of body \"%s\" has %s; skipped", index, bodyName.c_str(), fault);
        return;
    }

    Material material;
    material.filter.categoryBits = static_cast<uint16>(*category);
    material.filter.maskBits = static_cast<uint16>(*mask);
    // Narrowing brings both spellings together: 65535 becomes -1 here, just as a written -1 does.
    // Box2D never lets two fixtures of the same negative group collide.
    material.filter.groupIndex = static_cast<int16>(*group);
    material.friction = static_cast<float>(*friction);
    material.density = static_cast<float>(*density);
    material.restitution = static_cast<float>(*restitution);
    material.isSensor = *isSensor;
    // Optional, unlike the keys above, and only text counts: an id stored as a number leaves the
    // name null and callbackData 0.
    if (auto* id = dynamic_cast<engine::String*>(fixture.objectForKey("id"))) {
        material.name = keptFixtureName(id);
        material.callbackData = id->intValue();
    }

    const engine::String* type = fixture.valueForKey("fixture_type");
    const std::string kind = type ? type->getString() : std::string();
    if (kind == "POLYGON") {
        if (engine::Array* polygons = fixture.arrayForKey("polygons")) {
            readPolygons(bodyName, material, *polygons, shape);
        } else {
            report("Shape-file: fixture %u of body \"%s\" lacks \"polygons\"; skipped", index,
                   bodyName.c_str());
        }
    } else if (kind == "CIRCLE") {
        if (engine::Dictionary* circle = fixture.dictionaryForKey("circle")) {
            readCircle(bodyName, material, *circle, shape);
        } else {
            report("Shape-file: fixture %u of body \"%s\" lacks \"circle\"; skipped", index,
                   bodyName.c_str());
        }
    } else {
        report("Unknown fixtureType");
    }
}

void GB2ShapeCache::readPolygons(const std::string& bodyName, const Material& material,
                                 const engine::Array& polygons, ShapeRecord* shape) {
    unsigned index = 0;
    for (engine::Ref* value : polygons) {
        // Taken before the checks so that each continue below still advances the count.
        const unsigned polygonIndex = index++;
        auto* points = dynamic_cast<engine::Array*>(value);
        if (!points) {
            report("Shape-file: polygon %u of body \"%s\" is not a list of points; skipped", polygonIndex,
                   bodyName.c_str());
            continue;
        }
        std::vector<Point> vertices;
        const char* fault = nullptr;
        for (engine::Ref* pointValue : *points) {
            auto point = pointFrom(pointValue);
            if (!point) {
                fault = "has a malformed vertex";
                break;
            }
            auto metres = metresFrom(*point, m_ptmRatio);
            if (!metres) {
                fault = "has a vertex out of range";
                break;
            }
            vertices.push_back(*metres);
        }
        // Only runs on a complete outline; after a bad vertex the list is cut short, and the first
        // fault is the one reported.
        if (!fault) fault = polygonFault(vertices);
        if (fault) {
            report("Shape-file: polygon %u of body \"%s\" %s; skipped", polygonIndex, bodyName.c_str(),
                   fault);
            continue;
        }
        std::vector<b2Vec2> corners;
        for (const Point& p : vertices)
            corners.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        auto polygon = std::make_unique<b2PolygonShape>();
        // Set copies the corners, so the vector may go at the end of this round. It asserts on
        // fewer than 3 or more than 8 points, which polygonFault has excluded.
        polygon->Set(corners.data(), static_cast<int32>(corners.size()));
        // Each polygon is stored on its own, so one refused polygon leaves the others of the same
        // fixture entry in place.
        appendFixture(material, std::move(polygon), shape);
    }
}

void GB2ShapeCache::readCircle(const std::string& bodyName, const Material& material,
                               const engine::Dictionary& circle, ShapeRecord* shape) {
    auto radius = numberFrom(circle.objectForKey("radius"));
    auto position = pointFrom(circle.objectForKey("position"));
    if (!radius || !position) {
        report("Shape-file: circle of body \"%s\" lacks \"radius\" or \"position\"; skipped",
               bodyName.c_str());
        return;
    }
    const double r = *radius / m_ptmRatio;
    // Also refuses zero, negative and NaN radii. With a slop of 0.005 m and 32 pixels per metre,
    // the radius has to exceed 0.16 pixels.
    if (!(r > b2_linearSlop)) {
        report("Shape-file: circle of body \"%s\" is too small; skipped", bodyName.c_str());
        return;
    }
    auto centre = metresFrom(*position, m_ptmRatio);
    if (!withinPixels(*radius) || !(r <= kMaxMetres) || !centre) {
        report("Shape-file: circle of body \"%s\" is out of range; skipped", bodyName.c_str());
        return;
    }
    // A solid disc has a squared radius of gyration of r * r / 2. With r = 0.1 m that is 0.005,
    // which allows a centre up to about 22 m from the origin.
    if (!inertiaResolvable(0.5 * r * r, *centre)) {
        report("Shape-file: circle of body \"%s\" is too small for its distance from the origin; skipped",
               bodyName.c_str());
        return;
    }
    auto shapeOfFixture = std::make_unique<b2CircleShape>();
    shapeOfFixture->m_radius = static_cast<float>(r);
    shapeOfFixture->m_p.Set(static_cast<float>(centre->x), static_cast<float>(centre->y));
    appendFixture(material, std::move(shapeOfFixture), shape);
}

void GB2ShapeCache::appendFixture(const Material& material, std::unique_ptr<b2Shape> shapeOfFixture,
                                  ShapeRecord* shape) {
    FixtureRecord record;
    record.def.filter = material.filter;
    record.def.friction = material.friction;
    record.def.density = material.density;
    record.def.restitution = material.restitution;
    record.def.isSensor = material.isSensor;
    // Box2D carries the bare pointer in each fixture's user data and knows nothing of reference
    // counts; it stays valid because keptFixtureName retained the String.
    record.def.userData.pointer = reinterpret_cast<uintptr_t>(material.name);
    record.callbackData = material.callbackData;
    record.shape = std::move(shapeOfFixture);
    // Read after the move, when record.shape owns the object. Moving the record into the vector,
    // or the vector growing, moves only the unique_ptr and not the shape, so this pointer keeps
    // its target.
    record.def.shape = record.shape.get();
    shape->fixtures.push_back(std::move(record));
}

void GB2ShapeCache::addFixturesToBody(b2Body* body, const std::string& shape) {
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) {
        report("Shape \"%s\" was never loaded; no fixtures added", shape.c_str());
        return;
    }
    if (!body) return;
    // CreateFixture copies the definition's values and clones the shape, so one record serves many
    // bodies. Box2D does not allow this call while the world is stepping.
    for (const FixtureRecord& record : it->second.fixtures) body->CreateFixture(&record.def);
}

engine::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) {
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) {
        report("Shape \"%s\" was never loaded; no anchor point", shape.c_str());
        // The centre of the sprite, used only for an unknown name.
        return engine::Vec2(0.5f, 0.5f);
    }
    return it->second.anchorPoint;
}

// Bodies already built are unaffected, since they own clones of the shapes. m_fixtureNames is left
// alone on purpose: the user data of living fixtures still points at those Strings. Afterwards
// shapes must be loaded again before use.
void GB2ShapeCache::reset() {
    m_shapes.clear();
}

}  // namespace gbox2d
