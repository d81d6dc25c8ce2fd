// Shape files: any file loads its shapes or is refused, and every shape it gave makes a body
// that falls onto the ground for a second of steps without Box2D asserting.

#include <box2d/box2d.h>

#include "FuzzSupport.h"
#include "GB2ShapeCache.h"
#include "engine/base/Dictionary.h"
#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet();
    gbox2d::GB2ShapeCache* cache = gbox2d::GB2ShapeCache::sharedGB2ShapeCache();
    cache->reset();
    const std::string path = fuzz::writeScratch("shapes.plist", data, size);
    cache->addShapesWithFile(path);
    fuzz::counted(cache->shapeCount() > 0);
    auto* root = dynamic_cast<engine::Dictionary*>(engine::parsePropertyList(fuzz::text(data, size)));
    engine::Dictionary* bodies = root ? root->dictionaryForKey("bodies") : nullptr;
    if (bodies && cache->shapeCount() > 0) {
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2PolygonShape floor;
        floor.SetAsBox(50.0f, 1.0f, b2Vec2(0.0f, -5.0f), 0.0f);
        ground->CreateFixture(&floor, 0.0f);
        float x = -20.0f;
        for (const auto& entry : bodies->data()) {
            if (!cache->hasShape(entry.first)) continue;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(x, 5.0f);
            x += 2.0f;
            cache->addFixturesToBody(world.CreateBody(&def), entry.first);
            cache->anchorPointForShape(entry.first);
        }
        for (int step = 0; step < 60; ++step) world.Step(1.0f / 60.0f, 8, 3);
    }
    fuzz::drainAutoreleased();
    return 0;
}
