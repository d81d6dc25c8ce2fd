/*
 * Gives the racket a dynamic body with its own picture and places it by hand. Placement goes
 * through the base class first, then both velocities are cleared so the next step starts from
 * rest.
 */
#include "match/actors/FyGameRacket.h"

#include "FyGameUtils.h"
#include "engine/scene/Sprite.h"

FyGameRacket* FyGameRacket::create(const std::string& name) {
    auto* racket = new FyGameRacket();
    if (racket->initRacket(name)) {
        racket->autorelease();
        return racket;
    }
    delete racket;
    return nullptr;
}

bool FyGameRacket::initRacket(const std::string& name) {
    // One name selects both the physics shape and the picture file, so the two must be named
    // alike.
    engine::Sprite* sprite = FyGameUtils::createSprite(name + ".png");
    if (!initWithShapeNameAndSprite(name.c_str(), b2_dynamicBody, sprite)) return false;
    if (getBody()) getBody()->SetGravityScale(0.0f);
    return true;
}

void FyGameRacket::setTransform(const b2Vec2& position, float angle) {
    GB2Node::setTransform(position, angle);
    if (b2Body* body = getBody()) {
        body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        body->SetAngularVelocity(0.0f);
    }
}
