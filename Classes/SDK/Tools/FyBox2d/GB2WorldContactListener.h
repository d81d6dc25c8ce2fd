#pragma once

#include <box2d/box2d.h>

#include "GB2CollisionRegistry.h"

namespace gbox2d {

// Hands every contact event of the world to the collision registry, once from each side.
class GB2WorldContactListener : public b2ContactListener {
public:
    ~GB2WorldContactListener() override;

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

    // Both sides' handlers for `type` ("begin", "end", "pre" or "post"), each looked up by its key.
    void notifyObjects(b2Contact* contact, const char* type);

private:
    // The events' way: through the handlers the registry resolved for this contact.
    void notify(b2Contact* contact, GB2ContactPhase phase);
};

}  // namespace gbox2d
