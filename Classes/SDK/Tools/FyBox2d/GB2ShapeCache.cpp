#include "GB2ShapeCache.h"

#include <cmath>
#include <cstdarg>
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

void report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void report(const char* format, ...) {
    char message[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    engine::assertFailed(message);
}

// Numbers may be stored as numbers or as text.
std::optional<float> numberFrom(const engine::Ref* value) {
    if (auto* text = dynamic_cast<const engine::String*>(value)) return text->floatValue();
    if (auto* integer = dynamic_cast<const engine::Integer*>(value))
        return static_cast<float>(integer->getValue());
    if (auto* real = dynamic_cast<const engine::Float*>(value)) return real->getValue();
    if (auto* flag = dynamic_cast<const engine::Bool*>(value)) return flag->getValue() ? 1.0f : 0.0f;
    return std::nullopt;
}

std::optional<int> integerFrom(const engine::Ref* value) {
    if (auto* text = dynamic_cast<const engine::String*>(value)) return text->intValue();
    if (auto* integer = dynamic_cast<const engine::Integer*>(value)) return integer->getValue();
    if (auto* real = dynamic_cast<const engine::Float*>(value)) return static_cast<int>(real->getValue());
    if (auto* flag = dynamic_cast<const engine::Bool*>(value)) return flag->getValue() ? 1 : 0;
    return std::nullopt;
}

std::optional<bool> boolFrom(const engine::Ref* value) {
    if (auto* flag = dynamic_cast<const engine::Bool*>(value)) return flag->getValue();
    if (auto* text = dynamic_cast<const engine::String*>(value)) return text->boolValue();
    if (auto* integer = dynamic_cast<const engine::Integer*>(value)) return integer->getValue() != 0;
    return std::nullopt;
}

// A point written as "{x,y}".
std::optional<b2Vec2> pointFrom(const engine::Ref* value) {
    auto* text = dynamic_cast<const engine::String*>(value);
    if (!text) return std::nullopt;
    const char* s = text->getCString();
    while (*s == ' ') ++s;
    if (*s++ != '{') return std::nullopt;
    char* end = nullptr;
    const float x = std::strtof(s, &end);
    if (end == s) return std::nullopt;
    s = end;
    while (*s == ' ') ++s;
    if (*s++ != ',') return std::nullopt;
    const float y = std::strtof(s, &end);
    if (end == s) return std::nullopt;
    s = end;
    while (*s == ' ') ++s;
    if (*s != '}') return std::nullopt;
    if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
    return b2Vec2(x, y);
}

// Why Box2D would refuse the polygon (metres), or null when it is fine. Box2D would quietly
// replace a concave outline by its hull, and a degenerate one by a 2 m box.
const char* polygonFault(const std::vector<b2Vec2>& v) {
    const size_t n = v.size();
    if (n < 3) return "has fewer than 3 vertices";
    if (n > static_cast<size_t>(b2_maxPolygonVertices)) return "has more than 8 vertices";
    const float weld = 0.5f * b2_linearSlop;
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            if (b2DistanceSquared(v[i], v[j]) < weld * weld) return "is too small";
        }
    }
    float twiceArea = 0.0f;
    for (size_t i = 0; i < n; ++i) twiceArea += b2Cross(v[i], v[(i + 1) % n]);
    if (std::fabs(twiceArea) * 0.5f < b2_linearSlop * b2_linearSlop) return "is too small";
    const float winding = twiceArea > 0.0f ? 1.0f : -1.0f;
    float turning = 0.0f;
    for (size_t i = 0; i < n; ++i) {
        const b2Vec2 e1 = v[(i + 1) % n] - v[i];
        const b2Vec2 e2 = v[(i + 2) % n] - v[(i + 1) % n];
        const float cross = b2Cross(e1, e2) * winding;
        if (cross < -b2_epsilon * e1.Length() * e2.Length()) return "is not convex";
        turning += std::atan2(cross, b2Dot(e1, e2));
    }
    // A star turns twice (or more) around while every corner turns the same way.
    if (turning > 3.0f * b2_pi) return "is not convex";
    return nullptr;
}

}  // namespace

struct GB2ShapeCache::Material {
    b2Filter filter;
    float friction = 0.0f;
    float density = 0.0f;
    float restitution = 0.0f;
    bool isSensor = false;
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
    if (integerFrom(formatValue).value_or(0) != 1) report("Format not supported");
    const float ptm = numberFrom(ptmValue).value_or(0.0f);
    if (!(ptm > 0.0f) || !std::isfinite(ptm)) {
        report("Shape-file has no usable ptm_ratio: nothing loaded");
        return;
    }
    m_ptmRatio = ptm;

    engine::Dictionary* bodies = root->dictionaryForKey("bodies");
    if (!bodies) return;
    for (const auto& [name, value] : bodies->data()) {
        auto* body = dynamic_cast<engine::Dictionary*>(value);
        if (!body) {
            report("Shape-file: body \"%s\" is not a dictionary; skipped", name.c_str());
            continue;
        }
        ShapeRecord shape;
        if (readShape(name, *body, &shape)) m_shapes[name] = std::move(shape);
    }
}

bool GB2ShapeCache::readShape(const std::string& name, const engine::Dictionary& body, ShapeRecord* shape) {
    if (auto anchor = pointFrom(body.objectForKey("anchorpoint"))) {
        shape->anchorPoint = engine::Vec2(anchor->x, anchor->y);
    } else {
        report("Shape-file: body \"%s\" has no usable anchorpoint; (0, 0) used", name.c_str());
    }
    engine::Array* fixtures = body.arrayForKey("fixtures");
    if (!fixtures) {
        report("Shape-file: body \"%s\" has no fixtures", name.c_str());
        return true;
    }
    unsigned index = 0;
    for (engine::Ref* value : *fixtures) {
        if (auto* fixture = dynamic_cast<engine::Dictionary*>(value)) {
            readFixture(name, index, *fixture, shape);
        } else {
            report("Shape-file: fixture %u of body \"%s\" is not a dictionary; skipped", index, name.c_str());
        }
        ++index;
    }
    return true;
}

void GB2ShapeCache::readFixture(const std::string& bodyName, unsigned index,
                                const engine::Dictionary& fixture, ShapeRecord* shape) {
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
    auto category = integerFrom(fixture.objectForKey("filter_categoryBits"));
    auto mask = integerFrom(fixture.objectForKey("filter_maskBits"));
    auto group = integerFrom(fixture.objectForKey("filter_groupIndex"));
    auto friction = numberFrom(fixture.objectForKey("friction"));
    auto density = numberFrom(fixture.objectForKey("density"));
    auto restitution = numberFrom(fixture.objectForKey("restitution"));
    auto isSensor = boolFrom(fixture.objectForKey("isSensor"));
    if (!category || !mask || !group || !friction || !density || !restitution || !isSensor) {
        report("Shape-file: fixture %u of body \"%s\" has a value of the wrong kind; skipped", index,
               bodyName.c_str());
        return;
    }

    Material material;
    material.filter.categoryBits = static_cast<uint16>(*category);
    material.filter.maskBits = static_cast<uint16>(*mask);
    material.filter.groupIndex = static_cast<int16>(*group);
    material.friction = *friction;
    material.density = *density;
    material.restitution = *restitution;
    material.isSensor = *isSensor;
    if (auto* id = dynamic_cast<engine::String*>(fixture.objectForKey("id"))) {
        id->retain();
        m_fixtureNames.push_back(id);
        material.name = id;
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
        const unsigned polygonIndex = index++;
        auto* points = dynamic_cast<engine::Array*>(value);
        if (!points) {
            report("Shape-file: polygon %u of body \"%s\" is not a list of points; skipped", polygonIndex,
                   bodyName.c_str());
            continue;
        }
        std::vector<b2Vec2> vertices;
        bool malformed = false;
        for (engine::Ref* pointValue : *points) {
            auto point = pointFrom(pointValue);
            if (!point) {
                malformed = true;
                break;
            }
            vertices.emplace_back(point->x / m_ptmRatio, point->y / m_ptmRatio);
        }
        const char* fault = malformed ? "has a malformed vertex" : polygonFault(vertices);
        if (fault) {
            report("Shape-file: polygon %u of body \"%s\" %s; skipped", polygonIndex, bodyName.c_str(),
                   fault);
            continue;
        }
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(vertices.data(), static_cast<int32>(vertices.size()));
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
    const float r = *radius / m_ptmRatio;
    if (!(r > b2_linearSlop) || !std::isfinite(r)) {
        report("Shape-file: circle of body \"%s\" is too small; skipped", bodyName.c_str());
        return;
    }
    auto shapeOfFixture = std::make_unique<b2CircleShape>();
    shapeOfFixture->m_radius = r;
    shapeOfFixture->m_p.Set(position->x / m_ptmRatio, position->y / m_ptmRatio);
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
    record.def.userData.pointer = reinterpret_cast<uintptr_t>(material.name);
    record.callbackData = material.callbackData;
    record.shape = std::move(shapeOfFixture);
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
    for (const FixtureRecord& record : it->second.fixtures) body->CreateFixture(&record.def);
}

engine::Vec2 GB2ShapeCache::anchorPointForShape(const std::string& shape) {
    auto it = m_shapes.find(shape);
    if (it == m_shapes.end()) {
        report("Shape \"%s\" was never loaded; no anchor point", shape.c_str());
        return engine::Vec2(0.5f, 0.5f);
    }
    return it->second.anchorPoint;
}

void GB2ShapeCache::reset() {
    m_shapes.clear();
}

}  // namespace gbox2d
