#pragma once

#include <box2d/box2d.h>

namespace gbox2d {

// Hands every contact event of the world to the collision registry, once from each side.
class GB2WorldContactListener : public b2ContactListener {
public:
    ~GB2WorldContactListener() override = default;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    void notifyObjects(b2Contact* contact, const char* type);
};

}  // namespace gbox2d
