/*
 * Builds the fixed boundary of a match in the physics world and keeps it alive for as long as that
 * world lasts. create() first releases boundaries whose getWorld() has become null, then makes a
 * new one and stores it in a file-level list, which holds the reference that `new` gave.
 * initWall() puts the floor on the node's own body and makes the side walls and the ceiling as
 * separate bodies through staticBox(). Pixel lengths are divided by PTM_RATIO before they reach
 * the physics.
 */
#include "match/actors/FyGameWall.h"

#include <algorithm>
#include <vector>

#include "engine/runtime/Director.h"

using gbox2d::PTM_RATIO;

namespace {
// Boundaries made so far. Nobody else holds one (the match keeps no reference), yet the
// floor's user data points to it, so each lives until its world has gone; the next boundary
// made then lets it go.
std::vector<FyGameWall*>& boundaries() {
    // Allocated on first use and never deleted, so no destructor of the list runs at program exit.
    static auto* list = new std::vector<FyGameWall*>();
    return *list;
}

void releaseBoundariesWithoutWorld() {
    auto& list = boundaries();
    // Walls that still have a world move to the front in their old order. The others are copied
    // out and erased before release(), so the list never holds a wall that release() may destroy.
    auto gone = std::stable_partition(list.begin(), list.end(), [](FyGameWall* w) { return w->getWorld(); });
    std::vector<FyGameWall*> released(gone, list.end());
    list.erase(gone, list.end());
    for (FyGameWall* wall : released) wall->release();
}
}  // namespace

FyGameWall* FyGameWall::create() {
    releaseBoundariesWithoutWorld();
    auto* wall = new FyGameWall();
    if (!wall->initWall()) {
        // Not in the list yet, so nothing else refers to it.
        delete wall;
        return nullptr;
    }
    boundaries().push_back(wall);
    return wall;
}

void FyGameWall::releaseUnused() {
    releaseBoundariesWithoutWorld();
}

bool FyGameWall::initWall() {
    if (!initWithShapeNameAndSprite(nullptr, b2_staticBody, nullptr)) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float w = win.width;
    const float h = win.height;

    b2PolygonShape floorBox;
    // SetAsBox takes half sizes: the floor reaches w to each side of the body's origin.
    floorBox.SetAsBox(w / PTM_RATIO, FyCourt::kFloorHalfHeight / PTM_RATIO);
    b2FixtureDef floor;
    floor.shape = &floorBox;
    floor.density = 0.0f;
    floor.friction = FyCourt::kBoundaryFriction;
    floor.restitution = 0.0f;
    floor.filter.categoryBits = 1;
    floor.filter.maskBits = 0xFFFF;
    floor.filter.groupIndex = 0;
    createFixture(&floor);

    // Group -2 lets the banana peels fly in through the side walls.
    m_pLeftWall =
        staticBox(b2Vec2((w / 2 - kSideWallDistance) / PTM_RATIO, 0.0f),
                  FyCourt::kSideWallHalfWidth / PTM_RATIO, 2 * h / PTM_RATIO, FyCourt::kWallRestitution, -2);
    m_pRightWall =
        staticBox(b2Vec2((w / 2 + kSideWallDistance) / PTM_RATIO, 0.0f),
                  FyCourt::kSideWallHalfWidth / PTM_RATIO, 2 * h / PTM_RATIO, FyCourt::kWallRestitution, -2);
    m_pCeiling = staticBox(b2Vec2(w / 2 / PTM_RATIO, 2 * h / PTM_RATIO), w / 2 / PTM_RATIO,
                           FyCourt::kCeilingHalfHeight / PTM_RATIO, 0.0f, 0);
    return true;
}

void FyGameWall::forgetBodies() {
    m_pLeftWall = nullptr;
    m_pRightWall = nullptr;
    m_pCeiling = nullptr;
}

// Position and half sizes are already in physics units. It needs getWorld(), so initWall() must
// have set up the node's own body first.
b2Body* FyGameWall::staticBox(const b2Vec2& position, float halfWidth, float halfHeight, float restitution,
                              int16_t group) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = position;
    def.angle = 0.0f;
    b2Body* body = getWorld()->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(halfWidth, halfHeight);
    b2FixtureDef fixture;
    fixture.shape = &box;
    fixture.density = 0.0f;
    fixture.friction = FyCourt::kBoundaryFriction;
    fixture.restitution = restitution;
    fixture.isSensor = false;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = group;
    body->CreateFixture(&fixture);
    return body;
}
